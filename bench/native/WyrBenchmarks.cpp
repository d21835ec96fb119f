// Google Benchmark cases for wyr's native pipelines, driven through the entry
// points from C++ on a 1024 x 1024 canvas.
#include <benchmark/benchmark.h>

#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Scenes.h"
#include "WyrCanvas.h"
#include "wyr/core/DenseCells.h"
#include "wyr/core/LookupTables.h"
#include "wyr/core/CpuFeatures.h"
#include "wyr/compositing/SrcOverSolidRenderer.h"

using namespace wyrbench;

namespace {

const Shapes& shapes() {
    static const Shapes s = makeShapes();
    return s;
}

// One canvas per case, drawn into repeatedly; the canvas is cleared every
// 16 frames so that blending never works on saturated pixels only.
template <class F>
void frames(benchmark::State& state, WyrCanvas& c, std::size_t shapesPerFrame, F&& frame) {
    int n = 0;
    for (auto _ : state) {
        if ((n++ & 15) == 0) {
            state.PauseTiming();
            c.clear();
            state.ResumeTiming();
        }
        frame();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(shapesPerFrame));
}

void BM_FillTriangles(benchmark::State& state) {
    WyrCanvas c(shapes());
    c.antialias(state.range(0) != 0);
    frames(state, c, shapes().triangles.size(), [&] { c.triangles(); });
    state.SetLabel(state.range(0) ? "anti-aliased" : "aliased");
}
BENCHMARK(BM_FillTriangles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FillCircles(benchmark::State& state) {
    WyrCanvas c(shapes());
    c.antialias(state.range(0) != 0);
    frames(state, c, shapes().circles.size(), [&] { c.circles(); });
    state.SetLabel(state.range(0) ? "anti-aliased" : "aliased");
}
BENCHMARK(BM_FillCircles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FillSmallRects(benchmark::State& state) {
    WyrCanvas c(shapes());
    c.antialias(state.range(0) != 0);
    frames(state, c, shapes().rects.size(), [&] { c.rects(); });
    state.SetLabel(state.range(0) ? "anti-aliased" : "aliased");
}
BENCHMARK(BM_FillSmallRects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullCanvasFill(benchmark::State& state) {
    WyrCanvas c(shapes());
    c.antialias(false);
    frames(state, c, 1, [&] { c.fillRect(0, 0, kCanvasSize, kCanvasSize); });
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kCanvasSize * kCanvasSize * 4);
}
BENCHMARK(BM_FullCanvasFill)->Unit(benchmark::kMicrosecond);

void BM_StrokePolylines(benchmark::State& state) {
    WyrCanvas c(shapes());
    if (state.range(0)) c.penDashed();
    else c.penPlain();
    frames(state, c, shapes().polylines.size(), [&] { c.polylines(); });
    state.SetLabel(state.range(0) ? "dashed {12, 6}" : "solid");
}
BENCHMARK(BM_StrokePolylines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A general transform strokes in user space (the pen scales with the path);
// the device-pen hint strokes the same paths in device space.
void BM_StrokePolylinesScaled(benchmark::State& state) {
    WyrCanvas c(shapes());
    const double m[6] = {0.75, 0, 0, 0.75, 64, 64};
    c.setTransform(m);
    c.devicePen(state.range(0) != 0);
    c.penPlain();
    frames(state, c, shapes().polylines.size(), [&] { c.polylines(); });
    state.SetLabel(state.range(0) ? "scale 0.75, device pen" : "scale 0.75, pen in user space");
}
BENCHMARK(BM_StrokePolylinesScaled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TrianglesClipPath(benchmark::State& state) {
    WyrCanvas c(shapes());
    c.clipAntialias(state.range(0) != 0);
    c.setClipCircle();
    frames(state, c, shapes().triangles.size(), [&] { c.triangles(); });
    state.SetLabel(state.range(0) ? "soft clip edges" : "hard clip edges");
}
BENCHMARK(BM_TrianglesClipPath)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A rectangle clip of the same area as the circle: only the clip box changes.
void BM_TrianglesClipRect(benchmark::State& state) {
    WyrCanvas c(shapes());
    c.setClipRect(157, 157, 867, 867);
    frames(state, c, shapes().triangles.size(), [&] { c.triangles(); });
}
BENCHMARK(BM_TrianglesClipRect)->Unit(benchmark::kMillisecond);

// Rules that go through the blend-function table instead of the direct
// src-over blend.
void BM_TrianglesRule(benchmark::State& state) {
    WyrCanvas c(shapes());
    const int rule = int(state.range(0));
    c.composite(rule, 1.0f);
    frames(state, c, shapes().triangles.size(), [&] { c.triangles(); });
    static const char* names[27] = {"",         "clear",   "src",      "src-over", "dst-over", "src-in",  "dst-in",
                                    "src-out",  "dst-out", "dst",      "src-atop", "dst-atop", "xor",     "plus",
                                    "minus",    "multiply", "screen",  "overlay",  "darken",   "lighten", "color-dodge",
                                    "color-burn", "hard-light", "soft-light", "difference", "exclusion", "contrast"};
    state.SetLabel(names[rule]);
}
BENCHMARK(BM_TrianglesRule)->Arg(3)->Arg(2)->Arg(10)->Arg(15)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_TrianglesExtraAlpha(benchmark::State& state) {
    WyrCanvas c(shapes());
    c.composite(3, kExtraAlpha);
    frames(state, c, shapes().triangles.size(), [&] { c.triangles(); });
}
BENCHMARK(BM_TrianglesExtraAlpha)->Unit(benchmark::kMillisecond);

// A curved path (the clip circle, r = 400) filled 1:1 and under a general
// transform (rotation and non-uniform scale): the same coverage work, plus
// the per-vertex matrix.
void BM_FillCurvePath(benchmark::State& state) {
    WyrCanvas c(shapes());
    if (state.range(0)) {
        const double a = 0.3, sx = 0.9, sy = 1.1;
        const double m[6] = {sx * std::cos(a), sx * std::sin(a), -sy * std::sin(a), sy * std::cos(a), 60, -40};
        c.setTransform(m);
    }
    frames(state, c, 1, [&] { c.fillCirclePath(); });
    state.SetLabel(state.range(0) ? "general transform" : "identity");
}
BENCHMARK(BM_FillCurvePath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The anti-aliased scenes above with the dense cell store switched off, so
// that every shape's cells are listed and sorted: the same pixels, for the
// ratio within one run.
void BM_SceneCellList(benchmark::State& state) {
    wyr::denseCellsAllowed() = false;
    WyrCanvas c(shapes());
    static const char* names[] = {"1000 triangles", "500 circles", "200 polylines 3 px", "triangles, extra alpha"};
    switch (state.range(0)) {
        case 0: frames(state, c, shapes().triangles.size(), [&] { c.triangles(); }); break;
        case 1: frames(state, c, shapes().circles.size(), [&] { c.circles(); }); break;
        case 2:
            c.penPlain();
            frames(state, c, shapes().polylines.size(), [&] { c.polylines(); });
            break;
        default:
            c.composite(3, kExtraAlpha);
            frames(state, c, shapes().triangles.size(), [&] { c.triangles(); });
            break;
    }
    wyr::denseCellsAllowed() = true;
    state.SetLabel(std::string(names[state.range(0)]) + ", cell list");
}
BENCHMARK(BM_SceneCellList)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Memcpy4MiB(benchmark::State& state) {
    const std::size_t n = std::size_t(kCanvasSize) * kCanvasSize * 4;
    std::unique_ptr<char[]> a(new char[n]), b(new char[n]);
    std::memset(a.get(), 1, n);
    for (auto _ : state) {
        std::memcpy(b.get(), a.get(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
    state.SetLabel("one canvas worth of bytes, for reference");
}
BENCHMARK(BM_Memcpy4MiB)->Unit(benchmark::kMicrosecond);

// Anti-aliased solid src-over with each row's spans blended in one pass (on)
// and span by span through the pixel format (off), the same bytes: the scenes
// whose blending that pass replaces, beside BM_Memcpy4MiB in the same run.
void BM_SolidRowPass(benchmark::State& state) {
    const int scene = int(state.range(0));
    const bool rows = state.range(1) != 0;
    WyrCanvas c(shapes());
    if (scene == 2) c.penPlain();
    if (scene == 3) c.composite(3, kExtraAlpha);
    if (scene == 4) c.setClipCircle();
    wyr::setSrcOverSolidRowsAllowed(rows);
    frames(state, c, 1, [&] {
        if (scene == 1)
            c.circles();
        else if (scene == 2)
            c.polylines();
        else
            c.triangles();
    });
    wyr::setSrcOverSolidRowsAllowed(true);
    static const char* names[] = {"1000 triangles", "500 circles", "200 polylines 3px", "triangles, extra alpha 0.5",
                                  "triangles, circle clip"};
    state.SetLabel(std::string(names[scene]) + (rows ? ", row pass" : ", span by span"));
}
BENCHMARK(BM_SolidRowPass)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// Rows shaped like a triangle's (an edge of one to four covers, an interior
// of 8 to 60 pixels at full coverage, another edge), as packed scanlines, over
// 256 rows of 256 pixels that stay in the second-level cache: through AGG's
// solid scanline renderer and the pixel format span by span (its kernels as
// the processor allows), and in one pass with the SSE2 and the AVX2 kernel.
void BM_SolidRowKernels(benchmark::State& state) {
    const int path = int(state.range(0));  // 0 span by span, 1 one pass SSE2, 2 one pass AVX2
    if (path == 2 && !wyr::cpuHasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    constexpr int kW = 256, kRows = 256;
    std::vector<std::uint8_t> bytes(std::size_t(4) * kW * kRows, 0x60);
    wyr::RowBuffer rows(bytes.data(), kW, kRows, 4 * kW);
    wyr::BlendPixelFormat format(rows, wyr::COMP_OP_SRC_OVER, false);
    agg::renderer_base<wyr::BlendPixelFormat> base(format);
    const agg::rgba8 colour(200, 100, 50, 180);
    struct Row {
        int x, left, run, right;
        std::uint8_t covers[8];
    };
    std::vector<Row> shapes(64);
    std::uint32_t seed = 1;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (Row& r : shapes) {
        r.left = 1 + int(next() % 4), r.run = 8 + int(next() % 53), r.right = 1 + int(next() % 4);
        r.x = int(next() % unsigned(kW - r.left - r.run - r.right));
        for (auto& c : r.covers) c = std::uint8_t(1 + next() % 254);
    }
    agg::scanline32_p8 sl;
    sl.reset(0, kW);
    wyr::SrcOverSolidRenderer solid(base, colour, path == 2 ? wyr::srcoversolid::avx2 : wyr::srcoversolid::sse2);
    agg::renderer_scanline_aa_solid<agg::renderer_base<wyr::BlendPixelFormat>> spans(base);
    spans.color(colour);
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y) {
            const Row& r = shapes[std::size_t(y) & 63];
            sl.reset_spans();
            sl.add_cells(r.x, unsigned(r.left), r.covers);
            sl.add_span(r.x + r.left, unsigned(r.run), 255);
            sl.add_cells(r.x + r.left + r.run, unsigned(r.right), r.covers + 4);
            sl.finalize(y);
            if (path)
                solid.render(sl);
            else
                spans.render(sl);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kRows);
    static const char* names[] = {"span by span (rows/s)", "one pass, SSE2 (rows/s)", "one pass, AVX2 (rows/s)"};
    state.SetLabel(names[path]);
}
BENCHMARK(BM_SolidRowKernels)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    wyr::buildLookupTables();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
