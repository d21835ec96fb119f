// Solid fills through a clip path: the shape's coverage intersected with the
// clip's, hard clip edges unless the soft-clip hint is on, curves flattened,
// the clip's own filling rule.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <agg_bezier_arc.h>
#include <agg_path_storage.h>

#include "paint/PaintFixture.h"

namespace wyrtest {
namespace {

using namespace wyr;

// Installs a clip path in the state as setClipPath leaves it, so that these
// tests exercise the paint alone.
void clipToPath(Graphics& g, agg::path_storage& path, ClipBox box, bool curves = false, int rule = FILL_NON_ZERO) {
    GraphicsState& s = g.state();
    s.clipPath.remove_all();
    s.clipPath.concat_path(path);
    s.clipBox = box;
    s.flags &= ~(CLIP_RECT | CLIP_CURVES);
    if (curves) s.flags |= CLIP_CURVES;
    s.clipFillRule = rule;
}

agg::path_storage triangle() {
    agg::path_storage t;
    t.move_to(10, 10);
    t.line_to(50, 10);
    t.line_to(10, 50);
    t.close_polygon();
    return t;
}

// A canvas with an opaque white fill over the whole image through the
// triangular clip; the triangle's slanted edge crosses the pixels with
// x + y = 59 in half.
struct TriangleClip : PaintCanvas {
    TriangleClip(bool softEdges, bool antiAlias) : PaintCanvas(60, 60, 0, antiAlias) {
        WYR(setHint)(env(), nullptr, graphics, HINT_CLIP_ANTIALIAS, softEdges ? 1 : 0);
        agg::path_storage t = triangle();
        clipToPath(*g(), t, ClipBox{10, 10, 50, 50});
        paint(0xFFFFFFFF);
        rect(0, 0, 60, 60);
    }
    unsigned alpha(int x, int y) { return Bgra(pixel(x, y)).a; }
};

TEST(ClipPathFill, HardClipEdgesLeavePartlyCoveredPixelsUntouched) {
    TriangleClip c(false, true);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 10 && y >= 10 && x + y <= 58;
            ASSERT_EQ(c.alpha(x, y), inside ? 255u : 0u) << x << "," << y;
        }
    EXPECT_TRUE(c.jni.balanced());
}

TEST(ClipPathFill, SoftClipEdgesPaintWithTheClipsPartialCoverage) {
    TriangleClip c(true, true);
    for (int x = 10; x <= 49; ++x) {
        const unsigned a = c.alpha(x, 59 - x);
        EXPECT_NEAR(double(a), 128.0, 2.0) << x;
    }
    EXPECT_EQ(c.alpha(20, 20), 255u);
    EXPECT_EQ(c.alpha(30, 30), 0u);
    EXPECT_EQ(c.alpha(5, 20), 0u);
}

TEST(ClipPathFill, ShapeAndClipCoveragesMultiply) {
    PaintCanvas c(60, 60);
    WYR(setHint)(c.env(), nullptr, c.graphics, HINT_CLIP_ANTIALIAS, 1);
    agg::path_storage t = triangle();
    clipToPath(*c.g(), t, ClipBox{10, 10, 50, 50});
    c.paint(0xFFFFFFFF);
    c.rect(0, 0, 60, 20.5);  // its bottom edge half-covers row 20
    EXPECT_EQ(Bgra(c.pixel(15, 19)).a, 255u);
    EXPECT_NEAR(double(Bgra(c.pixel(15, 20)).a), 128.0, 1.0);
    // Half of the shape's row times half of the clip's pixel.
    EXPECT_NEAR(double(Bgra(c.pixel(39, 20)).a), 64.0, 2.0);
    EXPECT_EQ(Bgra(c.pixel(15, 21)).a, 0u);
}

TEST(ClipPathFill, AliasedClipPaintsEveryPixelBothTouch) {
    TriangleClip c(false, false);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool touched = x >= 10 && y >= 10 && x <= 49 && y <= 49 && x + y <= 59;
            ASSERT_EQ(c.alpha(x, y), touched ? 255u : 0u) << x << "," << y;
        }
}

