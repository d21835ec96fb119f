// Line patterns along the side-by-side harness's polylines (200 polylines of
// ten points), beside the same polylines stroked solid 3 px wide: nearest
// and bilinear 16 x 3 patterns, and a taller 16 x 8 one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Scenes.h"
#include "WyrCanvas.h"
#include "support/Entries.h"

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

using namespace wyrbench;

namespace {

const Shapes& lineShapes() {
    static const Shapes s = makeShapes();
    return s;
}

// A pattern image of distinct opaque colours, owned by the canvas's JNI.
struct PatternImage {
    PatternImage(WyrCanvas& c, int w, int h) : env(c.env()) {
        buffer = WYR(createDataBuffer)(env, nullptr, w, h, jint(0xFF2F6FD0));
        image = WYR(createNativeImage)(env, nullptr, buffer);
        const jint g = WYR(createGraphics)(env, nullptr, image);
        WYR(setPaint)(env, nullptr, g, jint(0xFFE0502A));
        for (int x = 0; x < w; x += 4) WYR(fillRect)(env, nullptr, g, x, 0, 2, h);
        WYR(deleteGraphics)(env, nullptr, g);
    }
    ~PatternImage() {
        WYR(deleteNativeImage)(env, nullptr, image);
        WYR(deleteDataBuffer)(env, nullptr, buffer);
    }
    JNIEnv* env;
    jint buffer = 0, image = 0;
};

// range(0): -1 solid 3 px pen, 0 nearest, 1 bilinear; range(1): pattern height.
void BM_PatternPolylines(benchmark::State& state) {
    WyrCanvas c(lineShapes());
    c.penPlain();
    const int hint = int(state.range(0)), height = int(state.range(1));
    PatternImage pattern(c, 16, height);
    if (hint >= 0) {
        WYR(setLinePattern)(c.env(), nullptr, c.graphics(), pattern.image, 0, 0, 0);
        WYR(setHintValue)(c.env(), nullptr, c.graphics(), 0xF800, hint);
    }
    int n = 0;
    for (auto _ : state) {
        if ((n++ & 15) == 0) {
            state.PauseTiming();
            c.clear();
            state.ResumeTiming();
        }
        c.polylines();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(lineShapes().polylines.size()));
    state.SetLabel(hint < 0 ? "solid 3 px" : std::string(hint ? "bilinear 16x" : "nearest 16x") + std::to_string(height));
}
BENCHMARK(BM_PatternPolylines)
    ->Args({-1, 3})
    ->Args({0, 3})
    ->Args({1, 3})
    ->Args({0, 8})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond);

// One line across the widest targets (2^22 x 1 and its transpose), slightly
// tilted, with a 133-row band: four million steps, of which one pixel each
// can show. range(0): 0 nearest, 1 bilinear; range(1): 0 one row, 1 one
// column. Beside it, BM_WidestTargetMemset writes the same 16 MiB once.
void BM_PatternAcrossWidestTarget(benchmark::State& state) {
    WyrCanvas c(lineShapes());
    JNIEnv* env = c.env();
    const int hint = int(state.range(0));
    const bool column = state.range(1) != 0;
    const int side = 1 << 22;
    PatternImage pattern(c, 16, 133);
    const jint buffer = WYR(createDataBuffer)(env, nullptr, column ? 1 : side, column ? side : 1, 0);
    const jint image = WYR(createNativeImage)(env, nullptr, buffer);
    const jint g = WYR(createGraphics)(env, nullptr, image);
    WYR(setLinePattern)(env, nullptr, g, pattern.image, 0, 0, 0);
    WYR(setHintValue)(env, nullptr, g, 0xF800, hint);
    for (auto _ : state) {
        if (column) {
            WYR(drawLine)(env, nullptr, g, -60, -2000000000, 60, 2000000000);
        } else {
            WYR(drawLine)(env, nullptr, g, -2000000000, -60, 2000000000, 60);
        }
    }
    WYR(deleteGraphics)(env, nullptr, g);
    WYR(deleteNativeImage)(env, nullptr, image);
    WYR(deleteDataBuffer)(env, nullptr, buffer);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * side);
    state.SetLabel(std::string(hint ? "bilinear" : "nearest") + (column ? ", 1 x 2^22" : ", 2^22 x 1"));
}
BENCHMARK(BM_PatternAcrossWidestTarget)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(
    benchmark::kMillisecond);

void BM_WidestTargetMemset(benchmark::State& state) {
    std::vector<std::uint32_t> px(std::size_t(1) << 22);
    for (auto _ : state) {
        std::memset(px.data(), 0x5A, px.size() * 4);
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(px.size()));
}
BENCHMARK(BM_WidestTargetMemset)->Unit(benchmark::kMillisecond);

}  // namespace
