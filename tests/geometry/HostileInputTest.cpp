// NaN, infinite and huge coordinates, singular transforms and very long
// paths: every call ends promptly and draws the sound result.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include <agg_path_storage.h>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/RasterizeAndPaint.h"

using namespace wyrtest;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 1.7e308 lies just under the largest double, so merely doubling it gives infinity; 1e300 survives
// sums but overflows when squared.
const double kHostile[] = {kNaN, kInf, -kInf, 1e30, -1e30, 1e300, -1e300, 1.7e308, -1.7e308};

using Draw = std::function<void(wyr::Graphics&, double)>;

// Every shape family with one hostile number in each argument position.
const std::vector<std::pair<const char*, Draw>>& families() {
    using G = wyr::Graphics;
    // Built on the first call and handed out by reference afterwards. Most entries draw twice so
    // that the number reaches different arguments; fillArc, for one, gets it first as width and
    // height, then as both angles.
    static const std::vector<std::pair<const char*, Draw>> f = {
        {"drawLine", [](G& g, double v) { g.drawLine(v, 10, 50, v); g.drawLine(10, 10, v, 50); }},
        {"drawRect", [](G& g, double v) { g.drawRect(v, 10, 30, v); g.drawRect(10, 10, v, 30); }},
        {"fillRect", [](G& g, double v) { g.fillRect(v, v, 30, 30); g.fillRect(10, 10, v, v); }},
        {"drawOval", [](G& g, double v) { g.drawOval(v, 10, 30, 30); g.drawOval(10, 10, v, v); }},
        {"fillOval", [](G& g, double v) { g.fillOval(10, v, 30, 30); g.fillOval(-v, -v, v, v); }},
        {"fillArc", [](G& g, double v) { g.fillArc(10, 10, v, v, 0, 90); g.fillArc(10, 10, 30, 30, v, v); }},
        {"drawArc", [](G& g, double v) { g.drawArc(v, v, 30, 30, 0, 90); g.drawArc(10, 10, 30, 30, 45, v); }},
        {"fillRoundRect",
         [](G& g, double v) { g.fillRoundRect(10, 10, 30, 30, v, v); g.fillRoundRect(v, 0, v, 30, 5, 5); }},
        {"drawRoundRect",
         [](G& g, double v) { g.drawRoundRect(10, 10, 30, 30, v, v); g.drawRoundRect(-v, -v, v, v, v, 1); }},
        {"path", [](G& g, double v) {
             JPath p;
             p.move(10, 10).cubic(v, 10, v, 50, 10, 50).quad(v, -v, 30, 30).line(v, 0).close();
             // The source is given pointers into p's vectors, so p stays alive and unchanged until
             // both draws are done.
             wyr::PathSource s = p.source();
             g.drawShape(s, wyr::SHAPE_FILL);
             g.drawShape(s, wyr::SHAPE_STROKE);
         }},
    };
    return f;
}

}  // namespace

// There is no pixel check here: the test passes when every call returns. Ten families, nine
// numbers, two antialiasing settings and four transforms make 720 runs.
TEST(HostileInput, EveryShapeFamilyEndsWithHostileCoordinates) {
    for (const auto& [name, draw] : families()) {
        for (double v : kHostile) {
            for (bool aa : {false, true}) {
                Canvas c(60, 60);
                antiAlias(c, aa);
                draw(*c.g(), v);
                // Under a scale, a rotation and a shear too.
                setTransform(c, {3, 0, 0, 3, 0, 0});
                // Tripling takes 1.7e308 past the largest double, so arguments that were finite
                // become infinite inside the transform.
                draw(*c.g(), v);
                setTransform(c, {0, 1, -1, 0, 60, 0});
                draw(*c.g(), v);
                setTransform(c, {1, 0.5, 0.25, 1, 0, 0});
                draw(*c.g(), v);
                SUCCEED() << name;
            }
        }
    }
}

TEST(HostileInput, NonFiniteShapesDrawNothing) {
    for (double v : {kNaN, kInf, -kInf}) {
        Canvas c(60, 60);
        antiAlias(c);
        c.g()->fillRect(v, 10, 30, 30);
        c.g()->fillRect(10, 10, 30, v);
        c.g()->fillOval(10, 10, v, 30);
        c.g()->drawLine(10, 10, v, 50);
        JPath p;
        // Two of the three points are finite, yet the whole path is dropped; nothing is drawn from
        // the good part.
        p.move(10, 10).line(50, 10).line(v, 50).close();
        drawPath(c, p, true, 1);
        // One count after all five shapes is enough, because a pixel painted by any of them would
        // stay changed.
        EXPECT_EQ(changedPixels(c, 60, 60), 0) << v;
    }
}

