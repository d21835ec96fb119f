// Strokes built in user units and mapped to the device afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/StrokeCoverage.h"

using namespace wyr;
using namespace wyrtest;

namespace {

const agg::trans_affine kScale2(2, 0, 0, 2, 0, 0);

}  // namespace

TEST(StrokeUserSpace, ScaledPenIsTwoPixelsWide) {
    PenState pen;  // width 1, square caps
    auto line = polyline({{0, 10}, {50, 10}});
    const Coverage c = pen.user(line, kScale2, 120, 40);
    // Device line (0, 20)-(100, 20), band y 19 ... 21, caps 1 pixel beyond.
    EXPECT_TRUE(c.within(0, 19, 102, 21));
    for (int x = 0; x < 101; ++x) {
        EXPECT_EQ(c.at(x, 19), 255) << x;
        EXPECT_EQ(c.at(x, 20), 255) << x;
    }
}

TEST(StrokeUserSpace, StrokeControlMovesHalfADevicePixelUnderAScale) {
    struct Case {
        unsigned control;
        int left, right;    // coverage of pixels 20 and 40 on row 20
        int above, below;   // coverage of rows 18 and 21 at x 30
    } cases[] = {
        {0, 255, 0, 0, 0},
        {1, 128, 128, 0, 0},  // x + 0.5
        {2, 255, 0, 0, 128},  // y + 0.5: rows 19 and 21 half, 20 full
        {3, 128, 128, 0, 128},
    };
    for (const Case& k : cases) {
        PenState pen(1, CAP_BUTT);
        pen.state.setHintBits(HINT_STROKE_CONTROL, int(k.control));
        auto line = polyline({{10, 10}, {20, 10}});  // device (20, 20)-(40, 20), y 19 ... 21
        const Coverage c = pen.user(line, kScale2, 60, 40);
        EXPECT_NEAR(c.at(20, 20), k.left, 1) << k.control;
        EXPECT_NEAR(c.at(40, 20), k.right, 1) << k.control;
        EXPECT_EQ(c.at(30, 18), k.above) << k.control;
        EXPECT_NEAR(c.at(30, 21), k.below, 1) << k.control;
        EXPECT_NEAR(c.area(), 40.0, 0.15) << k.control;  // half cells round up
    }
}

TEST(StrokeUserSpace, DashesScaleWithThePen) {
    PenState pen(1, CAP_BUTT, JOIN_MITER, 10, {4});
    auto line = polyline({{0, 10}, {100, 10}});
    const Coverage c = pen.user(line, kScale2, 220, 40);
    const std::vector<int> runs = c.runs(20, 0, 64);
    EXPECT_EQ(runs, (std::vector<int>{8, -8, 8, -8, 8, -8, 8, -8}));
    // The phase is in user units too.
    PenState shifted(1, CAP_BUTT, JOIN_MITER, 10, {4}, 1);
    auto again = polyline({{0, 10}, {100, 10}});
    EXPECT_EQ(shifted.user(again, kScale2, 220, 40).runs(20, 0, 30), (std::vector<int>{6, -8, 8, -8}));
}

TEST(StrokeUserSpace, RoundCapsAreSubdividedForTheirDeviceSize) {
    // Width 1 under a scale of 100: caps of radius 50 pixels. Subdivided for
    // one unit they would be hexagons, 10% short of the disc's area.
    PenState pen(1, CAP_ROUND);
    auto line = polyline({{0.5, 1}, {1, 1}});
    const Coverage c = pen.user(line, agg::trans_affine(100, 0, 0, 100, 0, 0), 200, 200);
    const double exact = 50 * 100 + M_PI * 50 * 50;
    EXPECT_NEAR(c.area(), exact, exact * 0.005);
}

TEST(StrokeUserSpace, ShearAndAnisotropicScaleMapTheOutline) {
    // Scale x by 4, y by 1: a vertical line of width 1 is 4 pixels wide, a
    // horizontal one 1 pixel high.
    const agg::trans_affine m(4, 0, 0, 1, 0, 0);
    PenState pen(1, CAP_BUTT);
    auto vertical = polyline({{10, 10}, {10, 30}});
    const Coverage v = pen.user(vertical, m, 80, 40);
    EXPECT_TRUE(v.within(38, 10, 42, 30));
    EXPECT_NEAR(v.area(), 80.0, 0.05);
    auto horizontal = polyline({{5, 10.5}, {15, 10.5}});
    const Coverage h = pen.user(horizontal, m, 80, 40);
    EXPECT_TRUE(h.within(20, 10, 60, 11));
    EXPECT_NEAR(h.area(), 40.0, 0.05);
}

TEST(StrokeUserSpace, DegenerateAndUndefinedMatricesDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const agg::trans_affine cases[] = {
        agg::trans_affine(0, 0, 0, 0, 0, 0),    // everything on one point
        agg::trans_affine(1, 1, 1, 1, 0, 0),    // onto a line
        agg::trans_affine(nan, 0, 0, 2, 0, 0),
        agg::trans_affine(2, 0, 0, inf, 0, 0),
        agg::trans_affine(1e300, 0, 0, 1e300, 0, 0),
    };
    for (const agg::trans_affine& m : cases)
        for (int cap : {CAP_BUTT, CAP_ROUND})
            for (float w : {1.0f, 1e30f, std::numeric_limits<float>::max()}) {
                PenState pen(w, cap, JOIN_ROUND, 10, {2, 1});
                auto path = polyline({{10, 10}, {30, 12}, {12, 14}});
                const Coverage c = pen.user(path, m, 40, 40);
                EXPECT_LT(c.vertices, 100000);
                if (m.sx != 1e300) {
                    EXPECT_TRUE(c.empty()) << m.sx << " " << w;
                }
            }
}

TEST(StrokeUserSpace, HugePensUnderTinyScalesStayBounded) {
    // FLT_MAX units under a scale of 1e-30 are 3.4e8 pixels: the outline
    // covers the canvas with a bounded number of vertices.
    PenState pen(std::numeric_limits<float>::max(), CAP_ROUND, JOIN_ROUND);
    auto path = polyline({{1e30, 1e30}, {2e30, 1e30}, {2e30, 3e30}});
    const Coverage c = pen.user(path, agg::trans_affine(1e-30, 0, 0, 1e-30, 0, 0), 40, 40);
    EXPECT_LT(c.vertices, 20000);
    EXPECT_EQ(c.at(1, 1), 255);
}
