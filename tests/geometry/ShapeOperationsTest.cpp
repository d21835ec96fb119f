// The Graphics shape operations: degenerate sizes, arc angles, corner radii.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "geometry/GeoFixture.h"

using namespace wyrtest;

namespace {

// Checks the shape calls of Graphics at the edges of their arguments: empty or negative sizes,
// full turns, start and extent angles, and oversized corner radii. Two helpers run a drawing
// callback on a fresh canvas, one counting the changed pixels and the other returning the alpha
// bytes, so that two calls can be compared for identical output. Where the exact shape matters, a
// test reads chosen pixels instead.
constexpr std::uint32_t kBlack = 0xFF000000u;

// Pixels a drawing call changes on a fresh 60 x 60 transparent canvas.
int pixelsDrawnBy(const std::function<void(wyr::Graphics&)>& draw, bool aa = true) {
    Canvas c(60, 60);
    antiAlias(c, aa);
    draw(*c.g());
    return changedPixels(c, 60, 60);
}

// The alpha bytes of a 60 x 60 canvas after a drawing call.
std::vector<unsigned> alphaAfter(const std::function<void(wyr::Graphics&)>& draw, int size = 60) {
    // A new canvas for each call keeps results independent, so two returned vectors are equal only
    // if both drawings gave the same alpha at every pixel.
    Canvas c(size, size);
    antiAlias(c);
    draw(*c.g());
    std::vector<unsigned> a;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) a.push_back(c.pixel(x, y) >> 24);
    return a;
}

}  // namespace

TEST(ShapeOperations, DegenerateSizesDrawNothing) {
    using G = wyr::Graphics;
    // Fills need both sides above zero. Outlines are dropped for a negative side or when both are
    // zero; a single zero side still draws, as the next test shows.
    const std::vector<std::pair<const char*, std::function<void(G&)>>> nothing = {
        {"drawRect w<0", [](G& g) { g.drawRect(10, 10, -1, 5); }},
        {"drawRect h<0", [](G& g) { g.drawRect(10, 10, 5, -1); }},
        {"drawRect 0x0", [](G& g) { g.drawRect(10, 10, 0, 0); }},
        {"fillRect w=0", [](G& g) { g.fillRect(10, 10, 0, 5); }},
        {"fillRect h<0", [](G& g) { g.fillRect(10, 10, 5, -3); }},
        {"drawOval w<0", [](G& g) { g.drawOval(10, 10, -4, 5); }},
        {"drawOval 0x0", [](G& g) { g.drawOval(10, 10, 0, 0); }},
        {"fillOval h=0", [](G& g) { g.fillOval(10, 10, 5, 0); }},
        {"fillArc w=0", [](G& g) { g.fillArc(10, 10, 0, 20, 0, 90); }},
        {"drawArc h<0", [](G& g) { g.drawArc(10, 10, 20, -1, 0, 90); }},
        {"drawRoundRect w<0", [](G& g) { g.drawRoundRect(10, 10, -1, 5, 2, 2); }},
        {"drawRoundRect 0x0", [](G& g) { g.drawRoundRect(10, 10, 0, 0, 2, 2); }},
        {"fillRoundRect w=0", [](G& g) { g.fillRoundRect(10, 10, 0, 5, 2, 2); }},
    };
    for (const auto& [name, draw] : nothing) EXPECT_EQ(pixelsDrawnBy(draw), 0) << name;
}

TEST(ShapeOperations, ZeroWidthOrHeightOutlinesBecomeLines) {
    using G = wyr::Graphics;
    const auto vertical = alphaAfter([](G& g) { g.drawLine(10, 10, 10, 15); });
    const auto horizontal = alphaAfter([](G& g) { g.drawLine(10, 10, 25, 10); });
    // Without this, the comparisons below would also pass if both calls drew nothing.
    ASSERT_GT(std::count_if(vertical.begin(), vertical.end(), [](unsigned a) { return a != 0; }), 0);
    EXPECT_EQ(alphaAfter([](G& g) { g.drawRect(10, 10, 0, 5); }), vertical);
    EXPECT_EQ(alphaAfter([](G& g) { g.drawOval(10, 10, 0, 5); }), vertical);
    // The corner sizes have no effect once a side is zero: the result is the same plain line as
    // for drawRect.
    EXPECT_EQ(alphaAfter([](G& g) { g.drawRoundRect(10, 10, 0, 5, 4, 4); }), vertical);
    EXPECT_EQ(alphaAfter([](G& g) { g.drawRect(10, 10, 15, 0); }), horizontal);
    EXPECT_EQ(alphaAfter([](G& g) { g.drawOval(10, 10, 15, 0); }), horizontal);
    EXPECT_EQ(alphaAfter([](G& g) { g.drawRoundRect(10, 10, 15, 0, 4, 4); }), horizontal);
    // A zero-width arc is still stroked: a vertical stroke.
    EXPECT_GT(pixelsDrawnBy([](G& g) { g.drawArc(30, 10, 0, 10, 0, 180); }), 0);
}

// An extent of 360 or more in either direction gives the whole oval whatever the start angle, with
// no radius lines in the fill and no visible seam in the outline.
TEST(ShapeOperations, FullTurnArcsAreOvals) {
    using G = wyr::Graphics;
    const auto oval = alphaAfter([](G& g) { g.fillOval(5, 8, 40, 30); });
    EXPECT_EQ(alphaAfter([](G& g) { g.fillArc(5, 8, 40, 30, 17, 360); }), oval);
    EXPECT_EQ(alphaAfter([](G& g) { g.fillArc(5, 8, 40, 30, 17, -400); }), oval);
    const auto outline = alphaAfter([](G& g) { g.drawOval(5, 8, 40, 30); });
    EXPECT_EQ(alphaAfter([](G& g) { g.drawArc(5, 8, 40, 30, 45, 360); }), outline);
    EXPECT_EQ(alphaAfter([](G& g) { g.drawArc(5, 8, 40, 30, 45, -1000); }), outline);
}

