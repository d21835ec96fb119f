// Google Benchmark cases for the region operations on a 1024 x 1024 region,
// through the entry points, next to a memcpy of the same 4 MiB in the same
// run. Pixels are seeded premultiplied colours of every alpha, so that no
// opaque or transparent shortcut flatters the numbers.
//
// The BM_Region* cases rewrite one buffer in place every iteration, so after
// the first pass an operation on premultiplied input sees its own (straight)
// output. The BM_Fresh* cases give every iteration the same pristine input
// (copied in before the clock starts) and time only the operation; their
// yardstick BM_FreshMemcpy copies the freshly written buffer under the same
// protocol. Input is "random" (every alpha, no shortcut helps) or "photo"
// (mostly opaque, with transparent holes, soft edges and a translucent pane,
// as real pictures are).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BenchJni.h"
#include "support/Entries.h"
#include "wyr/core/DataBuffer.h"
#include "wyr/imageops/Premultiply.h"
#include "wyr/imageops/RuleCompose.h"
#include "wyr/imageops/WeightedCompose.h"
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

// Fresh input for every iteration.

enum Input { kRandom = 0, kPhoto = 1 };

// A mostly opaque picture: smooth colour, three transparent holes with
// anti-aliased rims, a soft fade along the right edge and a translucent
// pane; premultiplied. About 90 % opaque pixels.
std::vector<std::uint32_t> photoLike() {
    std::vector<std::uint32_t> v(std::size_t(kSide) * kSide);
    const double holes[3][3] = {{250, 300, 90}, {700, 200, 60}, {520, 760, 120}};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            double alpha = 1;
            for (const auto& h : holes) {
                const double d = std::hypot(x - h[0], y - h[1]) - h[2];  // rim 1.5 pixels wide
                alpha = std::min(alpha, std::clamp(d / 1.5 + 0.5, 0.0, 1.0));
            }
            if (x >= kSide - 48) alpha *= (kSide - 1 - x) / 48.0;
            if (x >= 100 && x < 180 && y >= 600 && y < 980) alpha *= 0.5;
            const unsigned a = unsigned(std::lround(alpha * 255));
            auto c = [&](double phase) {
                const double t = 0.5 + 0.5 * std::sin(x * 0.011 + y * 0.007 * phase + phase);
                return unsigned(std::lround(t * 255 * a / 255.0));
            };
            v[std::size_t(y) * kSide + x] = (a << 24) | (c(1.0) << 16) | (c(2.0) << 8) | c(3.0);
        }
    return v;
}

std::vector<std::uint32_t> randomPixels() {
    std::vector<std::uint32_t> v(std::size_t(kSide) * kSide);
    std::uint32_t s = 12345;
    for (auto& p : v) p = seeded(s);
    return v;
}

// Made once per run: the photo takes longer to draw than to process.
const std::vector<std::uint32_t>& pristine(Input input) {
    static const std::vector<std::uint32_t> random = randomPixels(), photo = photoLike();
    return input == kPhoto ? photo : random;
}

// A buffer refilled from the pristine picture before each timed operation.
// Arg 1 (when given) is a side smaller than 1024: the region is then its top
// left square, small enough to stay in the core's cache, which shows what an
// operation costs when memory does not limit it.
struct FreshRegion {
    wyrbench::BenchJni jni;
    const std::vector<std::uint32_t>& source;
    jint buffer;
    std::uint32_t* pixels;
    int side;
    std::vector<jint> region;
    explicit FreshRegion(const benchmark::State& state)
        : source(pristine(Input(state.range(0)))), side(state.range(1) ? int(state.range(1)) : kSide),
          region{0, 0, side, side, kSide, kSide} {
        buffer = WYR(createDataBuffer)(jni.env(), nullptr, kSide, kSide, 0);
        wyr::DataBuffer* b = wyr::dataBufferFrom(buffer);
        b->renderingBuffer();
        pixels = b->pixels();
    }
    ~FreshRegion() { WYR(deleteDataBuffer)(jni.env(), nullptr, buffer); }
    jintArray r() { return jni.ints(region); }
    // The region's rows as stored counted from the bottom: rows 0..side-1.
    void refill() {
        if (side == kSide) {
            std::memcpy(pixels, source.data(), std::size_t(kBytes));
            return;
        }
        for (int y = 0; y < side; ++y)
            std::memcpy(pixels + std::size_t(y) * kSide, source.data() + std::size_t(y) * kSide, std::size_t(side) * 4);
    }
};

template <class F>
void runFresh(benchmark::State& state, FreshRegion& g, F&& op) {
    for (auto _ : state) {
        g.refill();
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        op();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * g.side * g.side * 4);
    state.SetLabel(std::string(state.range(0) == kPhoto ? "photo" : "random") + (g.side < kSide ? " in cache" : ""));
}

#define WYR_FRESH(name)                                                                                   \
    BENCHMARK(name)->Args({kRandom, 0})->Args({kPhoto, 0})->Args({kRandom, 256})->Args({kPhoto, 256}) \
        ->UseManualTime()->Unit(benchmark::kMicrosecond)