TEST(ClipPathFill, CurvedClipPathsAreFlattened) {
    PaintCanvas c(60, 60);
    agg::bezier_arc arc(30, 30, 20, 20, 0, 2 * M_PI);
    agg::path_storage circle;
    circle.concat_path(arc);
    circle.close_polygon();
    clipToPath(*c.g(), circle, ClipBox{10, 10, 50, 50}, true);
    c.paint(0xFFFFFFFF);
    c.rect(0, 0, 60, 60);
    EXPECT_EQ(Bgra(c.pixel(30, 30)).a, 255u);
    // Inside the arc's control polygon but not inside the circle.
    EXPECT_EQ(Bgra(c.pixel(44, 44)).a, 0u);
    EXPECT_EQ(Bgra(c.pixel(45, 45)).a, 0u);
    EXPECT_EQ(Bgra(c.pixel(43, 43)).a, 255u);
}

TEST(ClipPathFill, TheClipKeepsItsOwnFillingRule) {
    // Two nested squares wound the same way: non-zero fills the inner one,
    // even-odd leaves it as a hole, whatever rule the shapes are filled with.
    agg::path_storage squares;
    for (double inset : {0.0, 10.0}) {
        squares.move_to(10 + inset, 10 + inset);
        squares.line_to(50 - inset, 10 + inset);
        squares.line_to(50 - inset, 50 - inset);
        squares.line_to(10 + inset, 50 - inset);
        squares.close_polygon();
    }
    for (int clipRule : {FILL_NON_ZERO, FILL_EVEN_ODD}) {
        PaintCanvas c(60, 60);
        clipToPath(*c.g(), squares, ClipBox{10, 10, 50, 50}, false, clipRule);
        c.g()->state().fillRule = clipRule == FILL_NON_ZERO ? FILL_EVEN_ODD : FILL_NON_ZERO;
        c.paint(0xFFFFFFFF);
        c.rect(0, 0, 60, 60);
        EXPECT_EQ(Bgra(c.pixel(15, 15)).a, 255u);
        EXPECT_EQ(Bgra(c.pixel(30, 30)).a, clipRule == FILL_NON_ZERO ? 255u : 0u);
    }
}

TEST(ClipPathFill, AClipPathWithinAnEmptyBoxLetsNothingThrough) {
    PaintCanvas c(20, 20);
    agg::path_storage none;
    clipToPath(*c.g(), none, ClipBox{0, 0, 20, 20});
    c.rect(0, 0, 20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(c.pixel(x, y), 0u);
}

}  // namespace
}  // namespace wyrtest

namespace wyrtest {
namespace {
// The clip is rasterized only within the shape's bounds: a small shape must see
// exactly the clip coverage a shape over the whole image sees there, soft or
// hard edges, anti-aliased or aliased, also for shapes with fractional edges.
TEST(ClipPathFill, ClipCoverageDoesNotDependOnTheShapesExtent) {
    for (bool soft : {false, true})
        for (bool aa : {true, false}) {
            auto clipped = [&](double x1, double y1, double x2, double y2) {
                auto c = std::make_unique<PaintCanvas>(60, 60, 0, aa);
                WYR(setHint)(c->env(), nullptr, c->graphics, HINT_CLIP_ANTIALIAS, soft ? 1 : 0);
                agg::path_storage t = triangle();
                clipToPath(*c->g(), t, ClipBox{10, 10, 50, 50});
                c->paint(0xFFFFFFFF);
                c->rect(x1, y1, x2, y2);
                return c;
            };
            auto whole = clipped(0, 0, 60, 60);
            auto part = clipped(24.0, 20.0, 40.0, 36.0);  // straddles the slanted edge
            for (int y = 20; y < 36; ++y)
                for (int x = 24; x < 40; ++x)
                    ASSERT_EQ(part->pixel(x, y), whole->pixel(x, y)) << x << "," << y << " soft " << soft << " aa " << aa;
        }
}
}  // namespace
}  // namespace wyrtest
