// The shape driver: flags, filling rule, clip box, transforms, curve
// flattening in device space and the hand-over to the stroke pipelines.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/GeoFixture.h"

using namespace wyrtest;

namespace {

// Draws shapes on small canvases, partly through the native entry points and partly on the
// Graphics object itself, and judges the result by reading pixels back. A pixel is 32 bits with
// alpha in the top byte, so most checks shift right by 24 and treat alpha as coverage from 0 to
// 255; a fully covered pixel equals this opaque black. Settings such as the filling rule stay in a
// Graphics between calls, so tests that need a clean start make a new canvas.
constexpr std::uint32_t kBlack = 0xFF000000u;

// A fully covered pixel adds 255, so the sum divided by 255 is the painted area in pixels.
double alphaSum(Canvas& c, int w, int h) {
    double s = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s += c.pixel(x, y) >> 24;
    return s;
}

JPath square(double x1, double y1, double x2, double y2) {
    JPath p;
    p.move(x1, y1).line(x2, y1).line(x2, y2).line(x1, y2).close();
    return p;
}

// Two nested squares wound the same way: the inner one is a hole only under
// the even-odd rule.
JPath nestedSquares() {
    JPath p = square(10, 10, 50, 50);
    JPath inner = square(20, 20, 40, 40);
    p.types.insert(p.types.end(), inner.types.begin(), inner.types.end());
    p.coords.insert(p.coords.end(), inner.coords.begin(), inner.coords.end());
    return p;
}

void fillPentagram(Canvas& c) {
    // Its centre is wound twice.
    std::vector<jint> xs, ys;
    // Each step turns by 4/5 of pi, or 144 degrees, which joins every second corner of a pentagon
    // into a star. The points start at the top with (30, 5), and the next rounds to (45, 50).
    for (int i = 0; i < 5; ++i) {
        const double a = -agg::pi / 2 + i * 4 * agg::pi / 5;
        xs.push_back(jint(std::lround(30 + 25 * std::cos(a))));
        ys.push_back(jint(std::lround(30 + 25 * std::sin(a))));
    }
    WYR(fillPolygon)(c.env(), nullptr, c.graphics, 5, c.jni.ints(xs), c.jni.ints(ys));
}

}  // namespace

// Flag 1 fills, and 3 gives the same pixels as 1, so the fill wins when both low bits are set.
// Flags 0 and 4 draw nothing.
TEST(ShapeDriver, DrawPathFlagsChooseFillOverStroke) {
    Canvas filled(60, 60), both(60, 60), none(60, 60), reserved(60, 60);
    drawPath(filled, square(10, 10, 50, 50), true, 1);
    drawPath(both, square(10, 10, 50, 50), true, 3);
    drawPath(none, square(10, 10, 50, 50), true, 0);
    drawPath(reserved, square(10, 10, 50, 50), true, 4);
    // The edges lie on whole pixel borders, so the square from 10 to 50 changes exactly 40 by 40
    // pixels.
    EXPECT_EQ(changedPixels(filled, 60, 60), 40 * 40);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(both.pixel(x, y), filled.pixel(x, y));
    EXPECT_EQ(changedPixels(none, 60, 60), 0);
    EXPECT_EQ(changedPixels(reserved, 60, 60), 0);
    EXPECT_TRUE(filled.jni.balanced());
}

TEST(ShapeDriver, FillRuleOfTheLastPathStaysForLaterShapes) {
    Canvas c(60, 60);
    fillPentagram(c);
    EXPECT_EQ(c.pixel(30, 30), kBlack);  // non-zero at first

    Canvas e(60, 60);
    drawPath(e, nestedSquares(), false, 1);
    EXPECT_EQ(e.pixel(30, 30), 0u);  // the hole
    EXPECT_EQ(e.pixel(15, 15), kBlack);
    EXPECT_EQ(e.g()->state().fillRule, wyr::FILL_EVEN_ODD);
    Canvas e2(60, 60);
    // Drawn only for its side effect: the tiny square at the origin leaves even-odd set and stays
    // clear of the centre pixel checked below.
    drawPath(e2, square(0, 0, 1, 1), false, 1);
    fillPentagram(e2);
    EXPECT_EQ(e2.pixel(30, 30), 0u) << "even-odd carried over to fillPolygon";

    // A stroked path sets non-zero again.
    drawPath(e2, square(0, 0, 1, 1), false, 2);
    // The path was passed with false, which gives even-odd for a fill; a stroke sets non-zero all
    // the same.
    EXPECT_EQ(e2.g()->state().fillRule, wyr::FILL_NON_ZERO);
    fillPentagram(e2);
    EXPECT_EQ(e2.pixel(30, 30), kBlack);

    // A clone keeps the rule.
    Canvas k(60, 60);
    drawPath(k, square(0, 0, 1, 1), false, 1);
    const jint clone = WYR(cloneGraphics)(k.env(), nullptr, k.graphics);
    EXPECT_EQ(wyr::graphicsFrom(clone)->state().fillRule, wyr::FILL_EVEN_ODD);
    WYR(deleteGraphics)(k.env(), nullptr, clone);
}

