// Rectangles filled straight into row spans give the same bytes as the same
// rectangle through the rasterizer, over rectangles with whole and fractional
// edges, transforms that keep them axis-aligned, clips, rules, extra alpha,
// filling rules and both anti-aliasing settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/GeoFixture.h"
#include "paint/PaintFixture.h"
#include "wyr/geometry/RectSource.h"
#include "wyr/geometry/VertexSource.h"
#include "wyr/paint/RectangleFill.h"

namespace wyrtest {
namespace {

// Two canvases of one size get the same background and graphics state; one is then filled by
// fillRectangleDirect, the other by drawShape, and the first differing pixel ends the test. The
// canvases are reused between cases, so pixels and state must be set on both before every pair of
// fills. Two further tests check that the direct fill refuses work it cannot take, and that
// fillRect called through its entry point covers the right pixels. The helpers loop over these
// dimensions, so canvases passed to them must be this size.
constexpr int kW = 48, kH = 40;

// A background with every kind of pixel: opaque, translucent, empty.
void paintBackground(Canvas& c) {
    // The seed restarts on each call, so both canvases get identical bytes; a seed kept between
    // calls would make them differ before anything is drawn.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kH; ++y) {
        // Writing the bytes straight into the row keeps the composite rule, clip and paint left by
        // the previous case out of the background.
        auto* row = c.data()->renderingBuffer().row_ptr(y);
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The diagonal test comes first: (0,0) is empty although 0 is divisible by 3, (3,0) is
            // opaque, and (1,0) takes its alpha from the seed's top byte.
            const unsigned a = (x + y) % 5 == 0 ? 0 : (x % 3 == 0 ? 255 : (seed >> 24));
            // Scaling by alpha keeps each channel at or below it, as premultiplied pixels need: a
            // raw 200 at alpha 128 becomes 25600 / 255 = 100.
            row[4 * x + 0] = std::uint8_t(((seed >> 8) & 0xFF) * a / 255);
            row[4 * x + 1] = std::uint8_t(((seed >> 16) & 0xFF) * a / 255);
            row[4 * x + 2] = std::uint8_t((seed & 0xFF) * a / 255);
            row[4 * x + 3] = std::uint8_t(a);
        }
    }
}

// Scans row by row, so the reported pixel is the topmost difference, and the leftmost in its row.
// On a match firstX and firstY keep the caller's values.
bool samePixels(Canvas& a, Canvas& b, int& firstX, int& firstY) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                firstX = x, firstY = y;
                return false;
            }
    return true;
}

// Origin and size, not two corners as paintRect takes.
struct Rect {
    double x, y, w, h;
};

TEST(RectangleFill, DirectSpansMatchTheRasterizerByteForByte) {
    // The 0.3 x 0.2 rectangle stays within one pixel column but crosses from row 6 into row 7; the
    // one 0.5 wide covers a quarter of columns 7 and 8. The one at x = 60 misses the canvas under
    // every transform below.
    const Rect rects[] = {
        {4, 4, 20, 10},          {0, 0, kW, kH},          {3.5, 2.25, 10.5, 7.75}, {5.1, 6.9, 0.3, 0.2},
        {7.75, 3.125, 0.5, 20},  {-10, -3, 30, 12.5},     {30.3, 25.6, 40, 40},    {2.5, 1.5, 1, 1},
        {60, 10, 5, 5},          {10.999, 10.001, 3.002, 2.998},
    };
    // Entries 1 and 2 are zero throughout, which keeps edges axis-aligned. The negative scales
    // swap edges: with -1 and 44.3, x from 4 to 24 lands on 40.3 to 20.3, so the corners arrive in
    // reverse order.
    const std::vector<double> transforms[] = {
        {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 3, -2}, {1, 0, 0, 1, 0.375, 1.8},
        {2, 0, 0, 1.5, 0.5, 0}, {-1, 0, 0, 1, 44.3, 0}, {1, 0, 0, -0.7, 0, 30.2},
    };
    // Corners x1, y1, x2, y2, not a size. The last clip cuts through pixels, so clip edges add
    // partial coverage of their own.
    const double clips[][4] = {{0, 0, kW, kH}, {5, 3, 30, 22}, {6.3, 2.7, 33.5, 31.25}};
    const int rules[] = {3, 2, 1, 10, 12, 13, 15, 16, 24};
    const float alphas[] = {1.0f, 0.5f};
    const jint colours[] = {jint(0xFF3366CC), jint(0x80E01040)};

    PaintCanvas direct(kW, kH), general(kW, kH);
    int cases = 0;
    for (const Rect& r : rects)
        for (const auto& m : transforms)
            for (const auto& clip : clips)
                for (int rule : rules)
                    for (float extra : alphas)
                        for (jint colour : colours)
                            for (int aa = 0; aa < 2; ++aa) {
                                // Every third case is even-odd. Three does not divide the eight
                                // combinations of alpha, colour and anti-aliasing, so both filling
                                // rules meet both anti-aliasing settings.
                                const bool evenOdd = (cases++ % 3) == 0;
                                for (PaintCanvas* c : {&direct, &general}) {
                                    paintBackground(*c);
                                    std::vector<double> mm = m;
                                    setTransform(*c, mm);
                                    c->g()->setClipRect(clip[0], clip[1], clip[2], clip[3]);
                                    c->composite(rule, extra);
                                    c->paint(colour);
                                    antiAlias(*c, aa != 0);
                                    c->g()->state().fillRule = evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
                                }
                                // True is required even where nothing is visible: a rectangle off
                                // the canvas or outside the clip still counts as handled.
                                ASSERT_TRUE(wyr::fillRectangleDirect(*direct.g(), r.x, r.y, r.w, r.h));
                                wyr::RectSource source(r.x, r.y, r.w, r.h);
                                general.g()->drawShape(source, wyr::SHAPE_FILL | wyr::SHAPE_NO_CURVES);
                                int fx = 0, fy = 0;
                                ASSERT_TRUE(samePixels(direct, general, fx, fy))
                                    << "rect " << r.x << "," << r.y << " " << r.w << "x" << r.h << " matrix " << m[0]
                                    << "," << m[3] << "," << m[4] << "," << m[5] << " clip " << clip[0] << " rule "
                                    << rule << " extra " << extra << " colour " << std::hex << colour << std::dec
                                    << " aa " << aa << " evenOdd " << evenOdd << " first difference at " << fx
                                    << "," << fy;
                            }
}

