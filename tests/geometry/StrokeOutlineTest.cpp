// The outline of a device-space stroke: width, caps, joins, miter limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/StrokeCoverage.h"

using namespace wyr;
using namespace wyrtest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

}  // namespace

TEST(StrokeOutline, DefaultPenSpansHalfTheWidthAroundTheLine) {
    PenState pen;
    auto line = polyline({{10, 10}, {20, 10}});
    const Coverage c = pen.device(line, 40, 40);
    // x 9.5 ... 20.5, y 9.5 ... 10.5: rows 9 and 10 half covered.
    EXPECT_TRUE(c.within(9, 9, 21, 11));
    for (int x = 10; x < 20; ++x) {
        EXPECT_NEAR(c.at(x, 9), 128, 1) << x;
        EXPECT_NEAR(c.at(x, 10), 128, 1) << x;
    }
    for (int y : {9, 10}) {
        EXPECT_NEAR(c.at(9, y), 64, 1);  // square caps: half a pixel beyond each end
        EXPECT_NEAR(c.at(20, y), 64, 1);
    }
    EXPECT_NEAR(c.area(), 11.0, 0.05);
}

TEST(StrokeOutline, HalfPixelOffsetFillsOneRow) {
    // The path as the driver hands it with stroke control 3.
    PenState pen;
    auto line = polyline({{10.5, 10.5}, {20.5, 10.5}});
    const Coverage c = pen.device(line, 40, 40);
    EXPECT_TRUE(c.within(10, 10, 21, 11));
    for (int x = 10; x < 21; ++x) EXPECT_EQ(c.at(x, 10), 255) << x;
}

TEST(StrokeOutline, AntiAliasingHintLeavesTheOutlineAlone) {
    // Only the sweep differs between aliased and anti-aliased drawing.
    PenState pen(6);
    auto path = polyline({{10, 10}, {50, 30}, {20, 60}});
    const Coverage plain = pen.device(path, 80, 80);
    pen.state.setHintBits(HINT_ANTIALIAS, 1);
    const Coverage aa = pen.device(path, 80, 80);
    EXPECT_EQ(plain.cells, aa.cells);
    EXPECT_EQ(plain.vertices, aa.vertices);
    // Swept without coverage the same outline gives whole pixels only, and
    // all of those the outline covers fully.
    const Coverage bin = pen.device(path, 80, 80, false);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            ASSERT_TRUE(bin.at(x, y) == 0 || bin.at(x, y) == 255);
            if (aa.at(x, y) == 255) {
                EXPECT_EQ(bin.at(x, y), 255);
            }
            if (aa.at(x, y) == 0) {
                EXPECT_EQ(bin.at(x, y), 0);
            }
        }
}

TEST(StrokeOutline, CapsDifferBeyondTheEnds) {
    // A 10-wide line from (20, 20) to (40, 20).
    struct Case {
        int cap;
        double area;
        int beyondEnd;  // pixel (16, 20): 3.5 to 4.5 beyond the start
        int corner;     // pixel (15, 15): the square cap's corner
    } cases[] = {
        {CAP_BUTT, 200, 0, 0},
        {CAP_SQUARE, 300, 255, 255},
        {CAP_ROUND, 200 + M_PI * 25, 255, 0},
    };
    for (const Case& k : cases) {
        PenState pen(10, k.cap);
        auto line = polyline({{20, 20}, {40, 20}});
        const Coverage c = pen.device(line, 60, 60);
        EXPECT_NEAR(c.area(), k.area, 2.5) << k.cap;  // round caps are polygons
        EXPECT_EQ(c.at(16, 20), k.beyondEnd) << k.cap;
        EXPECT_EQ(c.at(15, 15), k.corner) << k.cap;
        EXPECT_EQ(c.at(25, 15), 255) << k.cap;  // the body is the same
        EXPECT_EQ(c.at(25, 14), 0) << k.cap;
    }
}

TEST(StrokeOutline, JoinsDifferAtTheOuterCorner) {
    // Right, then up: the outer corner of the turn at (60, 60) is bottom right.
    auto corner = [] { return polyline({{20, 60}, {60, 60}, {60, 20}}); };
    struct Case {
        int join;
        float miter;
        int tip;     // pixel (64, 64), the miter's tip
        int middle;  // pixel (63, 63): inside the arc, outside the bevel
    };
    for (const Case& k : {Case{JOIN_MITER, 10, 255, 255}, Case{JOIN_ROUND, 10, 0, -1}, Case{JOIN_BEVEL, 10, 0, 0}}) {
        PenState pen(10, CAP_BUTT, k.join, k.miter);
        auto path = corner();
        const Coverage c = pen.device(path, 80, 80);
        EXPECT_EQ(c.at(64, 64), k.tip) << k.join;
        if (k.middle >= 0)
            EXPECT_EQ(c.at(63, 63), k.middle) << k.join;
        else
            EXPECT_TRUE(c.at(63, 63) > 0 && c.at(63, 63) < 255) << c.at(63, 63);
        EXPECT_EQ(c.at(61, 62), 255) << k.join;  // inside every join
    }
}

TEST(StrokeOutline, MiterLimitCutsTheMiter) {
    // The right-angle miter is 1.414 half widths long: a limit of 1.2 cuts it
    // (AGG's miter join cuts at the limit instead of falling back to the bare
    // bevel), 1.5 keeps it.
    auto at = [](float limit) {
        PenState pen(10, CAP_BUTT, JOIN_MITER, limit);
        auto path = polyline({{20, 60}, {60, 60}, {60, 20}});
        return pen.device(path, 80, 80);
    };
    const Coverage kept = at(1.5f), cut = at(1.2f), bevel = [] {
        PenState pen(10, CAP_BUTT, JOIN_BEVEL);
        auto path = polyline({{20, 60}, {60, 60}, {60, 20}});
        return pen.device(path, 80, 80);
    }();
    EXPECT_EQ(kept.at(64, 64), 255);
    EXPECT_LT(cut.at(64, 64), 64);
    EXPECT_NEAR(kept.area() - cut.area(), 1.515 * 1.515 / 2, 0.1);  // the corner cut off
    EXPECT_GT(cut.area(), bevel.area());
}