TEST(ShapeOperations, FillRectCoversExactlyItsPixels) {
    for (bool aa : {false, true}) {
        Canvas c(20, 20);
        antiAlias(c, aa);
        c.g()->fillRect(2, 3, 4, 5);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // The far edges are exclusive: x runs from 2 to 5 and y from 3 to 7, 20 pixels in
                // all. With whole coordinates, anti-aliasing must not add partly covered pixels.
                const bool in = x >= 2 && x < 6 && y >= 3 && y < 8;
                EXPECT_EQ(c.pixel(x, y), in ? kBlack : 0u) << x << "," << y << " aa " << aa;
            }
    }
}

TEST(ShapeOperations, ArcAnglesRunCounterClockwiseOnScreen) {
    struct Case {
        // In degrees. The table has the start turning clockwise on screen and the extent
        // counter-clockwise: start 90 is the bottommost point, and an extent of 90 from there
        // leads up to the rightmost one. 450 reduces to the same start.
        double start, extent;
        bool upperRight, upperLeft, lowerLeft, lowerRight;
    };
    // Quadrant centres of the circle (0, 0, 100, 100), y down.
    const Case cases[] = {
        {0, 90, true, false, false, false},    // rightmost point to topmost point
        {90, 90, false, false, false, true},   // from the bottommost point to the rightmost point
        {0, -90, false, false, false, true},   // a negative extent turns towards +y
        {180, 90, false, false, true, false},  // leftmost point down
        {450, 90, false, false, false, true},  // start reduced modulo a turn
        {0, 270, true, true, true, false},
    };
    for (const Case& k : cases) {
        Canvas c(100, 100);
        antiAlias(c);
        c.g()->fillArc(0, 0, 100, 100, k.start, k.extent);
        // Each sample lies 25 pixels from both axes, about 35 from the centre and so well within
        // the radius of 50; it is fully black exactly when its quadrant is filled.
        EXPECT_EQ(c.pixel(75, 25) == kBlack, k.upperRight) << k.start << " " << k.extent;
        EXPECT_EQ(c.pixel(25, 25) == kBlack, k.upperLeft) << k.start << " " << k.extent;
        EXPECT_EQ(c.pixel(25, 75) == kBlack, k.lowerLeft) << k.start << " " << k.extent;
        EXPECT_EQ(c.pixel(75, 75) == kBlack, k.lowerRight) << k.start << " " << k.extent;
    }
    // The quarter of (0, 90) is bounded by the radius to (100, 50) and the one to (50, 0).
    Canvas c(100, 100);
    antiAlias(c);
    c.g()->fillArc(0, 0, 100, 100, 0, 90);
    // The four samples sit in pairs close to either side of the two radii: rows 48 and 51 around y
    // 50, columns 51 and 48 around x 50.
    EXPECT_EQ(c.pixel(95, 48), kBlack);
    EXPECT_EQ(c.pixel(95, 51), 0u);
    EXPECT_EQ(c.pixel(51, 5), kBlack);
    EXPECT_EQ(c.pixel(48, 5), 0u);
}

TEST(ShapeOperations, RoundRectRadiiLimitedForFillsOnly) {
    using G = wyr::Graphics;
    // Limited to the rectangle: radii (5, 5) make the inscribed circle.
    Canvas c(30, 30);
    antiAlias(c);
    // The corner sizes are full arc widths and heights, so 40 means a radius of 20. The sign of
    // -40 is dropped, and both radii are cut to 5, half the side.
    c.g()->fillRoundRect(10, 10, 10, 10, 40, -40);
    double sum = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) sum += c.pixel(x, y) >> 24;
    EXPECT_NEAR(sum / 255, agg::pi * 25, agg::pi * 25 * 0.03);
    // The inner corner of this pixel, (11, 11), is about 5.7 from the centre (15, 15), beyond the
    // radius of 5, so no part of the pixel is covered.
    EXPECT_EQ(c.pixel(10, 10), 0u);
    EXPECT_EQ(c.pixel(15, 15), kBlack);

    // The outline keeps radii (20, 20): its corner arcs reach beyond the rectangle.
    auto outsideBox = [](const std::function<void(G&)>& draw) {
        Canvas k(60, 60);
        antiAlias(k);
        draw(*k.g());
        // Counts painted pixels outside columns and rows 18 to 32. The rectangle spans 20 to 30,
        // so the margin keeps the pen's own width from being counted.
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if ((x < 18 || x > 32 || y < 18 || y > 32) && k.pixel(x, y) != 0) ++n;
        return n;
    };
    // With a radius of 20 the top left corner arc runs from (20, 40) to (40, 20), well past the
    // right and bottom edges at 30.
    EXPECT_GT(outsideBox([](G& g) { g.drawRoundRect(20, 20, 10, 10, 40, 40); }), 0);
    // Sizes of 10 give radii of 5, which just fit the sides, so the outline stays within the
    // margin.
    EXPECT_EQ(outsideBox([](G& g) { g.drawRoundRect(20, 20, 10, 10, 10, 10); }), 0);
}
