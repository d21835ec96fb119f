// The cost of one small shape per call, the way a toolkit paints a window:
// a 10-px line, a 6 x 6 oval, an 8 x 8 rectangle and a glyph-sized path of
// ten quadratic curves under a translation, anti-aliased and aliased, on a
// 1280 x 800 canvas, each call at the next of 20,000 positions (fractional
// where the call takes doubles). "Jni" cases go through the entry points as
// Java calls them (arrays pinned by a minimal JNIEnv); "Cpp" cases call the
// Graphics operations directly, which leaves out the entry and pinning.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "BenchJni.h"
#include "ProcessorName.h"
#include "support/Entries.h"
#include "wyr/core/DenseCells.h"
#include "wyr/geometry/PathSource.h"
#include "wyr/geometry/QuadCells.h"
#include "wyr/jni/Handles.h"
#include "wyr/state/Graphics.h"

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

using namespace wyrbench;

namespace {

const bool kNamed = [] {
    benchmark::AddCustomContext("processor", processorName());
    return true;
}();

constexpr int kWidth = 1280, kHeight = 800, kPositions = 20000;

struct Position {
    double x, y;
};

const std::vector<Position>& positions() {
    static const std::vector<Position> p = [] {
        std::mt19937 rng(26);
        std::uniform_real_distribution<double> x(4, kWidth - 24), y(4, kHeight - 24);
        std::vector<Position> v(kPositions);
        for (auto& e : v) e = {x(rng), y(rng)};
        return v;
    }();
    return p;
}

// A glyph-sized outline: ten quadratic curves around a 10 x 12 box.
struct Glyph {
    std::vector<jbyte> types;
    std::vector<jdouble> coords;
    Glyph() {
        const double pts[10][4] = {{5, -1, 10, 2},  {11, 5, 10, 8},  {9, 11, 6, 12}, {3, 12, 1, 10}, {0, 8, 1, 6},
                                   {2, 4, 4, 4},    {6, 4, 7, 6},    {8, 8, 6, 9},   {4, 9, 3, 6},   {2, 2, 0, 2}};
        types.push_back(jbyte(wyr::SEG_MOVE_TO));
        coords.insert(coords.end(), {0.0, 2.0});
        for (const auto& q : pts) {
            types.push_back(jbyte(wyr::SEG_QUAD_TO));
            coords.insert(coords.end(), {q[0], q[1], q[2], q[3]});
        }
        types.push_back(jbyte(wyr::SEG_CLOSE));
    }
};

enum Shape { LINE, OVAL, RECT, GLYPH };

class Canvas {
public:
    explicit Canvas(bool aa) {
        buffer_ = WYR(createDataBuffer)(jni_.env(), nullptr, kWidth, kHeight, jint(0xFFFFFFFF));
        image_ = WYR(createNativeImage)(jni_.env(), nullptr, buffer_);
        graphics_ = WYR(createGraphics)(jni_.env(), nullptr, image_);
        WYR(setHint)(jni_.env(), nullptr, graphics_, 1, aa ? 1 : 0);
        WYR(setPaint)(jni_.env(), nullptr, graphics_, jint(0xFF204080));
        types_ = jni_.bytes(glyph_.types);
        coords_ = jni_.doubles(glyph_.coords);
        transform_ = jni_.doubles(matrix_);
    }
    ~Canvas() {
        WYR(deleteGraphics)(jni_.env(), nullptr, graphics_);
        WYR(deleteNativeImage)(jni_.env(), nullptr, image_);
        WYR(deleteDataBuffer)(jni_.env(), nullptr, buffer_);
    }

    void jni(Shape s, const Position& p) {
        JNIEnv* e = jni_.env();
        const jint x = jint(p.x), y = jint(p.y);
        switch (s) {
            case LINE: WYR(drawLine)(e, nullptr, graphics_, x, y, x + 8, y + 6); break;
            case OVAL: WYR(fillOval)(e, nullptr, graphics_, x, y, 6, 6); break;
            case RECT: WYR(fillRect)(e, nullptr, graphics_, x, y, 8, 8); break;
            case GLYPH:
                matrix_[4] = p.x, matrix_[5] = p.y;
                WYR(setTransform)(e, nullptr, graphics_, transform_);
                WYR(drawPath)(e, nullptr, graphics_, jint(glyph_.types.size()), types_, coords_, JNI_TRUE, 1);
                break;
        }
    }

