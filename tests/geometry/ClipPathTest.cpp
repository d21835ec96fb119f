// setClip: rectangles, path bounds analysis, and what a path clip lets through.
#include <gtest/gtest.h>

#include "geometry/GeoFixture.h"

using namespace wyrtest;

namespace {

// Opaque black. The tests here never set a paint, so this is what a fully covered pixel holds
// after a fill.
constexpr std::uint32_t kBlack = 0xFF000000u;

void expectBox(const wyr::ClipBox& b, double x1, double y1, double x2, double y2) {
    EXPECT_DOUBLE_EQ(b.x1, x1);
    EXPECT_DOUBLE_EQ(b.y1, y1);
    EXPECT_DOUBLE_EQ(b.x2, x2);
    EXPECT_DOUBLE_EQ(b.y2, y2);
}

// With a null type array and a count of 4, setClip reads the four doubles as two opposite corners
// instead of as path segments.
void setClipRect(Canvas& c, std::vector<double> r) {
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, nullptr, c.jni.doubles(r), JNI_TRUE);
}

JPath triangle() {
    JPath p;
    p.move(10, 10).line(90, 20).line(30, 90).close();
    return p;
}

JPath pentagram() {
    JPath p;
    for (int i = 0; i < 5; ++i) {
        // Each step turns by 4 * pi / 5, or 144 degrees, so the outline visits every second point
        // of the star and crosses itself. The middle is wound twice, the points once; that
        // difference tells the two fill rules apart. The first vertex is the top point, (50, 10).
        const double a = -agg::pi / 2 + i * 4 * agg::pi / 5;
        if (i == 0)
            p.move(50 + 40 * std::cos(a), 50 + 40 * std::sin(a));
        else
            p.line(50 + 40 * std::cos(a), 50 + 40 * std::sin(a));
    }
    p.close();
    return p;
}

}  // namespace