// Rectangles across the whole width: their full rows lie end to end in
// memory and are blended as one run, for every rule; the partial rows above
// and below, and the pixels outside, as the rasterizer gives them.
TEST(RectangleFill, WholeWidthRowsAsOneRunMatchTheRasterizerForEveryRule) {
    // The fourth runs from x = -4 to 53, so both sides are cut, and from y = 0.75 to 2.25: a
    // quarter of row 0, all of row 1, a quarter of row 2.
    const Rect rects[] = {{0, 0, kW, kH}, {0, 3, kW, 17}, {0, 2.5, kW, 30.25}, {-4, 0.75, kW + 9, 1.5},
                          {0, 38, kW, 2},  {0, 5, kW, 1}};
    // The fully transparent colour matters for rules other than src-over: rule 2, for one, clears
    // the pixels it covers.
    const jint colours[] = {jint(0xFF3366CC), jint(0x80E01040), jint(0x00FFFFFF)};
    PaintCanvas direct(kW, kH), general(kW, kH);
    for (const Rect& r : rects)
        for (int rule = 1; rule <= 16; ++rule)
            for (float extra : {1.0f, 0.6f})
                for (jint colour : colours)
                    for (int aa = 0; aa < 2; ++aa) {
                        for (PaintCanvas* c : {&direct, &general}) {
                            paintBackground(*c);
                            std::vector<double> identity{1, 0, 0, 1, 0, 0};
                            setTransform(*c, identity);
                            // The clip spans the full canvas width; a narrower one would leave
                            // gaps between the rows.
                            c->g()->setClipRect(0, 0, kW, kH);
                            c->composite(rule, extra);
                            c->paint(colour);
                            antiAlias(*c, aa != 0);
                        }
                        ASSERT_TRUE(wyr::fillRectangleDirect(*direct.g(), r.x, r.y, r.w, r.h));
                        wyr::RectSource source(r.x, r.y, r.w, r.h);
                        general.g()->drawShape(source, wyr::SHAPE_FILL | wyr::SHAPE_NO_CURVES);
                        int fx = 0, fy = 0;
                        ASSERT_TRUE(samePixels(direct, general, fx, fy))
                            << "rect " << r.x << "," << r.y << " " << r.w << "x" << r.h << " rule " << rule
                            << " extra " << extra << " colour " << std::hex << colour << std::dec << " aa " << aa
                            << " first difference at " << fx << "," << fy;
                    }
}

// Each refusal gets a fresh canvas, so only the one condition under test can cause it.
TEST(RectangleFill, LeavesOtherShapesAndStatesToTheGeneralPath) {
    PaintCanvas c(kW, kH);
    c.paint(jint(0xFF000000));
    // Sends the x axis to (0.8, 0.6), so the rectangle's sides come out tilted.
    std::vector<double> rotate = {0.8, 0.6, -0.6, 0.8, 10, 0};
    setTransform(c, rotate);
    EXPECT_FALSE(wyr::fillRectangleDirect(*c.g(), 2, 2, 10, 10));  // not axis-aligned

    PaintCanvas d(kW, kH);
    // Offset and x are each finite, but their sum of 2e308 exceeds the largest double and becomes
    // infinite.
    std::vector<double> huge = {1, 0, 0, 1, 1e308, 0};
    setTransform(d, huge);
    EXPECT_FALSE(wyr::fillRectangleDirect(*d.g(), 1e308, 2, 10, 10));  // corners not finite

    PaintCanvas e(kW, kH);
    // This clip is itself an axis-aligned rectangle and contains the whole fill, yet being set as
    // a path is enough for a refusal.
    setClipPath(e, JPath().move(2, 2).line(20, 2).line(20, 20).line(2, 20).close());
    EXPECT_FALSE(wyr::fillRectangleDirect(*e.g(), 2, 2, 10, 10));  // a clip path
}

// Through the entry point, whole-pixel rectangles on a transparent canvas
// still cover exactly their pixels.
TEST(RectangleFill, FillRectEntryCoversExactlyItsPixels) {
    PaintCanvas c(kW, kH, 0, false);
    c.paint(jint(0xFF112233));
    // The arguments are x, y, width, height: columns 3 to 7 and rows 4 to 9, so 5 * 6 = 30 pixels.
    // The checks below take the first and last covered pixels, then the neighbours just right of
    // and below the last.
    WYR(fillRect)(c.env(), nullptr, c.graphics, 3, 4, 5, 6);
    EXPECT_EQ(changedPixels(c, kW, kH), 30);
    EXPECT_EQ(c.pixel(3, 4), 0xFF112233u);
    EXPECT_EQ(c.pixel(7, 9), 0xFF112233u);
    EXPECT_EQ(c.pixel(8, 9), 0u);
    EXPECT_EQ(c.pixel(7, 10), 0u);
}

}  // namespace
}  // namespace wyrtest