// The yardstick: the freshly written buffer copied to another.
void BM_FreshMemcpy(benchmark::State& state) {
    FreshRegion g{state};
    std::vector<std::uint32_t> out(g.source.size());
    runFresh(state, g, [&] {
        if (g.side == kSide) {
            std::memcpy(out.data(), g.pixels, std::size_t(kBytes));
            return;
        }
        for (int y = 0; y < g.side; ++y)
            std::memcpy(out.data() + std::size_t(y) * kSide, g.pixels + std::size_t(y) * kSide, std::size_t(g.side) * 4);
    });
}
WYR_FRESH(BM_FreshMemcpy);

void BM_FreshPremultiply(benchmark::State& state) {
    FreshRegion g{state};
    runFresh(state, g, [&] { WYR(coerceData__I_3IZ)(g.jni.env(), nullptr, g.buffer, g.r(), JNI_TRUE); });
}
WYR_FRESH(BM_FreshPremultiply);

void BM_FreshUnpremultiply(benchmark::State& state) {
    FreshRegion g{state};
    runFresh(state, g, [&] { WYR(coerceData__I_3IZ)(g.jni.env(), nullptr, g.buffer, g.r(), JNI_FALSE); });
}
WYR_FRESH(BM_FreshUnpremultiply);

void BM_FreshApplyLutStraight(benchmark::State& state) {
    FreshRegion g{state};
    runFresh(state, g, [&] { WYR(applyLut)(g.jni.env(), nullptr, g.buffer, g.r(), JNI_TRUE, JNI_FALSE); });
}
WYR_FRESH(BM_FreshApplyLutStraight);

void BM_FreshApplyLutPremultiplied(benchmark::State& state) {
    FreshRegion g{state};
    runFresh(state, g, [&] { WYR(applyLut)(g.jni.env(), nullptr, g.buffer, g.r(), JNI_TRUE, JNI_TRUE); });
}
WYR_FRESH(BM_FreshApplyLutPremultiplied);

void BM_FreshTransColor(benchmark::State& state) {
    FreshRegion g{state};
    std::vector<jbyte> t(256);
    for (int i = 0; i < 256; ++i) t[i] = jbyte(255 - i);
    runFresh(state, g, [&] {
        WYR(transColor)(g.jni.env(), nullptr, g.buffer, g.r(), g.jni.bytes(t), g.jni.bytes(t), g.jni.bytes(t),
                        g.jni.bytes(t), JNI_FALSE);
    });
}
WYR_FRESH(BM_FreshTransColor);

// Premultiplied with three different colour tables (three composed tables).
void BM_FreshTransColorPremultiplied(benchmark::State& state) {
    FreshRegion g{state};
    std::vector<jbyte> inv(256), half(256), square(256);
    for (int i = 0; i < 256; ++i) {
        inv[i] = jbyte(255 - i);
        half[i] = jbyte(i / 2);
        square[i] = jbyte(i * i / 255);
    }
    runFresh(state, g, [&] {
        WYR(transColor)(g.jni.env(), nullptr, g.buffer, g.r(), g.jni.bytes(inv), g.jni.bytes(half), g.jni.bytes(square),
                        nullptr, JNI_TRUE);
    });
}
WYR_FRESH(BM_FreshTransColorPremultiplied);

const std::vector<jfloat> kSepia{0.393f, 0.769f, 0.189f, 0, 0, 0.349f, 0.686f, 0.168f, 0, 0,
                                 0.272f, 0.534f, 0.131f, 0, 0, 0,      0,      0,      1, 0};

void BM_FreshColorMatrixStraight(benchmark::State& state) {
    FreshRegion g{state};
    std::vector<jfloat> m = kSepia;
    runFresh(state, g, [&] { WYR(colorMatrix)(g.jni.env(), nullptr, g.buffer, g.r(), g.jni.floats(m), JNI_FALSE); });
}
WYR_FRESH(BM_FreshColorMatrixStraight);

void BM_FreshColorMatrixPremultiplied(benchmark::State& state) {
    FreshRegion g{state};
    std::vector<jfloat> m = kSepia;
    runFresh(state, g, [&] { WYR(colorMatrix)(g.jni.env(), nullptr, g.buffer, g.r(), g.jni.floats(m), JNI_TRUE); });
}
WYR_FRESH(BM_FreshColorMatrixPremultiplied);

void BM_FreshFilterAlpha(benchmark::State& state) {
    FreshRegion g{state};
    runFresh(state, g, [&] { WYR(filterAlpha)(g.jni.env(), nullptr, g.buffer, g.r()); });
}
WYR_FRESH(BM_FreshFilterAlpha);

// The un-premultiplying kernels side by side (arg 2: 0 sse2, 1 avx2, 2 fma).
void kernelArgs(benchmark::internal::Benchmark* b) {
    for (int k = 0; k < 3; ++k)
        for (int side : {0, 256})
            for (int input : {kRandom, kPhoto}) b->Args({input, side, k});
}

wyr::Region wholeRegion(FreshRegion& g) {
    wyr::Region r;
    r.width = r.height = g.side;
    r.scan = r.rows = kSide;
    r.pixels = g.pixels;
    return r;
}