TEST(HostileInput, HugeFiniteShapesDrawTheirVisiblePart) {
    // 8e307 is chosen so that the width 2 * big = 1.6e308 is still finite and -big + 2 * big comes
    // back to big.
    for (double big : {1e10, 1e30, 1e300, 8e307}) {
        for (bool aa : {false, true}) {
            Canvas c(40, 30);
            antiAlias(c, aa);
            // The far edges lie at -big and big, so the canvas is a tiny patch well inside the
            // rectangle.
            c.g()->fillRect(-big, -big, 2 * big, 2 * big);
            EXPECT_EQ(changedPixels(c, 40, 30), 40 * 30) << "rect " << big;

            Canvas o(40, 30);
            antiAlias(o, aa);
            o.g()->fillOval(-big, -big, 2 * big, 2 * big);  // the image is deep inside
            EXPECT_EQ(changedPixels(o, 40, 30), 40 * 30) << "oval " << big;

            Canvas a(40, 30);
            antiAlias(a, aa);
            // The circle is centred on (0, 0), the canvas corner, so one quarter holds the whole
            // image and the others hold none of it.
            a.g()->fillArc(-big, -big, 2 * big, 2 * big, 0, -90);  // the quarter with x > 0, y > 0
            EXPECT_EQ(changedPixels(a, 40, 30), 40 * 30) << "arc " << big;
            Canvas b(40, 30);
            antiAlias(b, aa);
            b.g()->fillArc(-big, -big, 2 * big, 2 * big, 90, -90);  // x < 0, y > 0: beside the image
            EXPECT_EQ(changedPixels(b, 40, 30), 0) << "other arc " << big;

            Canvas l(40, 30);
            antiAlias(l, aa);
            l.g()->drawLine(-big, 15, big, 15);
            // The pen covers y from 14.5 to 15.5, half of row 14 and half of row 15. With
            // antialiasing each row gets alpha 128; without it both are painted in full. Rows 13
            // and 16 must stay empty.
            EXPECT_EQ(l.pixel(0, 14) >> 24, aa ? 128u : 255u) << "line " << big;
            EXPECT_EQ(l.pixel(39, 15) >> 24, aa ? 128u : 255u) << "line " << big;
            EXPECT_EQ(l.pixel(20, 13), 0u) << "line " << big;
            EXPECT_EQ(l.pixel(20, 16), 0u) << "line " << big;
        }
    }
}

TEST(HostileInput, CubicWithControlPointsNear1e300FillsTheVisibleBulge) {
    // From (10, 10) out to x ~ 0.75e300 and back to (10, 90): inside the
    // image it is the band 10 < y < 90 right of x = 10.
    Canvas c(100, 100);
    antiAlias(c);
    JPath p;
    // The closing side runs back up x = 10, which gives the band its left edge.
    p.move(10, 10).cubic(1e300, 10, 1e300, 90, 10, 90).close();
    drawPath(c, p, true, 1);
    EXPECT_EQ(c.pixel(50, 50), kBlack);
    // Near its start the curve's x grows as 3e300 * t, so x = 99 is reached at t of about 3e-299.
    // By then y has not measurably moved from 10, nor from 90 at the other end, and rows 11 and 88
    // are fully inside.
    EXPECT_EQ(c.pixel(99, 11), kBlack);
    EXPECT_EQ(c.pixel(99, 88), kBlack);
    EXPECT_EQ(c.pixel(5, 50), 0u);
    EXPECT_EQ(c.pixel(50, 5), 0u);
    EXPECT_EQ(c.pixel(50, 95), 0u);
    // Stroked, the same curve ends too.
    drawPath(c, p, true, 2);
}

TEST(HostileInput, SingularAndNonFiniteTransformsDrawNothing) {
    // {1, 2, 2, 4} has determinant 1 * 4 - 2 * 2 = 0 and flattens the plane onto a line. The 1e300
    // scale has finite entries, but its determinant overflows to infinity, and it would put the
    // shapes at 1e301, far off the canvas.
    const std::vector<std::vector<double>> matrices = {
        {0, 0, 0, 0, 0, 0}, {1, 2, 2, 4, 0, 0}, {kNaN, 0, 0, 1, 0, 0}, {1, 0, 0, 1, kInf, 0}, {1e300, 0, 0, 1e300, 0, 0},
    };
    // Fills and strokes are both tried, since a pen could still leave a visible line where the
    // filled area has collapsed to nothing.
    for (const auto& m : matrices) {
        Canvas c(60, 60);
        antiAlias(c);
        setTransform(c, m);
        c.g()->fillRect(10, 10, 30, 30);
        c.g()->fillOval(10, 10, 30, 30);
        c.g()->drawRect(10, 10, 30, 30);
        c.g()->drawArc(10, 10, 30, 30, 0, 270);
        c.g()->fillRoundRect(10, 10, 30, 30, 8, 8);
        c.g()->drawRoundRect(10, 10, 30, 30, 8, 8);
        EXPECT_EQ(changedPixels(c, 60, 60), 0) << m[0] << " " << m[1] << " " << m[2] << " " << m[3];
    }
}

