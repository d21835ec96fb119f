// Which table entry a pixel takes: the shapes' values, the cycle mapping and
// the matrix from the two points, the gradient transform and the graphics
// transform. The span generator runs over a table whose entry i carries i in
// its red and green channels, so the index can be read back exactly.
#include <gtest/gtest.h>

#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <cmath>

#include "paint/gradient/GradientFixture.h"
#include "wyr/paint/gradient/GradientRendering.h"
#include "wyr/paint/gradient/GradientShapes.h"
#include "wyr/paint/gradient/GradientSpanGenerator.h"

namespace wyrtest {
namespace {

using namespace wyr;

struct IndexTable {
    StraightColor entries[GRADIENT_TABLE_SIZE];
    IndexTable() {
        for (int i = 0; i < GRADIENT_TABLE_SIZE; ++i) entries[i] = StraightColor(i, i, 0, 255);
    }
};

template <class Shape, int Cycle>
std::vector<int> indicesWith(const agg::trans_affine& toGradient, const Shape& shape, int x, int y, unsigned len) {
    static const IndexTable table;
    GradientSpanGenerator<Shape, Cycle> gen(toGradient, shape, table.entries);
    std::vector<StraightColor> span(len);
    gen.generate(span.data(), x, y, len);
    std::vector<int> out;
    for (const StraightColor& c : span) out.push_back(c.r);
    return out;
}

template <class Shape>
std::vector<int> indices(int cycle, const agg::trans_affine& m, const Shape& shape, int x, int y, unsigned len) {
    switch (cycle) {
        case CYCLE_REPEAT: return indicesWith<Shape, CYCLE_REPEAT>(m, shape, x, y, len);
        case CYCLE_REFLECT: return indicesWith<Shape, CYCLE_REFLECT>(m, shape, x, y, len);
        default: return indicesWith<Shape, CYCLE_PAD>(m, shape, x, y, len);
    }
}

// The index at device pixel (x, y) of the paint the canvas holds, as its
// fill would compute it (the same dispatch on shape and focus).
int indexAt(GradientCanvas& c, int x, int y) {
    const GradientPaint* p = c.gradientPaint();
    agg::trans_affine m;
    if (!deviceToGradient(*c.g(), *p, m)) return -1;
    const int cycle = p->cycle();
    switch (p->type()) {
        case GRADIENT_RADIAL:
            if (p->focus()) return indices(cycle, m, gradient::RadialFocus(*p->focus()), x, y, 1)[0];
            return indices(cycle, m, gradient::Radial{}, x, y, 1)[0];
        case GRADIENT_DIAMOND: return indices(cycle, m, gradient::Diamond{}, x, y, 1)[0];
        case GRADIENT_CONIC: return indices(cycle, m, gradient::Conic{}, x, y, 1)[0];
        case GRADIENT_XY: return indices(cycle, m, gradient::Xy{}, x, y, 1)[0];
        case GRADIENT_SQRT_XY: return indices(cycle, m, gradient::SqrtXy{}, x, y, 1)[0];
        default: return indices(cycle, m, gradient::Linear{}, x, y, 1)[0];
    }
}

int linearIndex(int cycle, int column) {
    GradientCanvas c(1, 1);
    GradientArgs a;
    a.cycle = cycle;
    c.gradient(a);
    return indexAt(c, column, 0);
}

TEST(GradientIndex, LinearColumnsForEachCycle) {
    struct Case {
        int cycle, column, index;
    } cases[] = {
        {CYCLE_PAD, 10, 10},      {CYCLE_PAD, -5, 0},       {CYCLE_PAD, 300, 255},    {CYCLE_PAD, 0, 0},
        {CYCLE_PAD, 255, 255},    {CYCLE_REPEAT, 300, 44},  {CYCLE_REPEAT, -1, 254},  {CYCLE_REPEAT, -256, 255},
        {CYCLE_REPEAT, 256, 0},   {CYCLE_REPEAT, 10, 10},   {CYCLE_REFLECT, 300, 211}, {CYCLE_REFLECT, -1, 1},
        {CYCLE_REFLECT, 256, 255}, {CYCLE_REFLECT, 511, 0}, {CYCLE_REFLECT, 512, 0},  {CYCLE_REFLECT, 600, 88},
    };
    for (const Case& k : cases) EXPECT_EQ(linearIndex(k.cycle, k.column), k.index) << k.cycle << " @" << k.column;
}

TEST(GradientIndex, CycleCodesAreTheLowByteSigned) {
    struct Case {
        jint code;
        int cycle;
    } cases[] = {{0, CYCLE_PAD}, {1, CYCLE_REPEAT}, {2, CYCLE_REFLECT}, {3, CYCLE_PAD},
                 {0x101, CYCLE_REPEAT}, {0x102, CYCLE_REFLECT}, {-1, CYCLE_PAD}, {0x7FFFFF02, CYCLE_REFLECT}};
    for (const Case& k : cases) {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.cycle = k.code;
        c.gradient(a);
        ASSERT_NE(c.gradientPaint(), nullptr);
        EXPECT_EQ(c.gradientPaint()->cycle(), k.cycle) << k.code;
    }
}

TEST(GradientIndex, TypeCodesAreTheLowByteSignedAndOthersAreLinear) {
    struct Case {
        jint code;
        int type;
    } cases[] = {{1, GRADIENT_RADIAL}, {2, GRADIENT_LINEAR}, {3, GRADIENT_DIAMOND}, {4, GRADIENT_CONIC},
                 {5, GRADIENT_XY},     {6, GRADIENT_SQRT_XY}, {0, GRADIENT_LINEAR}, {7, GRADIENT_LINEAR},
                 {0x102, GRADIENT_LINEAR + 0}, {0x103, GRADIENT_DIAMOND}, {-1, GRADIENT_LINEAR}, {0x1FF, GRADIENT_LINEAR}};
    for (const Case& k : cases) {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.type = k.code;
        c.gradient(a);
        ASSERT_NE(c.gradientPaint(), nullptr);
        EXPECT_EQ(c.gradientPaint()->type(), k.type) << k.code;
    }
}

TEST(GradientIndex, ConicIgnoresTheCycle) {
    for (jint cycle : {0, 1, 2}) {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.type = GRADIENT_CONIC;
        a.cycle = cycle;
        c.gradient(a);
        EXPECT_EQ(c.gradientPaint()->cycle(), CYCLE_PAD);
    }
}

// Hand-computed entries: every shape, with the points moved, turned and
// scaled, through a gradient transform and a graphics transform.
TEST(GradientIndex, ShapesAtChosenPoints) {
    const double s2 = std::sqrt(0.5);
    struct Case {
        const char* what;
        int type, cycle;
        std::vector<double> geometry, transform, deviceTransform;
        int x, y, index;
    } cases[] = {
        // Radial, P1 = (100, 100), L = 100: a pixel centre 50.5 px to the
        // right is at 129.28 gradient units.
        {"radial", 1, 0, {100, 100, 200, 100, 100, 100}, {}, {}, 150, 99, 129},
        {"radial up", 1, 0, {100, 100, 200, 100, 100, 100}, {}, {}, 99, 49, 129},
        {"radial beyond pads", 1, 0, {100, 100, 200, 100, 100, 100}, {}, {}, 300, 100, 255},
        {"radial repeat", 1, 1, {100, 100, 200, 100, 100, 100}, {}, {}, 250, 99, 385 % 256},
        // Linear along the diagonal: the projection onto P1P2.
        {"linear 45", 2, 0, {0, 0, 256 * s2, 256 * s2, 0, 0}, {}, {}, 99, 99, int(std::floor(99.5 * 2 * s2))},
        // Linear along y: x does not matter.
        {"linear down", 2, 0, {0, 0, 0, 256, 0, 0}, {}, {}, 77, 40, 40},
        {"linear down reflect", 2, 2, {0, 0, 0, 256, 0, 0}, {}, {}, 3, 300, 211},
        // Diamond: the larger of |x| and |y| about P1.
        {"diamond", 3, 0, {50, 50, 306, 50, 0, 0}, {}, {}, 60, 20, 29},
        {"diamond repeat", 3, 1, {50, 50, 306, 50, 0, 0}, {}, {}, 50 + 300, 50, 44},
        // Conic: 0 towards P2, 255 opposite; 90° is the middle.
        {"conic along", 4, 0, {10, 10, 266, 10, 0, 0}, {}, {}, 100, 9, 0},
        {"conic opposite", 4, 0, {200, 10, 456, 10, 0, 0}, {}, {}, 100, 9, 255},
        {"conic 90", 4, 0, {10, 10, 266, 10, 0, 0}, {}, {}, 9, 100, 128},
        // xy: |x|·|y|/256 in gradient units (value units /4096, then /16).
        {"xy", 5, 0, {0, 0, 256, 0, 0, 0}, {}, {}, 63, 127, 31},
        {"sqrt-xy", 6, 0, {0, 0, 256, 0, 0, 0}, {}, {}, 63, 143, 95},
        // A gradient transform scaling by 2: the linear ramp spans 512 px.
        {"linear T scale", 2, 0, {0, 0, 256, 0, 0, 0}, {2, 0, 0, 2, 0, 0}, {}, 100, 0, 50},
        // A gradient transform translating by 100.
        {"linear T move", 2, 0, {0, 0, 256, 0, 0, 0}, {1, 0, 0, 1, 100, 0}, {}, 110, 0, 10},
        // The graphics transform applies after the gradient transform.
        {"linear both", 2, 0, {0, 0, 256, 0, 0, 0}, {2, 0, 0, 2, 0, 0}, {1, 0, 0, 1, 30, 0}, 130, 0, 50},
        {"radial rotated device", 1, 0, {0, 0, 256, 0, 0, 0}, {}, {0, 1, -1, 0, 200, 0}, 200 - 60, 0, 59},
    };
    for (const Case& k : cases) {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.type = k.type;
        a.cycle = k.cycle;
        a.geometry = k.geometry;
        a.transform = k.transform;
        c.gradient(a);
        if (!k.deviceTransform.empty()) {
            std::vector<jdouble> m = k.deviceTransform;
            WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(m));
        }
        ASSERT_NE(c.gradientPaint(), nullptr) << k.what;
        EXPECT_EQ(indexAt(c, k.x, k.y), k.index) << k.what;
    }
}

// The fixed-point path reproduces AGG's gradient functions wherever they do
// not overflow: the same values from the same interpolator.
template <class Ours, class Aggs>
void expectAggValues(const Ours& ours, const Aggs& aggs, const agg::trans_affine& m) {
    agg::trans_affine mm = m;
    agg::span_interpolator_linear<> in(mm);
    static const IndexTable table;
    for (int y = -40; y < 300; y += 7) {
        const unsigned len = 400;
        GradientSpanGenerator<Ours, CYCLE_REPEAT> gen(m, ours, table.entries);
        std::vector<StraightColor> span(len);
        gen.generate(span.data(), -50, y, len);
        in.begin(-50 + 0.5, y + 0.5, len);
        for (unsigned i = 0; i < len; ++i, ++in) {
            int gx, gy;
            in.coordinates(&gx, &gy);
            const int v = aggs.calculate(gx >> 4, gy >> 4, 4096);
            ASSERT_EQ(span[i].r, gradient::tableIndex<CYCLE_REPEAT>(v)) << i << "," << y;
        }
    }
}

TEST(GradientIndex, ShapesMatchAggsGradientFunctionsInRange) {
    // Centre (100, 80), L = 64, turned by 30°: a fine, slanted gradient.
    agg::trans_affine m = agg::trans_affine_scaling(64.0 / 256);
    m.multiply(agg::trans_affine_rotation(agg::pi / 6));
    m.multiply(agg::trans_affine_translation(100, 80));
    m.invert();
    expectAggValues(gradient::Radial{}, agg::gradient_radial{}, m);
    expectAggValues(gradient::Linear{}, agg::gradient_x{}, m);
    expectAggValues(gradient::Diamond{}, agg::gradient_diamond{}, m);
    expectAggValues(gradient::Conic{}, agg::gradient_conic{}, m);
    expectAggValues(gradient::Xy{}, agg::gradient_xy{}, m);
    expectAggValues(gradient::SqrtXy{}, agg::gradient_sqrt_xy{}, m);
    // A focus inside 0.99·r: AGG's function with the same rounded values.
    for (GradientFocus f : {GradientFocus{256, 100, 0}, GradientFocus{256, -30, 120}, GradientFocus{256, 0, 250}}) {
        expectAggValues(gradient::RadialFocus(f), agg::gradient_radial_focus(f.r, f.x, f.y), m);
    }
}

TEST(GradientIndex, FarPointsKeepTheirBand) {
    // Around 2,896 px from P1 with L = 256 the square leaves a signed int;
    // AGG's table root (used below 2^32, its bytes) is good to a few value
    // units there. From 4,096 px on the root is exact: 10^4 px out is still
    // the exact ring.
    for (int d : {2895, 2897, 4100, 10000, 100000}) {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.type = GRADIENT_RADIAL;
        a.cycle = CYCLE_REPEAT;
        c.gradient(a);
        const int slack = d < 4096 ? 3 : 0;
        EXPECT_NEAR(indexAt(c, d, 0), d % 256, slack) << d;
        EXPECT_NEAR(indexAt(c, 0, d), d % 256, slack) << d;
        a.cycle = CYCLE_PAD;
        c.gradient(a);
        EXPECT_EQ(indexAt(c, d, d), 255) << d;
    }
    // Linear: the double path far out keeps the fixed-point path's bands,
    // on both sides.
    for (int cycle : {CYCLE_PAD, CYCLE_REPEAT, CYCLE_REFLECT}) {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.cycle = cycle;
        a.transform = {1, 0, 0, 1, 1e12, 0};  // P1 at x = 10^12
        c.gradient(a);
        // 10^12 is 1953125000 · 512: whole cycles of both rules, so column
        // 10 lies in the band of column 10 − 512 (the negative side) or 10.
        EXPECT_EQ(indexAt(c, 10, 0), linearIndex(cycle, 10 - 512)) << cycle;
        a.transform = {1, 0, 0, 1, -1e12, 0};
        c.gradient(a);
        EXPECT_EQ(indexAt(c, 10, 0), cycle == CYCLE_PAD ? 255 : linearIndex(cycle, 10)) << cycle;
    }
}

TEST(GradientIndex, ATinyDistanceIsASharpStep) {
    GradientCanvas c(1, 1);
    GradientArgs a;
    a.geometry = {100, 0, 100 + 1e-6, 0, 0, 0};
    c.gradient(a);
    EXPECT_EQ(indexAt(c, 99, 0), 0);
    EXPECT_EQ(indexAt(c, 101, 0), 255);
    EXPECT_EQ(indexAt(c, 30000, 5), 255);
    EXPECT_EQ(indexAt(c, -30000, 5), 0);
}

TEST(GradientIndex, CoincidentPointsOrASingularTransformHaveNoGradientSpace) {
    agg::trans_affine m;
    {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.geometry = {5, 5, 5, 5, 0, 0};
        c.gradient(a);
        ASSERT_NE(c.gradientPaint(), nullptr);
        EXPECT_FALSE(deviceToGradient(*c.g(), *c.gradientPaint(), m));
    }
    {
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.transform = {1, 2, 2, 4, 0, 0};
        c.gradient(a);
        EXPECT_FALSE(deviceToGradient(*c.g(), *c.gradientPaint(), m));
    }
    {
        GradientCanvas c(1, 1);
        GradientArgs a;
        c.gradient(a);
        std::vector<jdouble> s{0, 0, 0, 0, 0, 0};
        WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(s));
        EXPECT_FALSE(deviceToGradient(*c.g(), *c.gradientPaint(), m));
    }
    {
        // Finite arguments whose product overflows.
        GradientCanvas c(1, 1);
        GradientArgs a;
        a.geometry = {0, 0, 1e300, 0, 0, 0};
        a.transform = {1e300, 0, 0, 1e300, 0, 0};
        c.gradient(a);
        ASSERT_NE(c.gradientPaint(), nullptr);
        EXPECT_FALSE(deviceToGradient(*c.g(), *c.gradientPaint(), m));
    }
}

TEST(GradientIndex, HugeScalesStayBounded) {
    // T scaled by 10^12: the ramp is wider than any canvas, every pixel in
    // its first band (less than 1/256 of a gradient unit from P1).
    GradientCanvas c(1, 1);
    GradientArgs a;
    a.cycle = CYCLE_REPEAT;
    a.transform = {1e12, 0, 0, 1e12, 0, 0};
    c.gradient(a);
    EXPECT_EQ(indexAt(c, 5000, 0), 0);
    EXPECT_EQ(indexAt(c, -5000, 0), 0);
    // And by 10^-12: every pixel beyond the first is a different band, all
    // within the table.
    a.transform = {1e-12, 0, 0, 1e-12, 0, 0};
    c.gradient(a);
    for (int x = -100; x < 100; x += 13) {
        const int i = indexAt(c, x, 3);
        EXPECT_GE(i, 0);
        EXPECT_LE(i, 255);
    }
}

}  // namespace
}  // namespace wyrtest