    void cpp(Shape s, const Position& p) {
        wyr::Graphics& g = *wyr::graphicsFrom(graphics_);
        switch (s) {
            case LINE: g.drawLine(p.x, p.y, p.x + 8, p.y + 6); break;
            case OVAL: g.fillOval(p.x, p.y, 6, 6); break;
            case RECT: g.fillRect(p.x, p.y, 8, 8); break;
            case GLYPH: {
                matrix_[4] = p.x, matrix_[5] = p.y;
                WYR(setTransform)(jni_.env(), nullptr, graphics_, transform_);
                wyr::PathSource path(unsigned(glyph_.types.size()),
                                     reinterpret_cast<const std::int8_t*>(glyph_.types.data()), glyph_.coords.data());
                g.drawShape(path, wyr::SHAPE_FILL | wyr::SHAPE_CURVES);
                break;
            }
        }
    }

private:
    BenchJni jni_;
    Glyph glyph_;
    std::vector<jdouble> matrix_{1, 0, 0, 1, 0, 0};
    jint buffer_ = 0, image_ = 0, graphics_ = 0;
    jbyteArray types_ = nullptr;
    jdoubleArray coords_ = nullptr;
    jdoubleArray transform_ = nullptr;
};

// One call, kept out of line so that an instruction count can be limited to
// it: valgrind --tool=callgrind --toggle-collect='*smallShapeCall*'.
// The calls made, all runs together, for dividing such a count by.
long gCalls = 0;
const bool kCountReported = [] {
    std::atexit([] { std::fprintf(stderr, "small-shape calls: %ld\n", gCalls); });
    return true;
}();

__attribute__((noinline)) void smallShapeCall(Canvas& canvas, Shape shape, bool viaJni, const Position& p) {
    ++gCalls;
    if (viaJni)
        canvas.jni(shape, p);
    else
        canvas.cpp(shape, p);
}

// range(0): the shape; range(1): anti-aliasing; range(2): 1 through the
// entry points, 0 from C++.
void BM_SmallShape(benchmark::State& state) {
    const Shape shape = Shape(state.range(0));
    const bool aa = state.range(1) != 0, viaJni = state.range(2) != 0;
    Canvas canvas(aa);
    const auto& where = positions();
    // The first draw gives the canvas its pixels (a 4 MB clear): not a cost
    // of the call.
    canvas.jni(shape, where.back());
    std::size_t i = 0;
    for (auto _ : state) {
        smallShapeCall(canvas, shape, viaJni, where[i]);
        if (++i == where.size()) i = 0;
    }
    static const char* names[] = {"drawLine 10 px", "fillOval 6x6", "fillRect 8x8", "glyph 10 quads"};
    state.SetLabel(std::string(names[shape]) + (aa ? ", AA" : ", aliased") + (viaJni ? ", JNI" : ", C++"));
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_SmallShape)
    ->ArgsProduct({{LINE, OVAL, RECT, GLYPH}, {1, 0}, {1, 0}})
    ->ArgNames({"shape", "aa", "jni"})
    ->Unit(benchmark::kMicrosecond);

// The same calls from C++ with the dense cell store switched off (the cells
// listed and sorted): the same pixels, for the ratio within one run.
void BM_SmallShapeCellList(benchmark::State& state) {
    const Shape shape = Shape(state.range(0));
    const bool aa = state.range(1) != 0;
    wyr::denseCellsAllowed() = false;
    Canvas canvas(aa);
    const auto& where = positions();
    canvas.jni(shape, where.back());
    std::size_t i = 0;
    for (auto _ : state) {
        smallShapeCall(canvas, shape, false, where[i]);
        if (++i == where.size()) i = 0;
    }
    wyr::denseCellsAllowed() = true;
    static const char* names[] = {"drawLine 10 px", "fillOval 6x6", "fillRect 8x8", "glyph 10 quads"};
    state.SetLabel(std::string(names[shape]) + (aa ? ", AA" : ", aliased") + ", C++, cell list");
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_SmallShapeCellList)
    ->ArgsProduct({{LINE, OVAL, GLYPH}, {1, 0}})
    ->ArgNames({"shape", "aa"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Lone lines: the small-quad fill against the rasterizer route it bypasses
// (wyr::smallQuadsAllowed() off), in the same run, through the entry point.
// range(0): anti-aliasing; range(1): 1 the small-quad fill, 0 the
// rasterizer; range(2): the line, 0 the 10-px line of BM_SmallShape (pen 1),
// 1 a 40-px line at 30 degrees with a 3-px pen (the largest the tests draw).
namespace {

void BM_LoneLine(benchmark::State& state) {
    const bool aa = state.range(0) != 0, direct = state.range(1) != 0, wide = state.range(2) != 0;
    BenchJni jni;
    JNIEnv* e = jni.env();
    const jint buffer = WYR(createDataBuffer)(e, nullptr, kWidth, kHeight, jint(0xFFFFFFFF));
    const jint image = WYR(createNativeImage)(e, nullptr, buffer);
    const jint g = WYR(createGraphics)(e, nullptr, image);
    WYR(setHint)(e, nullptr, g, 1, aa ? 1 : 0);
    WYR(setPaint)(e, nullptr, g, jint(0xFF204080));
    if (wide) WYR(setStroke)(e, nullptr, g, 3.0f, 2, 0, 10.0f, nullptr, 0.0f);
    const jint dx = wide ? 35 : 8, dy = wide ? 20 : 6;
    const auto& where = positions();
    wyr::smallQuadsAllowed() = direct;
    WYR(drawLine)(e, nullptr, g, 0, 0, 1, 1);  // gives the canvas its pixels
    std::size_t i = 0;
    for (auto _ : state) {
        const jint x = jint(where[i].x), y = jint(where[i].y) % (kHeight - 24);
        WYR(drawLine)(e, nullptr, g, x, y, x + dx, y + dy);
        if (++i == where.size()) i = 0;
    }
    wyr::smallQuadsAllowed() = true;
    state.SetLabel(std::string(wide ? "drawLine 40 px, pen 3" : "drawLine 10 px") + (aa ? ", AA" : ", aliased") +
                   (direct ? ", small-quad fill" : ", rasterizer"));
    state.SetItemsProcessed(std::int64_t(state.iterations()));
    WYR(deleteGraphics)(e, nullptr, g);
    WYR(deleteNativeImage)(e, nullptr, image);
    WYR(deleteDataBuffer)(e, nullptr, buffer);
}
BENCHMARK(BM_LoneLine)
    ->ArgsProduct({{1, 0}, {1, 0}, {0, 1}})
    ->ArgNames({"aa", "direct", "wide"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