TEST(HostileInput, MillionsOfSegmentsStayBounded) {
    Canvas c(200, 100);
    antiAlias(c);
    // A zigzag of two million segments between y = 50 and y = 50.5 (within
    // AGG's cell cap: steeper zigzags exceed it and AGG drops cells).
    JPath p;
    p.move(0, 50);
    // Each segment moves 0.0001 to the right, so some ten thousand of them fall into every pixel
    // column.
    for (int i = 0; i < 2000000; ++i) p.line(200.0 * i / 2000000, i % 2 ? 50 : 50.5);
    // Leads the outline round the bottom of the canvas, so the fill is the area below the zigzag.
    // That is why row 90 is painted and row 10 is not.
    p.line(200, 100).line(0, 100).close();
    drawPath(c, p, true, 1);
    EXPECT_EQ(c.pixel(100, 90), kBlack);
    EXPECT_EQ(c.pixel(100, 10), 0u);
    // The same far outside, where everything clamps to one corner.
    JPath far;
    far.move(-1e20, -1e20);
    // Doubles near 1e20 are 16384 apart, so the 0 or 1 added to y is lost and long runs of
    // neighbouring points are identical. The fill and the stroke both have to cope with these
    // zero-length segments.
    for (int i = 0; i < 2000000; ++i) far.line(-1e20 - i, -1e20 + (i % 2));
    far.close();
    Canvas d(200, 100);
    drawPath(d, far, true, 1);
    drawPath(d, far, true, 2);
    EXPECT_EQ(changedPixels(d, 200, 100), 0);
}

TEST(HostileInput, HostileClipPathsEnd) {
    for (double v : kHostile) {
        Canvas c(60, 60);
        antiAlias(c);
        JPath p;
        p.move(10, 10).cubic(v, 10, v, 50, 10, 50).line(v, -v).close();
        setClipPath(c, p);
        c.g()->fillRect(0, 0, 60, 60);
        EXPECT_TRUE(c.jni.balanced());
        // A clip path with a non-finite point lets nothing through, as opposed to being ignored.
        // For the huge finite numbers the test asks only that the calls end.
        if (std::isnan(v) || std::isinf(v)) {
            EXPECT_EQ(changedPixels(c, 60, 60), 0) << v;
        }
    }
    // A huge square clip is the whole image.
    Canvas w(60, 60);
    JPath sq;
    sq.move(-1e300, -1e300).line(1e300, -1e300).line(1e300, 1e300).line(-1e300, 1e300).close();
    setClipPath(w, sq);
    w.g()->fillRect(0, 0, 60, 60);
    EXPECT_EQ(changedPixels(w, 60, 60), 60 * 60);
}

