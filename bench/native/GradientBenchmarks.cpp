// Google Benchmark cases for gradient fills: every shape over the whole
// 1024 x 1024 canvas, and the two side-by-side scenes, beside a memset of the
// same canvas for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Scenes.h"
#include "WyrCanvas.h"
#include "support/Entries.h"

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

using namespace wyrbench;

namespace {

// Built on the first call and then shared, so the cases draw from one set of shapes.
const Shapes& gradientShapes() {
    static const Shapes s = makeShapes();
    return s;
}

void BM_GradientScene(benchmark::State& state) {
    WyrCanvas c(gradientShapes());
    const int scene = int(state.range(0));
    for (auto _ : state) c.draw(scene);
    // Items are pixels, 1,048,576 per iteration, as in the other cases here, so their rates
    // compare directly. The 64-bit cast keeps the product from overflowing an int at 2048
    // iterations.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCanvasSize * kCanvasSize);
    state.SetLabel(sceneName(scene));
}
BENCHMARK(BM_GradientScene)->Arg(SCENE_LINEAR_GRADIENT)->Arg(SCENE_RADIAL_GRADIENT)->Unit(benchmark::kMillisecond);

// Shape 1..6, cycle 0..2: P1 at the centre, L = 100.
void BM_GradientShape(benchmark::State& state) {
    WyrCanvas c(gradientShapes());
    const int type = int(state.range(0)), cycle = int(state.range(1));
    BenchJni local;
    // The Java arrays are views of these vectors, so the vectors must not be resized before
    // setGradient has run. The second point is 612 - 512 = 100 to the right of the first.
    std::vector<jdouble> geometry{512, 512, 612, 512, 512, 512};
    std::vector<jint> stops(kGradientStops, kGradientStops + 3), colours(kGradientColours, kGradientColours + 3);
    WYR(setGradient)(local.env(), nullptr, c.graphics(), type, cycle, local.doubles(geometry), local.ints(stops),
                     local.ints(colours), nullptr);
    // The gradient is set once before the loop, so only the fills are timed, not the setGradient
    // call.
    for (auto _ : state) c.fillRect(0, 0, kCanvasSize, kCanvasSize);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCanvasSize * kCanvasSize);
}
BENCHMARK(BM_GradientShape)->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_GradientMemsetCanvas(benchmark::State& state) {
    std::vector<std::uint32_t> px(std::size_t(kCanvasSize) * kCanvasSize);
    for (auto _ : state) {
        std::memset(px.data(), int(state.iterations() & 0xFF), px.size() * 4);
        // Makes the buffer's address count as used, so the compiler can't drop the memset as a
        // dead store.
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCanvasSize * kCanvasSize);
}
BENCHMARK(BM_GradientMemsetCanvas)->Unit(benchmark::kMillisecond);

}  // namespace