TEST(ShapeDriver, EmptyClipBoxDrawsNothing) {
    Canvas c(100, 100);
    // The arguments are two corners, not a corner and a size: left and right are both 50, so the
    // box has no width although its height is 30.
    c.g()->setClipRect(50, 50, 50, 80);
    c.g()->fillRect(0, 0, 100, 100);
    c.g()->drawLine(0, 60, 100, 60);
    c.g()->fillOval(0, 0, 100, 100);
    EXPECT_EQ(changedPixels(c, 100, 100), 0);
}

TEST(ShapeDriver, AntiAliasedCircleCoversItsArea) {
    Canvas c(100, 100);
    antiAlias(c);
    c.g()->fillOval(10, 10, 80, 80);
    // About 1,281,770 for a radius of 40; half a percent leaves room for flattening and for
    // rounding of the edge pixels.
    const double expected = agg::pi * 40 * 40 * 255;
    EXPECT_NEAR(alphaSum(c, 100, 100), expected, expected * 0.005);
    // Symmetric about both axes through the centre.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            // The circle spans 10 to 90 with its centre at 50, so pixel x, covering x to x + 1,
            // mirrors to 99 - x. One alpha step of rounding is allowed.
            ASSERT_NEAR(double(c.pixel(x, y) >> 24), double(c.pixel(99 - x, y) >> 24), 1) << x << "," << y;
            ASSERT_NEAR(double(c.pixel(x, y) >> 24), double(c.pixel(x, 99 - y) >> 24), 1) << x << "," << y;
        }
}

TEST(ShapeDriver, AliasedEdgesAreAllOrNothing) {
    Canvas aliased(100, 100), smooth(100, 100);
    antiAlias(aliased, false);
    antiAlias(smooth, true);
    // The fractional origin makes edges cut through pixels, so smooth drawing must give many
    // partial alphas while aliased drawing may give none.
    aliased.g()->fillOval(10.3, 10.7, 80, 77);
    smooth.g()->fillOval(10.3, 10.7, 80, 77);
    int partialAliased = 0, partialSmooth = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const unsigned a = aliased.pixel(x, y) >> 24, s = smooth.pixel(x, y) >> 24;
            partialAliased += a != 0 && a != 255;
            partialSmooth += s != 0 && s != 255;
        }
    EXPECT_EQ(partialAliased, 0);
    EXPECT_GT(partialSmooth, 100);
}

TEST(ShapeDriver, CurvesAreFlattenedAfterTheTransform) {
    Canvas big(100, 100), scaled(100, 100);
    antiAlias(big);
    antiAlias(scaled);
    big.g()->fillOval(10, 10, 80, 80);
    // The matrix turns the 0.8 wide oval into the 80 wide one above. Flattened before scaling, so
    // small an oval would get few segments, and its corners would show once enlarged.
    setTransform(scaled, {100, 0, 0, 100, 0, 0});
    scaled.g()->fillOval(0.1, 0.1, 0.8, 0.8);
    int worst = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            worst = std::max(worst, std::abs(int(big.pixel(x, y) >> 24) - int(scaled.pixel(x, y) >> 24)));
    EXPECT_LE(worst, 2);
}