TEST(StrokeOutline, WidthZeroOrUndefinedDrawsNothing) {
    for (float w : {0.0f, -0.0f, kNaN, kInf, -kInf}) {
        PenState pen(w);
        auto line = polyline({{10, 10}, {50, 30}, {10, 40}});
        const Coverage c = pen.device(line);
        EXPECT_TRUE(c.empty()) << w;
        EXPECT_EQ(c.outlines, 0) << w;
    }
}

TEST(StrokeOutline, NegativeWidthCoversTheSameAsPositive) {
    for (int cap : {CAP_BUTT, CAP_SQUARE, CAP_ROUND})
        for (int join : {JOIN_MITER, JOIN_ROUND, JOIN_BEVEL}) {
            auto a = polyline({{10, 10}, {60, 30}, {20, 70}});
            auto b = polyline({{10, 10}, {60, 30}, {20, 70}});
            const Coverage pos = PenState(6, cap, join).device(a);
            const Coverage neg = PenState(-6, cap, join).device(b);
            // The same polygon, traced the other way round: AGG's coverage
            // rounding may differ by one step per cell.
            for (std::size_t i = 0; i < pos.cells.size(); ++i) ASSERT_NEAR(pos.cells[i], neg.cells[i], 1) << i;
            EXPECT_GT(pos.area(), 100);
        }
}

TEST(StrokeOutline, HugeWidthsAndOddMiterLimitsFinishWithBoundedOutlines) {
    // Every case must end, stay finite and keep the outline small. (Where
    // such a pen doubles back, AGG's single outline winds both ways and
    // leaves holes: only the neighbourhood of the path is certain.)
    for (float w : {1e6f, 1e12f, 1e30f, kMax, -kMax})
        for (int cap : {CAP_BUTT, CAP_SQUARE, CAP_ROUND})
            for (int join : {JOIN_MITER, JOIN_ROUND, JOIN_BEVEL})
                for (float miter : {10.0f, 1.0f, 0.5f, -3.0f, 0.0f, kNaN, kInf, kMax}) {
                    PenState pen(w, cap, join, miter);
                    auto path = polyline({{10, 10}, {50, 12}, {11, 14}, {90, 90}});
                    const Coverage c = pen.device(path, 40, 40);
                    ASSERT_EQ(c.outlines, 1);
                    EXPECT_LT(c.vertices, 40000) << w << " " << cap << " " << join << " " << miter;
                    EXPECT_EQ(c.at(20, 20), 255) << w << " " << cap << " " << join << " " << miter;
                }
}

TEST(StrokeOutline, MiterLimitsBelowOneOrUndefinedActAsOne) {
    auto cover = [](float miter) {
        PenState pen(10, CAP_BUTT, JOIN_MITER, miter);
        auto path = polyline({{20, 60}, {60, 60}, {60, 20}});
        return pen.device(path, 80, 80);
    };
    const Coverage one = cover(1);
    for (float m : {0.5f, 0.0f, -2.0f, kNaN}) EXPECT_EQ(cover(m).cells, one.cells) << m;
    // Far above the miter's length the limit no longer matters.
    EXPECT_EQ(cover(kInf).cells, cover(10).cells);
}

TEST(StrokeOutline, UnknownCapAndJoinCodesDrawTheDefaultPen) {
    auto path = [] { return polyline({{10, 20}, {40, 20}, {20, 50}}); };
    auto a = path(), b = path();
    const Coverage odd = PenState(8, 77, -5).device(a);
    const Coverage def = PenState(8, CAP_SQUARE, JOIN_MITER).device(b);
    EXPECT_EQ(odd.cells, def.cells);
}

TEST(StrokeOutline, RoundCapsAndJoinsOfWidePensShareABoundedBudget) {
    // A pen two million pixels wide would give every round cap or join
    // thousands of vertices; many caps and joins together must stay within
    // the budget instead of running for minutes.
    agg::path_storage zigzag;
    zigzag.move_to(0, 0);
    for (int i = 1; i <= 200000; ++i) zigzag.line_to(i * 10.0, (i % 2) * 50.0);
    PenState joins(2e6f, CAP_ROUND, JOIN_ROUND, 10);
    const Coverage z = joins.device(zigzag, 40, 40);
    EXPECT_LT(z.vertices, 3 * long(StrokePen::kArcVertexBudget));
    EXPECT_EQ(z.at(5, 5), 255);

    auto line = polyline({{0, 20}, {2e6, 20}});
    PenState dashes(2e6f, CAP_ROUND, JOIN_ROUND, 10, {7, 7});
    const Coverage d = dashes.device(line, 40, 40);
    EXPECT_LT(d.vertices, 3 * long(StrokePen::kArcVertexBudget));
    EXPECT_GT(d.vertices, 0);

    // Narrow pens keep AGG's own subdivision: one cap is not coarsened.
    PenState narrow(20, CAP_ROUND, JOIN_ROUND, 10);
    const StrokePen pen(*narrow.state.stroke, 1, 1);
    StrokePen limited = pen;
    limited.limitArcs(StrokePen::arcsOf(line));
    EXPECT_EQ(limited.approximationScale(), pen.approximationScale());
}
