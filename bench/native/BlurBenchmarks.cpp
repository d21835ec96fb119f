// Google Benchmark cases for the Gaussian blur on a 2048 x 2048 region: the
// boxes at several deviations (the same time at each is the point), the
// kernel below 2, each direction alone, the exact kernel along long rows and
// columns, the table form the kernel pass replaced, and memcpy/memset of the
// same bytes for scale. Every iteration starts from the same random pixels
// (restored untimed): a region blurred over and over grows uniform runs,
// which the kernel pass takes without sums.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "wyr/imageops/GaussianBlur.h"
#include "wyr/imageops/KernelPass.h"
#include "wyr/imageops/BlurPlan.h"
#include "wyr/imageops/Region.h"

namespace {

constexpr int kBlurSize = 2048;
// 2048 x 2048 pixels of 4 bytes make 16,777,216 bytes, or 16 MiB. The type is 64-bit because the
// product with the iteration count would pass a 32-bit int at 128 iterations.
constexpr std::int64_t kBlurBytes = std::int64_t(kBlurSize) * kBlurSize * 4;

// Filled once, on the first call, from a fixed seed, so each run starts from the same pixels. The
// blur cases share this store and write to it, so a case begins with what earlier ones left.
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

std::vector<std::uint32_t>& pristinePixels() {
    static std::vector<std::uint32_t> pixels = blurPixels();
    return pixels;
}

void restore(benchmark::State& state) {
    state.PauseTiming();
    std::memcpy(blurPixels().data(), pristinePixels().data(), std::size_t(kBlurBytes));
    state.ResumeTiming();
}

// Deviations as tenths in the argument; the blur runs in place.
void blurCase(benchmark::State& state, bool rows, bool columns, bool exact) {
    const wyr::Region r = blurRegion();
    const double sigma = double(state.range(0)) / 10;
    for (auto _ : state) {
        restore(state);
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

// Deviations 2.0 and 10.0 with exact set, to be read against BM_BlurBoxes at the same arguments.
void BM_BlurExactKernel(benchmark::State& state) { blurCase(state, true, true, true); }
BENCHMARK(BM_BlurExactKernel)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// The table form, a line at a time: what the kernel pass is held to.
void BM_BlurKernelByTable(benchmark::State& state) {
    const wyr::Region r = blurRegion();
    const double sigma = double(state.range(0)) / 10;
    const std::int64_t radius = wyr::blurRadius(sigma, true, kBlurSize);
    for (auto _ : state) {
        restore(state);
        wyr::gaussianPassByTable(r, radius, sigma, true);
        wyr::gaussianPassByTable(r, radius, sigma, false);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBlurBytes);
    state.SetLabel("sigma " + std::to_string(sigma).substr(0, 4));
}
BENCHMARK(BM_BlurKernelByTable)->Arg(19)->Unit(benchmark::kMillisecond);

// The exact kernel along 4096-pixel lines: 64 rows, or 64 columns of the
// same pixels. Wide kernels once rebuilt a table row per output row and tap
// down the columns; the two directions should now cost about the same.
void exactLines(benchmark::State& state, bool columns) {
    const int length = 4096, lines = 64;
    const int fields[6] = {0, 0, columns ? lines : length, columns ? length : lines, columns ? lines : length,
                           columns ? length : lines};
    wyr::Region r;
    wyr::regionInStore(fields, blurPixels().data(), std::uint64_t(length) * lines, r);
    const double sigma = double(state.range(0)) / 10;
    for (auto _ : state) {
        restore(state);
        wyr::gaussianBlur(r, columns ? 0 : sigma, columns ? sigma : 0, true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * length * lines * 4);
    state.SetLabel("sigma " + std::to_string(sigma).substr(0, 5));
}
void BM_BlurExactRows4096(benchmark::State& state) { exactLines(state, false); }
BENCHMARK(BM_BlurExactRows4096)->Arg(100)->Arg(550)->Arg(1000)->Unit(benchmark::kMillisecond);
void BM_BlurExactColumns4096(benchmark::State& state) { exactLines(state, true); }
BENCHMARK(BM_BlurExactColumns4096)->Arg(100)->Arg(550)->Arg(1000)->Unit(benchmark::kMillisecond);

// The fuzzer's long exact row at σ 306.85 (1,893 taps over 2,066,858 pixels,
// the region of a 2^22 x 1 buffer), random pixels: the defined sums cost
// width x taps, the worst case a filled buffer's runs do not shorten.
void BM_BlurExactLongRandomRow(benchmark::State& state) {
    std::vector<std::uint32_t> row = std::vector<std::uint32_t>(blurPixels().begin(), blurPixels().begin() + (1 << 22));
    const std::vector<std::uint32_t> before = row;
    const int fields[6] = {1493138, 0, 2066858, 1, 1 << 22, 1};
    wyr::Region r;
    wyr::regionInStore(fields, row.data(), row.size(), r);
    for (auto _ : state) {
        state.PauseTiming();
        row = before;
        state.ResumeTiming();
        wyr::gaussianBlur(r, 306.85, 3.08, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel("taps " + std::to_string(2 * wyr::blurRadius(306.85, true, 1 << 22) + 1));
}
BENCHMARK(BM_BlurExactLongRandomRow)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_BlurMemcpy16MiB(benchmark::State& state) {
    // The vector's zero fill and the first blurPixels call come before the loop, so neither is
    // timed.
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
        // memset uses only the low byte of v, so counting past 255 just wraps the fill value.
        std::memset(to.data(), ++v, std::size_t(kBlurBytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBlurBytes);
    state.SetLabel("the blur region's bytes");
}
BENCHMARK(BM_BlurMemset16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
