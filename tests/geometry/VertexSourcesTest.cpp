// What each shape source yields, vertex by vertex.
#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <vector>

#include <agg_path_storage.h>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/EllipseSource.h"
#include "wyr/geometry/LineSource.h"
#include "wyr/geometry/PieSource.h"
#include "wyr/geometry/PolygonSource.h"
#include "wyr/geometry/RectSource.h"
#include "wyr/geometry/TransformedSource.h"

using namespace wyr;

namespace {

// One result of a source's vertex call; x and y mean something only if the command carries a
// vertex.
struct V {
    unsigned cmd;
    double x, y;
};

// Rewinds first, so a second read of the same source also tests its rewind. The stop is kept as
// the last entry; a source that never stops is cut off at the limit and then fails the size
// checks.
template <class S>
std::vector<V> read(S& s, int limit = 100) {
    std::vector<V> out;
    s.rewind(0);
    for (int i = 0; i < limit; ++i) {
        double x = -777, y = -777;  // left alone by commands without a vertex
        const unsigned cmd = s.vertex(&x, &y);
        out.push_back({cmd, x, y});
        if (agg::is_stop(cmd)) break;
    }
    return out;
}

// The size check returns before any index can run past the shorter list. Coordinates are compared
// only for commands with a vertex, so the zeros written beside closes and stops are placeholders.
void expectSequence(const std::vector<V>& got, const std::vector<V>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].cmd, want[i].cmd) << "vertex " << i;
        if (agg::is_vertex(want[i].cmd)) {
            EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << "vertex " << i;
            EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << "vertex " << i;
        }
    }
}

constexpr unsigned MOVE = agg::path_cmd_move_to, LINE = agg::path_cmd_line_to, STOP = agg::path_cmd_stop;

}  // namespace

TEST(VertexSources, LineAndRectangleYieldTheirCornersAndRewind) {
    LineSource line(1, 2, 3, 4);
    expectSequence(read(line), {{MOVE, 1, 2}, {LINE, 3, 4}, {STOP, 0, 0}});
    expectSequence(read(line), {{MOVE, 1, 2}, {LINE, 3, 4}, {STOP, 0, 0}});  // again after rewind
    EXPECT_FALSE(line.hasCurves());

    RectSource rect(10, 20, 5, 7);
    // The arguments are a corner and a size: 10 + 5 gives the right side 15, and 20 + 7 gives the
    // far side 27. The close carries no point, so the first corner is not repeated.
    const std::vector<V> want = {{MOVE, 10, 20}, {LINE, 15, 20}, {LINE, 15, 27}, {LINE, 10, 27}, {CMD_CLOSE, 0, 0},
                                 {STOP, 0, 0}};
    expectSequence(read(rect), want);
    expectSequence(read(rect), want);
    double x, y;
    EXPECT_EQ(rect.vertex(&x, &y), STOP);  // stays at the end
    EXPECT_FALSE(rect.hasCurves());
}

// Each cubic yields two control points and an end point, so after the move at index 0 the quarter
// ends sit at indices 3, 6, 9 and 12.
TEST(VertexSources, EllipseIsFourCubicsClosedCounterClockwise) {
    EllipseSource e(50, 40, 30, 20);
    const auto v = read(e);
    ASSERT_EQ(v.size(), 15u);  // 13 points, the close, stop
    EXPECT_EQ(v[0].cmd, MOVE);
    EXPECT_DOUBLE_EQ(v[0].x, 80);  // angle 0: the rightmost point
    EXPECT_DOUBLE_EQ(v[0].y, 40);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(v[i].cmd, unsigned(agg::path_cmd_curve4)) << i;
    // Quarter ends: bottom (y grows with the angle), left, top, back right.
    EXPECT_NEAR(v[3].x, 50, 1e-9);
    EXPECT_NEAR(v[3].y, 60, 1e-9);
    EXPECT_NEAR(v[6].x, 20, 1e-9);
    EXPECT_NEAR(v[9].y, 20, 1e-9);
    EXPECT_NEAR(v[12].x, 80, 1e-9);
    EXPECT_EQ(v[13].cmd, CMD_CLOSE_CCW);
    EXPECT_EQ(v[14].cmd, STOP);
    EXPECT_EQ(read(e).size(), 15u);
    EXPECT_TRUE(e.hasCurves());
}