TEST(ClipPath, RectangleClipIsLimitedToTheImage) {
    Canvas c(100, 50);
    setClipRect(c, {-10, -10, 5000, 5000});
    expectBox(c.g()->state().clipBox, 0, 0, 100, 50);
    setClipRect(c, {60, 40, 20, 10});  // corners in any order
    expectBox(c.g()->state().clipBox, 20, 10, 60, 40);
    EXPECT_EQ(c.g()->state().flags & wyr::CLIP_RECT, wyr::CLIP_RECT);
    c.g()->fillRect(0, 0, 100, 50);
    // The clip is the only limit on this fill: x from 20 to 59 and y from 10 to 39.
    EXPECT_EQ(changedPixels(c, 100, 50), 40 * 30);
    EXPECT_EQ(c.pixel(20, 10), kBlack);
    EXPECT_EQ(c.pixel(19, 10), 0u);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(ClipPath, BoundsAnalysisGivesTheClipBox) {
    Canvas c(100, 100);
    JPath p;
    p.move(10.5, 30).line(30.2, 20.25).line(20, 40.9).close();
    setClipPath(c, p);
    const wyr::GraphicsState& s = c.g()->state();
    // The box keeps the path's fractions. It is not rounded out to whole pixels.
    expectBox(s.clipBox, 10.5, 20.25, 30.2, 40.9);
    EXPECT_EQ(s.flags & (wyr::CLIP_RECT | wyr::CLIP_CURVES), 0u);
    // The close command is stored as a vertex of its own: one move, two lines and the close.
    EXPECT_EQ(s.clipPath.total_vertices(), 4u);

    // Control points count, and curves are marked.
    JPath q;
    q.move(10, 10).quad(50, 95, 90, 10).close();
    setClipPath(c, q);
    // The curve itself only comes down to y = 0.25 * 10 + 0.5 * 95 + 0.25 * 10 = 52.5; the 95 is
    // the control point's.
    expectBox(s.clipBox, 10, 10, 90, 95);
    EXPECT_EQ(s.flags & wyr::CLIP_CURVES, wyr::CLIP_CURVES);

    // Limited to the image.
    JPath big;
    big.move(-50, 20).line(500, 20).line(500, 70).close();
    setClipPath(c, big);
    expectBox(s.clipBox, 0, 20, 100, 70);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(ClipPath, EmptyOrStrayPathsClipEverythingAway) {
    Canvas c(60, 60);
    JPath startsWithLine;
    startsWithLine.line(10, 10).line(50, 10).line(50, 50).close();
    setClipPath(c, startsWithLine);
    // A path that does not begin with a move is turned into an empty rectangle clip, not into a
    // missing clip, so the fill below must paint nothing.
    expectBox(c.g()->state().clipBox, 0, 0, 0, 0);
    EXPECT_EQ(c.g()->state().flags & wyr::CLIP_RECT, wyr::CLIP_RECT);
    c.g()->fillRect(0, 0, 60, 60);
    EXPECT_EQ(changedPixels(c, 60, 60), 0);

    // No segments at all.
    JPath none;
    wyr::PathSource empty = none.source();
    // Called on the Graphics directly, because the setClip entry point takes a count of zero as a
    // reset, as the end of this test shows.
    c.g()->setClipPath(empty, true);
    expectBox(c.g()->state().clipBox, 0, 0, 0, 0);

    // Wholly outside: the box ends inverted and the path is not stored.
    JPath outside;
    outside.move(100, 100).line(120, 100).line(120, 120).close();
    setClipPath(c, outside);
    EXPECT_FALSE(c.g()->state().clipBox.x1 <= c.g()->state().clipBox.x2);
    EXPECT_EQ(c.g()->state().clipPath.total_vertices(), 0u);
    c.g()->fillRect(0, 0, 60, 60);
    EXPECT_EQ(changedPixels(c, 60, 60), 0);

    // setClip with no segments resets.
    WYR(setClip)(c.env(), nullptr, c.graphics, 0, nullptr, nullptr, JNI_TRUE);
    expectBox(c.g()->state().clipBox, 0, 0, 60, 60);
    c.g()->fillRect(0, 0, 60, 60);
    // The two fills before this one painted nothing, so all 60 * 60 pixels come from the fill
    // after the reset.
    EXPECT_EQ(changedPixels(c, 60, 60), 3600);
}

TEST(ClipPath, HardEdgesUnlessClipAntialias) {
    // Returns the number of fully opaque and of partly covered pixels. Shape antialiasing is on in
    // both runs and the fill covers the whole canvas, so the alpha read back comes from the clip
    // alone.
    auto edgeCounts = [](bool soft) {
        Canvas c(100, 100);
        antiAlias(c);
        if (soft) WYR(setHint)(c.env(), nullptr, c.graphics, wyr::HINT_CLIP_ANTIALIAS, 1);
        setClipPath(c, triangle());
        c.g()->fillRect(0, 0, 100, 100);
        int full = 0, partial = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const unsigned a = c.pixel(x, y) >> 24;
                full += a == 255;
                partial += a != 0 && a != 255;
            }
        return std::make_pair(full, partial);
    };
    const auto hard = edgeCounts(false), soft = edgeCounts(true);
    EXPECT_EQ(hard.second, 0);
    EXPECT_GT(soft.second, 100);
    // A hard clip keeps just the pixels the soft clip covers completely. Partly covered pixels are
    // dropped, not rounded at one half.
    EXPECT_EQ(hard.first, soft.first);
    // The triangle's area lies between the fully covered pixels and all touched ones.
    const double area = 0.5 * std::abs((90 - 10) * (90 - 10) - (30 - 10) * (20 - 10));
    // The area is 0.5 * (80 * 80 - 20 * 10) = 3100.
    EXPECT_LT(hard.first, area);
    EXPECT_GT(soft.first + soft.second, area);
}

TEST(ClipPath, ClipFillRuleIsItsOwn) {
    for (bool nonZero : {true, false}) {
        for (bool shapeEvenOdd : {false, true}) {
            Canvas c(100, 100);
            setClipPath(c, pentagram(), nonZero);
            if (shapeEvenOdd) {
                JPath dot;
                dot.move(0, 0).line(1, 0).line(1, 1).close();
                // The dot sits in the corner, away from the star and from both pixels read below,
                // so it changes nothing but the shape fill rule.
                drawPath(c, dot, false, 1);  // leaves even-odd for shapes
            }
            c.g()->fillRect(0, 0, 100, 100);
            EXPECT_EQ(c.pixel(50, 50) == kBlack, nonZero) << nonZero << shapeEvenOdd;
            // Four pixels below the tip the star reaches 4 * tan(18 degrees), about 1.3, to either
            // side. Pixel (50, 14) is therefore wholly inside, and even the hard-edged clip keeps
            // it under both rules.
            EXPECT_EQ(c.pixel(50, 14), kBlack);  // a point of the star
        }
    }
}

TEST(ClipPath, ResetAndRectangleClearTheTransformTypeButAPathKeepsIt) {
    Canvas c(60, 60);
    setTransform(c, {1, 0, 0, 1, 5, 0});
    // This call is needed for the checks below: it classifies the transform and stores the type in
    // the flags. A path clip leaves those bits alone, a rectangle clip zeroes them, and the last
    // call works the type out again from the unchanged matrix.
    EXPECT_EQ(c.g()->state().transformType(), wyr::TX_TRANSLATE);
    setClipPath(c, triangle());
    EXPECT_EQ(c.g()->state().flags & wyr::TX_MASK, wyr::TX_TRANSLATE);
    setClipRect(c, {0, 0, 10, 10});
    EXPECT_EQ(c.g()->state().flags & wyr::TX_MASK, 0u);
    EXPECT_EQ(c.g()->state().transformType(), wyr::TX_TRANSLATE);
}
