// Google Benchmark cases for the Gaussian blur on a 2048 x 2048 region: the
// boxes at several deviations (the same time at each is the point), the
// kernel below 2, each direction alone, and memcpy/memset of the same bytes
// for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "wyr/imageops/GaussianBlur.h"
#include "wyr/imageops/Region.h"

namespace {

constexpr int kBlurSize = 2048;
constexpr std::int64_t kBlurBytes = std::int64_t(kBlurSize) * kBlurSize * 4;

std::vector<std::uint32_t>& blurPixels() {
    static std::vector<std::uint32_t> pixels = [] {
        std::vector<std::uint32_t> p(std::size_t(kBlurSize) * kBlurSize);
        std::mt19937 rng(15);
        for (auto& v : p) v = rng();
        return p;
    }();
    return pixels;
}

wyr::Region blurRegion() {
    auto& p = blurPixels();
    const int fields[6] = {0, 0, kBlurSize, kBlurSize, kBlurSize, kBlurSize};
    wyr::Region r;
    wyr::regionInStore(fields, p.data(), p.size(), r);
    return r;
}

// Deviations as tenths in the argument; the blur runs in place (its cost does
// not depend on the pixels' values).
void blurCase(benchmark::State& state, bool rows, bool columns, bool exact) {
    const wyr::Region r = blurRegion();
    const double sigma = double(state.range(0)) / 10;
    for (auto _ : state) {
        wyr::gaussianBlur(r, rows ? sigma : 0, columns ? sigma : 0, exact);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBlurBytes);
    state.SetLabel("sigma " + std::to_string(sigma).substr(0, 4));
}

void BM_BlurBoxes(benchmark::State& state) { blurCase(state, true, true, false); }
BENCHMARK(BM_BlurBoxes)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_BlurBoxRows(benchmark::State& state) { blurCase(state, true, false, false); }
BENCHMARK(BM_BlurBoxRows)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_BlurBoxColumns(benchmark::State& state) { blurCase(state, false, true, false); }
BENCHMARK(BM_BlurBoxColumns)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_BlurKernel(benchmark::State& state) { blurCase(state, true, true, false); }
BENCHMARK(BM_BlurKernel)->Arg(10)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_BlurKernelRows(benchmark::State& state) { blurCase(state, true, false, false); }
BENCHMARK(BM_BlurKernelRows)->Arg(10)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_BlurKernelColumns(benchmark::State& state) { blurCase(state, false, true, false); }
BENCHMARK(BM_BlurKernelColumns)->Arg(10)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_BlurExactKernel(benchmark::State& state) { blurCase(state, true, true, true); }
BENCHMARK(BM_BlurExactKernel)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_BlurMemcpy16MiB(benchmark::State& state) {
    std::vector<std::uint32_t> to(blurPixels().size());
    for (auto _ : state) {
        std::memcpy(to.data(), blurPixels().data(), std::size_t(kBlurBytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBlurBytes);
    state.SetLabel("the blur region's bytes");
}
BENCHMARK(BM_BlurMemcpy16MiB)->Unit(benchmark::kMillisecond);

void BM_BlurMemset16MiB(benchmark::State& state) {
    std::vector<std::uint32_t> to(blurPixels().size());
    int v = 0;
    for (auto _ : state) {
        std::memset(to.data(), ++v, std::size_t(kBlurBytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBlurBytes);
    state.SetLabel("the blur region's bytes");
}
BENCHMARK(BM_BlurMemset16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