// The ellipse scales a unit circle made once; its points must be the very
// numbers bezier_arc computes for the ellipse itself.
TEST(VertexSources, EllipseGivesBezierArcsNumbersExactly) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    const double scales[] = {1e-3, 0.5, 3, 17.25, 1e3, 1e7};
    for (int i = 0; i < 2000; ++i) {
        const double s = scales[i % 6];
        // Radii may be negative, and the centre may lie up to ten radius scales away, so the
        // rounding of the sums is tested as well as that of the products.
        const double cx = u(rng) * s * 10, cy = u(rng) * s * 10, rx = u(rng) * s, ry = u(rng) * s;
        EllipseSource e(cx, cy, rx, ry);
        agg::bezier_arc arc(cx, cy, rx, ry, 0.0, 2.0 * agg::pi);
        e.rewind(0);
        arc.rewind(0);
        for (;;) {
            double ex = 0, ey = 0, ax = 0, ay = 0;
            const unsigned want = arc.vertex(&ax, &ay);
            const unsigned got = e.vertex(&ex, &ey);
            // The arc has no close of its own: where it stops, the ellipse must yield its close
            // instead. This is the one step at which the two sequences may differ.
            if (agg::is_stop(want)) {
                EXPECT_EQ(got, CMD_CLOSE_CCW);
                break;
            }
            ASSERT_EQ(got, want) << i;
            // Plain equality is meant here, since EXPECT_DOUBLE_EQ would let through a difference
            // of a few units in the last place.
            ASSERT_EQ(ex, ax) << i;
            ASSERT_EQ(ey, ay) << i;
        }
    }
}

// With centre (50, 50), radii of 50 and a sweep of -90 degrees, the arc runs from (100, 50) to
// (50, 0). Its first point must come as a line, not a move, so that centre and arc form one
// sub-path.
TEST(VertexSources, PieStartsAtTheCentreAndClosesAfterTheArc) {
    // A quarter from angle 0 towards -y.
    PieSource pie(50, 50, 50, 50, 0, -agg::pi / 2);
    const auto v = read(pie);
    ASSERT_EQ(v.size(), 7u);  // centre, arc start, one cubic (3), close, stop
    EXPECT_EQ(v[0].cmd, MOVE);
    EXPECT_DOUBLE_EQ(v[0].x, 50);
    EXPECT_DOUBLE_EQ(v[0].y, 50);
    EXPECT_EQ(v[1].cmd, LINE);
    EXPECT_NEAR(v[1].x, 100, 1e-9);
    EXPECT_NEAR(v[1].y, 50, 1e-9);
    // Indices 2 and 3 are control points; index 4 is the arc's end.
    EXPECT_EQ(v[4].cmd, unsigned(agg::path_cmd_curve4));
    EXPECT_NEAR(v[4].x, 50, 1e-9);
    EXPECT_NEAR(v[4].y, 0, 1e-9);
    EXPECT_EQ(v[5].cmd, CMD_CLOSE);
    EXPECT_EQ(v[6].cmd, STOP);
    EXPECT_TRUE(pie.hasCurves());

    // AGG turns a sweep below 1e-10 into a straight segment.
    PieSource sliver(0, 0, 10, 10, 0, 1e-12);
    const auto s = read(sliver);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[1].cmd, LINE);
    EXPECT_EQ(s[2].cmd, LINE);
    EXPECT_EQ(s[3].cmd, CMD_CLOSE);
}

TEST(VertexSources, PolygonClosesOnlyWhenAskedAndConvertsExactly) {
    // Both int limits fit a double exactly, whereas a float would round 2147483647 up to
    // 2147483648. The minimum is written as a difference because the literal 2147483648 does not
    // fit an int.
    std::vector<std::int32_t> xs = {0, 2147483647, -2147483647 - 1}, ys = {5, 6, 7};
    PolygonSource closed(xs.data(), ys.data(), 3, true);
    expectSequence(read(closed), {{MOVE, 0, 5},
                                  {LINE, 2147483647.0, 6},
                                  {LINE, -2147483648.0, 7},
                                  {CMD_CLOSE, 0, 0},
                                  {STOP, 0, 0}});
    // The count decides, not the array: the third point must not appear.
    PolygonSource open(xs.data(), ys.data(), 2, false);
    expectSequence(read(open), {{MOVE, 0, 5}, {LINE, 2147483647.0, 6}, {STOP, 0, 0}});
}

TEST(VertexSources, PathEndsAtAnInvalidTypeAndCachesCurves) {
    wyrtest::JPath p;
    // Segment type 7 comes out as a close followed by the stop, and the line to (3, 3) after it is
    // never delivered.
    p.move(1, 1).line(2, 2).seg(7, {}).line(3, 3);
    PathSource src = p.source();
    expectSequence(read(src), {{MOVE, 1, 1}, {LINE, 2, 2}, {CMD_CLOSE, 0, 0}, {STOP, 0, 0}});
    EXPECT_FALSE(src.hasCurves());

    wyrtest::JPath q;
    q.move(0, 0).quad(1, 2, 3, 4);
    PathSource quad = q.source();
    // The bare 3 is AGG's curve3 command, and the 4 further down its curve4; control points and
    // end points carry the same command.
    expectSequence(read(quad), {{MOVE, 0, 0}, {3, 1, 2}, {3, 3, 4}, {STOP, 0, 0}});
    EXPECT_TRUE(quad.hasCurves());

    wyrtest::JPath c;
    // Unlike an invalid type, a real close does not end the path: the line to (7, 8) still
    // follows.
    c.move(0, 0).cubic(1, 2, 3, 4, 5, 6).close().line(7, 8);
    PathSource cubic = c.source();
    expectSequence(read(cubic), {{MOVE, 0, 0}, {4, 1, 2}, {4, 3, 4}, {4, 5, 6}, {CMD_CLOSE, 0, 0}, {LINE, 7, 8},
                                 {STOP, 0, 0}});
    EXPECT_TRUE(cubic.hasCurves());
    EXPECT_TRUE(cubic.hasCurves());  // cached

    wyrtest::JPath negative;
    // A type below zero must end the path just as one that is too large does.
    negative.move(0, 0).seg(-1, {}).line(1, 1);
    PathSource neg = negative.source();
    expectSequence(read(neg), {{MOVE, 0, 0}, {CMD_CLOSE, 0, 0}, {STOP, 0, 0}});
}