// The guard's clamping leaves the coverage inside the clip box exactly as
// AGG computes it for the unclamped outline.
TEST(BoundedSource, ClampingKeepsTheCoverageInsideTheBox) {
    // A fixed seed, so a failing trial can be repeated.
    std::mt19937 rng(12345);
    // The range reaches 400 or more beyond the 100 x 80 clip box on every side, so many vertices
    // need clamping and many edges cross the box.
    std::uniform_real_distribution<double> coord(-400, 500);
    wyr::Rasterizer raw, guarded;
    for (int trial = 0; trial < 300; ++trial) {
        agg::path_storage path;
        // Three to eight points, and the sides may cross, which makes the fill rule matter.
        const int n = 3 + trial % 6;
        path.move_to(coord(rng), coord(rng));
        for (int i = 1; i < n; ++i) path.line_to(coord(rng), coord(rng));
        if (trial % 2) path.close_polygon();
        if (trial % 3 == 0) {  // a second contour
            path.move_to(coord(rng), coord(rng));
            path.line_to(coord(rng), coord(rng));
            path.line_to(coord(rng), coord(rng));
        }
        const bool evenOdd = trial % 4 == 1;
        // Both rasterizers get the same clip box and fill rule, so any difference in coverage
        // comes from the guard.
        for (wyr::Rasterizer* r : {&raw, &guarded}) {
            r->clip_box(0, 0, 100, 80);
            r->filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
        }
        raw.add_path(path);
        // The guard box is one pixel larger than the clip box on each side. Vertices are moved
        // onto its border, so the edges this creates run outside the area that is compared.
        wyr::BoundedSource<agg::path_storage> b(path, wyr::GuardBox{-1, -1, 101, 81}, wyr::GUARD_FILL);
        guarded.add_path(b);
        ASSERT_FALSE(b.poisoned());
        const RasterCoverage a = sweep(raw, 100, 80), g = sweep(guarded, 100, 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_NEAR(double(a.at(x, y)), double(g.at(x, y)), 1) << "trial " << trial << " at " << x << "," << y;
        // Everything the guard hands on lies in its box.
        b.rewind(0);
        double x, y;
        for (unsigned cmd; !agg::is_stop(cmd = b.vertex(&x, &y));) {
            // End-of-polygon commands carry no position, so there is nothing to check for them.
            if (!agg::is_vertex(cmd)) continue;
            ASSERT_TRUE(x >= -1 && x <= 101 && y >= -1 && y <= 81) << x << "," << y;
        }
    }
}

TEST(BoundedSource, CurvesOutsideBecomeLinesAndInsideStayCurves) {
    agg::path_storage p;
    p.move_to(10, 10);
    // Two control points lie exactly on the border y = 0; that still counts as inside.
    p.curve4(20, 0, 30, 0, 40, 10);           // inside: handed on as it is
    p.curve4(1e300, 10, 1e300, 50, 40, 50);   // crossing: halved
    p.curve3(-1e6, -1e6, -2e6, 40);           // outside: its control polygon, clamped
    wyr::BoundedSource<agg::path_storage> b(p, wyr::GuardBox{0, 0, 100, 100}, wyr::GUARD_FILL | wyr::GUARD_CURVES);
    b.rewind(0);
    double x, y;
    std::vector<unsigned> cmds;
    for (unsigned cmd; !agg::is_stop(cmd = b.vertex(&x, &y));) {
        cmds.push_back(cmd);
        if (agg::is_vertex(cmd)) {
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
            // Vertices may lie up to 25 beyond the 0 to 100 guard box, a quarter of its size, but
            // no further.
            ASSERT_TRUE(x >= -25 && x <= 125 && y >= -25 && y <= 125) << x << "," << y;
        }
    }
    ASSERT_GE(cmds.size(), 4u);
    EXPECT_EQ(cmds[0], unsigned(agg::path_cmd_move_to));
    // A cubic is handed on as three vertices with the same command: two control points and the end
    // point. These three are the first curve, unsplit.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(cmds[i], unsigned(agg::path_cmd_curve4));
    // Halving the crossing curve must stop after a bounded number of pieces, although its control
    // points lie at 1e300.
    EXPECT_LT(cmds.size(), 20000u);
}

// A single NaN in the third of four points is enough to drop the shape.
TEST(BoundedSource, NonFiniteVertexPoisonsAndRasterizeAndPaintDropsTheShape) {
    Canvas c(40, 40);
    agg::path_storage p;
    p.move_to(0, 0);
    p.line_to(40, 0);
    p.line_to(40, kNaN);
    p.line_to(0, 40);
    wyr::rasterizeAndPaint(*c.g(), p);
    EXPECT_EQ(changedPixels(c, 40, 40), 0);
    // The rasterizer must be left empty as well: cells from the points read before the NaN must
    // not survive.
    EXPECT_EQ(lastCoverage(*c.g(), 40, 40).count(), 0);
}

TEST(WideBuffer, ShapesBeyondSixteenBitsLandWhereTheyAre) {
    // Wider than 32767, the largest signed 16-bit number, so a coordinate cut to 16 bits would
    // land somewhere else.
    const int w = 40000;
    for (bool aa : {false, true}) {
        Canvas c(w, 4);
        antiAlias(c, aa);
        c.g()->fillRect(39990, 0, 5, 2);
        c.g()->fillOval(39000, 0, 4, 4);
        for (int x = 39985; x < 40000; ++x) EXPECT_EQ(c.pixel(x, 0) == kBlack, x >= 39990 && x < 39995) << x;
        // 39990 - 32768 = 7222 is where the rectangle would start if the top bit of a 16-bit x
        // were lost.
        EXPECT_EQ(c.pixel(39990 - 32768, 0), 0u);
        EXPECT_EQ(c.pixel(39990 - 65536 + 65536 / 2, 0), 0u);
        EXPECT_NE(c.pixel(39002, 2), 0u);
        int painted = 0;
        for (int x = 0; x < w; ++x) painted += c.pixel(x, 1) != 0;
        // Row 1 crosses both shapes: exactly 5 pixels of the rectangle and at most 4 of the oval.
        // Two is the least accepted for the oval, since its curved ends may leave pixels out.
        EXPECT_LE(painted, 5 + 4);
        EXPECT_GE(painted, 5 + 2);
        const RasterCoverage cov = lastCoverage(*c.g(), w, 4);
        // Read as a signed 16-bit number, 39000 would be -26536; a cell reported there would be
        // counted as outside.
        EXPECT_EQ(cov.outside, 0);
    }
}