TEST(ShapeDriver, TranslationsAndStrokeControlAreExactForFills) {
    Canvas plain(60, 60), moved(60, 60), controlled(60, 60);
    for (Canvas* c : {&plain, &moved, &controlled}) antiAlias(*c);
    plain.g()->fillOval(12.5, 7.25, 30, 20);
    // The last two values are the translation: 10 + 2.5 = 12.5 and 10 - 2.75 = 7.25, the origin of
    // the plain oval. These fractions are exact in binary, so the pixels can be compared without
    // tolerance.
    setTransform(moved, {1, 0, 0, 1, 2.5, -2.75});
    moved.g()->fillOval(10, 10, 30, 20);
    WYR(setHint)(controlled.env(), nullptr, controlled.graphics, wyr::HINT_STROKE_CONTROL, 3);
    controlled.g()->fillOval(12.5, 7.25, 30, 20);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(moved.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(controlled.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
        }
}

TEST(ShapeDriver, GraphicsWithoutImageDrawsNothing) {
    Canvas c(20, 20);
    const jint g = WYR(createGraphics)(c.env(), nullptr, c.image);
    WYR(deleteNativeImage)(c.env(), nullptr, c.image);
    // The image behind this handle is already deleted, so the canvas must not go on naming it. g
    // is a second Graphics and is deleted by hand at the end.
    c.image = 0;
    // The buffer is still held by the canvas; the Graphics's image is gone.
    wyr::graphicsFrom(g)->fillRect(0, 0, 20, 20);
    wyr::graphicsFrom(g)->drawLine(0, 5, 20, 5);
    EXPECT_EQ(changedPixels(c, 20, 20), 0);
    WYR(deleteGraphics)(c.env(), nullptr, g);
}

// The stroke branch: which space the pen lives in and where stroke control
// moves the line. Coverage per row of a horizontal line across the canvas.
namespace {
std::vector<unsigned> rowsOfLine(const std::vector<double>& m, int hints, int control, double y = 10) {
    Canvas c(100, 40);
    antiAlias(c);
    setTransform(c, m);
    if (hints) WYR(setHint)(c.env(), nullptr, c.graphics, hints, 1);
    WYR(setHint)(c.env(), nullptr, c.graphics, wyr::HINT_STROKE_CONTROL, control);
    c.g()->drawLine(0, y, 50, y);
    std::vector<unsigned> rows;
    // Column 20 lies well inside the line, away from both ends, so the caps do not affect the
    // coverage read here.
    for (int r = 0; r < 40; ++r) rows.push_back(c.pixel(20, r) >> 24);
    return rows;
}
}  // namespace

TEST(ShapeDriver, StrokeControlShiftsTheLineByHalfAPixel) {
    auto rows = rowsOfLine({1, 0, 0, 1, 0, 0}, 0, 0);
    // A pen of width 1 centred on y 10 covers 9.5 to 10.5, half of row 9 and half of row 10. Moved
    // down by half a pixel it covers 10 to 11, which is row 10 alone.
    EXPECT_NEAR(rows[9], 128, 2);
    EXPECT_NEAR(rows[10], 128, 2);
    EXPECT_EQ(rows[8], 0u);
    EXPECT_EQ(rows[11], 0u);
    for (int control : {2, 3}) {
        rows = rowsOfLine({1, 0, 0, 1, 0, 0}, 0, control);
        EXPECT_EQ(rows[9], 0u) << control;
        EXPECT_EQ(rows[10], 255u) << control;
        EXPECT_EQ(rows[11], 0u) << control;
    }
}

TEST(ShapeDriver, GeneralTransformsScaleThePenUnlessDevicePen) {
    // Scale 2: the line lies at device y 20, the pen is 2 pixels wide.
    auto rows = rowsOfLine({2, 0, 0, 2, 0, 0}, 0, 0);
    EXPECT_EQ(rows[18], 0u);
    EXPECT_EQ(rows[19], 255u);
    EXPECT_EQ(rows[20], 255u);
    EXPECT_EQ(rows[21], 0u);
    // With the device pen the line still moves to y 20 but its width stays 1, so it covers 19.5 to
    // 20.5 and leaves rows 19 and 20 half covered.
    rows = rowsOfLine({2, 0, 0, 2, 0, 0}, wyr::HINT_DEVICE_PEN, 0);
    EXPECT_NEAR(rows[19], 128, 2);
    EXPECT_NEAR(rows[20], 128, 2);
    EXPECT_EQ(rows[21], 0u);
}