TEST(TransformedSource, IdentityAndTranslationSkipTheMatrix) {
    LineSource line(1, 2, 3, 4);
    {
        // The cast settles which pointer type is meant, as the source can also be built from a
        // trans_affine pointer. No matrix and no offset count as the identity.
        TransformedSource<LineSource> t(line, static_cast<const double*>(nullptr), 0, 0);
        EXPECT_EQ(t.type(), TX_IDENTITY);
        expectSequence(read(t), {{MOVE, 1, 2}, {LINE, 3, 4}, {STOP, 0, 0}});
    }
    {
        const double id[6] = {1, 0, 0, 1, 0, 0};
        // An offset alone turns an identity matrix into a translation.
        TransformedSource<LineSource> t(line, id, 0.5, 0);
        EXPECT_EQ(t.type(), TX_TRANSLATE);
        expectSequence(read(t), {{MOVE, 1.5, 2}, {LINE, 3.5, 4}, {STOP, 0, 0}});
    }
    {
        // Within 1e-14 of the identity, on either side of zero: passed through.
        const double near[6] = {1 + 5e-15, 3e-15, -3e-15, 1 - 5e-15, 4e-15, -4e-15};
        TransformedSource<LineSource> t(line, near, 0, 0);
        EXPECT_EQ(t.type(), TX_IDENTITY);
        // Applying the matrix would be noticed: x would become 1 + 5e-15 - 2 * 3e-15 + 4e-15 = 1 +
        // 3e-15, about 13 units in the last place, where the comparison allows 4.
        expectSequence(read(t), {{MOVE, 1, 2}, {LINE, 3, 4}, {STOP, 0, 0}});
    }
    {
        const double shift[6] = {1, 0, 0, 1, 10, 20};
        // The matrix's shift and the offset add up: y = 2 + 20 + 0.5 = 22.5.
        TransformedSource<LineSource> t(line, shift, 0, 0.5);
        EXPECT_EQ(t.type(), TX_TRANSLATE);
        expectSequence(read(t), {{MOVE, 11, 22.5}, {LINE, 13, 24.5}, {STOP, 0, 0}});
    }
}

TEST(TransformedSource, OffsetIsAddedAfterTheMatrix) {
    LineSource line(1, 2, 3, 4);
    const double scale[6] = {2, 0, 0, 3, 10, 0};
    TransformedSource<LineSource> t(line, scale, 0.5, 0.5);
    EXPECT_EQ(t.type(), TX_GENERAL);
    // The first x is 2 * 1 + 10 + 0.5 = 12.5; an offset added before scaling would give 2 * 1.5 +
    // 10 = 13.
    expectSequence(read(t), {{MOVE, 12.5, 6.5}, {LINE, 16.5, 12.5}, {STOP, 0, 0}});

    // The entries run column by column, so x' = -y and y' = x, which takes (1, 2) to (-2, 1).
    const double rot[6] = {0, 1, -1, 0, 0, 0};  // 90 degrees
    TransformedSource<LineSource> r(line, rot, 0, 0);
    EXPECT_EQ(r.type(), TX_RIGID);
    expectSequence(read(r), {{MOVE, -2, 1}, {LINE, -4, 3}, {STOP, 0, 0}});

    // Commands without a vertex pass untouched.
    RectSource rect(0, 0, 1, 1);
    TransformedSource<RectSource> tr(rect, scale, 0, 0);
    const auto v = read(tr);
    EXPECT_EQ(v[4].cmd, CMD_CLOSE);
    // The marker set by read survives; had the matrix been applied to it, x would be 2 * -777 + 10
    // = -1544.
    EXPECT_EQ(v[4].x, -777);
}

TEST(TransformedSource, WorksOverAnAggPathStorage) {
    agg::path_storage p;
    p.move_to(1, 1);
    p.line_to(2, 3);
    agg::trans_affine m(1, 0, 0, 1, -1, -1);
    // The wrapped source may be AGG's own storage, and the matrix a trans_affine instead of six
    // doubles.
    TransformedSource<agg::path_storage> t(p, &m, 0, 0);
    expectSequence(read(t), {{MOVE, 0, 0}, {LINE, 1, 2}, {STOP, 0, 0}});
}