void BM_FreshUnpremultiplyKernel(benchmark::State& state) {
    namespace k = wyr::unpremultiplyKernels;
    void (*const rows[3])(std::uint32_t*, int) noexcept = {k::sse2, k::avx2, k::fma};
    const int kernel = int(state.range(2));
    if ((kernel == 1 && !k::hasAvx2()) || (kernel == 2 && !k::hasFma())) return state.SkipWithError("not here");
    FreshRegion g{state};
    const wyr::Region r = wholeRegion(g);
    runFresh(state, g, [&] {
        for (int j = 0; j < r.height; ++j) rows[kernel](r.row(j), r.width);
    });
}
BENCHMARK(BM_FreshUnpremultiplyKernel)->Apply(kernelArgs)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The byte-moving operations and src-over under the same protocol: the
// destination is refilled before each timed call; the source (a second
// buffer holding the same picture) never changes.
struct FreshPair : FreshRegion {
    jint from;
    explicit FreshPair(const benchmark::State& state) : FreshRegion(state) {
        from = WYR(createDataBuffer)(jni.env(), nullptr, kSide, kSide, 0);
        wyr::DataBuffer* b = wyr::dataBufferFrom(from);
        b->renderingBuffer();
        std::memcpy(b->pixels(), source.data(), std::size_t(kBytes));
    }
    ~FreshPair() { WYR(deleteDataBuffer)(jni.env(), nullptr, from); }
};

void BM_FreshCopyData(benchmark::State& state) {
    FreshPair g{state};
    runFresh(state, g, [&] { WYR(copyData)(g.jni.env(), nullptr, g.from, g.buffer, g.r(), g.r()); });
}
WYR_FRESH(BM_FreshCopyData);

void BM_FreshSetData(benchmark::State& state) {
    FreshRegion g{state};
    // One column short of the whole buffer at full size, so it is a real fill.
    std::vector<jint> part{0, 0, g.side == kSide ? kSide - 1 : g.side, g.side, kSide, kSide};
    runFresh(state, g, [&] { WYR(setData)(g.jni.env(), nullptr, g.buffer, g.jni.ints(part), jint(0x80402010)); });
}
WYR_FRESH(BM_FreshSetData);

void BM_FreshComposeSrcOver(benchmark::State& state) {
    FreshPair g{state};
    runFresh(state, g, [&] { WYR(compose__III_3I_3I)(g.jni.env(), nullptr, 3, g.from, g.buffer, g.r(), g.r()); });
}
WYR_FRESH(BM_FreshComposeSrcOver);

// The two compositing kernels side by side (the same vector code in the two-
// and the three-operand encoding), called directly on the same regions.
void BM_FreshComposeKernel(benchmark::State& state) {
    FreshPair g{state};
    const bool vex = state.range(2) != 0;
    const auto op = wyr::CompOp(state.range(3));
    wyr::DataBuffer* from = wyr::dataBufferFrom(g.from);
    const wyr::Region rs{0, 0, g.side, g.side, kSide, kSide, from->pixels()};
    const wyr::Region rd{0, 0, g.side, g.side, kSide, kSide, g.pixels};
    if (vex && !wyr::composeKernels::hasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    runFresh(state, g, [&] { (vex ? wyr::composeKernels::avx2 : wyr::composeKernels::sse2)(op, rs, rd); });
    state.SetLabel(std::string(vex ? "avx2 " : "sse2 ") + (op == wyr::COMP_OP_SRC_OVER ? "src-over " : "multiply ") +
                   (state.range(0) == kPhoto ? "photo" : "random") + (g.side < kSide ? " in cache" : ""));
}
BENCHMARK(BM_FreshComposeKernel)
    ->ArgsProduct({{kRandom, kPhoto}, {0, 256}, {0, 1}, {wyr::COMP_OP_SRC_OVER, wyr::COMP_OP_MULTIPLY}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same for the weighted combination (k = 0.2, 0.5, 0.3, 0.01).
void BM_FreshWeightsKernel(benchmark::State& state) {
    FreshPair g{state};
    const bool vex = state.range(2) != 0;
    const float k[4] = {0.2f, 0.5f, 0.3f, 0.01f};
    const wyr::WeightedCompose wc(k);
    wyr::DataBuffer* from = wyr::dataBufferFrom(g.from);
    const wyr::Region rs{0, 0, g.side, g.side, kSide, kSide, from->pixels()};
    const wyr::Region rd{0, 0, g.side, g.side, kSide, kSide, g.pixels};
    if (vex && !wyr::WeightedCompose::hasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    runFresh(state, g, [&] { vex ? wc.applyAvx2(rs, rd) : wc.applySse2(rs, rd); });
    state.SetLabel(std::string(vex ? "avx2 " : "sse2 ") + (state.range(0) == kPhoto ? "photo" : "random") +
                   (g.side < kSide ? " in cache" : ""));
}
BENCHMARK(BM_FreshWeightsKernel)->ArgsProduct({{kRandom, kPhoto}, {0, 256}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
