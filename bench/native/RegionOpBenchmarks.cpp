// Google Benchmark cases for the region operations on a 1024 x 1024 region,
// through the entry points, next to a memcpy of the same 4 MiB in the same
// run. Pixels are seeded premultiplied colours of every alpha, so that no
// opaque or transparent shortcut flatters the numbers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchJni.h"
#include "support/Entries.h"
#include "wyr/core/DataBuffer.h"
#include "wyr/jni/Handles.h"

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

namespace {

constexpr int kSide = 1024;
constexpr std::int64_t kBytes = std::int64_t(kSide) * kSide * 4;

std::uint32_t seeded(std::uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    const unsigned a = s >> 24;
    auto c = [&](int k) { return a ? ((s >> (8 * k)) & 0xFF) % (a + 1) : 0u; };
    return (a << 24) | (c(2) << 16) | (c(1) << 8) | c(0);
}

// Two buffers with seeded pixels and the whole-region array.
struct Regions {
    wyrbench::BenchJni jni;
    jint src, dst;
    std::vector<jint> region{0, 0, kSide, kSide, kSide, kSide};
    Regions() {
        src = WYR(createDataBuffer)(jni.env(), nullptr, kSide, kSide, 0);
        dst = WYR(createDataBuffer)(jni.env(), nullptr, kSide, kSide, 0);
        std::uint32_t s = 12345;
        for (jint h : {src, dst}) {
            wyr::DataBuffer* b = wyr::dataBufferFrom(h);
            b->renderingBuffer();
            for (std::size_t i = 0; i < std::size_t(kSide) * kSide; ++i) b->pixels()[i] = seeded(s);
        }
    }
    ~Regions() {
        WYR(deleteDataBuffer)(jni.env(), nullptr, src);
        WYR(deleteDataBuffer)(jni.env(), nullptr, dst);
    }
    jintArray r() { return jni.ints(region); }
};

template <class F>
void run(benchmark::State& state, F&& op) {
    for (auto _ : state) {
        op();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBytes);
}

void BM_RegionMemcpy(benchmark::State& state) {
    std::vector<std::uint32_t> a(std::size_t(kSide) * kSide, 0x80402010u), b(a.size());
    run(state, [&] { std::memcpy(b.data(), a.data(), std::size_t(kBytes)); });
}
BENCHMARK(BM_RegionMemcpy)->Unit(benchmark::kMicrosecond);

void BM_RegionPremultiply(benchmark::State& state) {
    Regions g;
    run(state, [&] { WYR(coerceData__I_3IZ)(g.jni.env(), nullptr, g.src, g.r(), JNI_TRUE); });
}
BENCHMARK(BM_RegionPremultiply)->Unit(benchmark::kMicrosecond);

void BM_RegionUnpremultiply(benchmark::State& state) {
    Regions g;
    run(state, [&] { WYR(coerceData__I_3IZ)(g.jni.env(), nullptr, g.src, g.r(), JNI_FALSE); });
}
BENCHMARK(BM_RegionUnpremultiply)->Unit(benchmark::kMicrosecond);

void BM_RegionCopyData(benchmark::State& state) {
    Regions g;
    run(state, [&] { WYR(copyData)(g.jni.env(), nullptr, g.src, g.dst, g.r(), g.r()); });
}
BENCHMARK(BM_RegionCopyData)->Unit(benchmark::kMicrosecond);

void BM_RegionSetData(benchmark::State& state) {
    Regions g;
    std::vector<jint> part{0, 0, kSide - 1, kSide, kSide, kSide};  // not the whole buffer: a real fill
    run(state, [&] { WYR(setData)(g.jni.env(), nullptr, g.dst, g.jni.ints(part), jint(0x80402010)); });
}
BENCHMARK(BM_RegionSetData)->Unit(benchmark::kMicrosecond);

void BM_RegionFilterAlpha(benchmark::State& state) {
    Regions g;
    run(state, [&] { WYR(filterAlpha)(g.jni.env(), nullptr, g.src, g.r()); });
}
BENCHMARK(BM_RegionFilterAlpha)->Unit(benchmark::kMicrosecond);

void BM_RegionApplyLut(benchmark::State& state) {
    Regions g;
    const jboolean pre = jboolean(state.range(0));
    run(state, [&] { WYR(applyLut)(g.jni.env(), nullptr, g.src, g.r(), JNI_TRUE, pre); });
    state.SetLabel(pre ? "premultiplied" : "straight");
}
BENCHMARK(BM_RegionApplyLut)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RegionTransColor(benchmark::State& state) {
    Regions g;
    std::vector<jbyte> t(256);
    for (int i = 0; i < 256; ++i) t[i] = jbyte(255 - i);
    run(state, [&] {
        WYR(transColor)(g.jni.env(), nullptr, g.src, g.r(), g.jni.bytes(t), g.jni.bytes(t), g.jni.bytes(t),
                        g.jni.bytes(t), JNI_FALSE);
    });
}
BENCHMARK(BM_RegionTransColor)->Unit(benchmark::kMicrosecond);

void BM_RegionColorMatrix(benchmark::State& state) {
    Regions g;
    std::vector<jfloat> sepia{0.393f, 0.769f, 0.189f, 0, 0, 0.349f, 0.686f, 0.168f, 0, 0,
                              0.272f, 0.534f, 0.131f, 0, 0, 0,      0,      0,      1, 0};
    const jboolean pre = jboolean(state.range(0));
    run(state, [&] { WYR(colorMatrix)(g.jni.env(), nullptr, g.src, g.r(), g.jni.floats(sepia), pre); });
    state.SetLabel(pre ? "premultiplied" : "straight");
}
BENCHMARK(BM_RegionColorMatrix)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RegionComposeRule(benchmark::State& state) {
    Regions g;
    const int rule = int(state.range(0));
    run(state, [&] { WYR(compose__III_3I_3I)(g.jni.env(), nullptr, rule, g.src, g.dst, g.r(), g.r()); });
    state.SetLabel(rule == 3 ? "src-over" : rule == 12 ? "xor" : "multiply");
}
BENCHMARK(BM_RegionComposeRule)->Arg(3)->Arg(12)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_RegionComposeWeights(benchmark::State& state) {
    Regions g;
    std::vector<jfloat> k{0.2f, 0.5f, 0.3f, 0.01f};
    run(state, [&] {
        WYR(compose__II_3I_3I_3F)(g.jni.env(), nullptr, g.src, g.dst, g.r(), g.r(), g.jni.floats(k));
    });
}
BENCHMARK(BM_RegionComposeWeights)->Unit(benchmark::kMicrosecond);

}  // namespace
