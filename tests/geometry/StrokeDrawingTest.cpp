// Lines drawn through the entry points: the driver's choice of space and
// offset, seen in the buffer's alpha (black pen on a transparent buffer).
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "support/Spine.h"
#include "wyr/state/Hints.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// Canvas with antialiasing switched on, so partly covered pixels show as fractions of 255 in the
// alpha byte that alpha() takes from the top of the pixel.
struct Lines : Canvas {
    Lines() : Canvas(80, 60, 0) { WYR(setHint)(env(), nullptr, graphics, HINT_ANTIALIAS, 1); }
    int alpha(int x, int y) { return int(pixel(x, y) >> 24); }
    void transform(std::vector<double> m) { WYR(setTransform)(env(), nullptr, graphics, jni.doubles(m)); }
    void pen(float width, int cap, std::vector<float> dashes = {}, float phase = 0) {
        // An empty dash list goes over as a null array, which means a solid line. Join 0 and miter
        // limit 10 are fixed here.
        WYR(setStroke)(env(), nullptr, graphics, width, cap, 0, 10, dashes.empty() ? nullptr : jni.floats(store(dashes)),
                       phase);
    }
    std::vector<float>& store(std::vector<float> v) {
        kept.push_back(std::move(v));
        return kept.back();
    }
    // A deque keeps its elements in place when more are appended, so references returned by
    // store() stay valid for the fixture's lifetime, beyond the call that used them.
    std::deque<std::vector<float>> kept;
};

}  // namespace

// The default pen is 1 wide with square caps, so the line covers x 9.5 to 20.5 and y 9.5 to 10.5:
// rows 9 and 10 get half coverage (128) and the end pixels a quarter (64). Stroke control 3 moves
// both axes by half a pixel, which turns this into x 10 to 21 on row 10 alone, fully covered.
TEST(StrokeDrawing, DefaultLineAndStrokeControl) {
    Lines plain;
    WYR(drawLine)(plain.env(), nullptr, plain.graphics, 10, 10, 20, 10);
    for (int x = 10; x < 20; ++x) {
        EXPECT_NEAR(plain.alpha(x, 9), 128, 2) << x;
        EXPECT_NEAR(plain.alpha(x, 10), 128, 2) << x;
    }
    EXPECT_NEAR(plain.alpha(9, 10), 64, 2);
    EXPECT_EQ(plain.alpha(15, 8), 0);
    EXPECT_EQ(plain.alpha(15, 11), 0);

    Lines control;
    WYR(setHintValue)(control.env(), nullptr, control.graphics, HINT_STROKE_CONTROL, 3);
    WYR(drawLine)(control.env(), nullptr, control.graphics, 10, 10, 20, 10);
    for (int x = 10; x <= 20; ++x) {
        EXPECT_EQ(control.alpha(x, 10), 255) << x;
        EXPECT_EQ(control.alpha(x, 9), 0) << x;
        EXPECT_EQ(control.alpha(x, 11), 0) << x;
    }
    EXPECT_TRUE(control.jni.balanced());
}

TEST(StrokeDrawing, QuarterTurnKeepsThePenAndItsDashes) {
    // (x, y) -> (50 - y, x): the line becomes x = 40, y 10 ... 50.
    for (bool devicePen : {false, true}) {
        Lines c;
        c.transform({0, 1, -1, 0, 50, 0});
        if (devicePen) WYR(setHint)(c.env(), nullptr, c.graphics, HINT_DEVICE_PEN, 1);
        // Width 2 around x = 40 fills columns 39 and 40 exactly. The single value 4 means 4 on and
        // 4 off, so the 40 pixel line holds five periods and 5 * 4 = 20 covered rows.
        c.pen(2, 0, {4});
        WYR(drawLine)(c.env(), nullptr, c.graphics, 10, 10, 50, 10);
        int on = 0;
        for (int y = 10; y < 50; ++y) {
            EXPECT_EQ(c.alpha(38, y), 0);
            EXPECT_EQ(c.alpha(41, y), 0);
            EXPECT_EQ(c.alpha(39, y), c.alpha(40, y));
            EXPECT_TRUE(c.alpha(39, y) == 0 || c.alpha(39, y) == 255) << y;
            on += c.alpha(39, y) == 255;
            EXPECT_EQ(c.alpha(39, y) == 255, (y - 10) % 8 < 4) << y;
        }
        EXPECT_EQ(on, 20);
    }
}

TEST(StrokeDrawing, StrokeControlIsNotScaled) {
    // Under a scale of 2 value 1 still moves by half a device pixel: the
    // butt-capped line (10, 10)-(20, 10) spans device x 20.5 ... 40.5.
    for (bool devicePen : {false, true}) {
        Lines c;
        c.transform({2, 0, 0, 2, 0, 0});
        if (devicePen) WYR(setHint)(c.env(), nullptr, c.graphics, HINT_DEVICE_PEN, 1);
        WYR(setHintValue)(c.env(), nullptr, c.graphics, HINT_STROKE_CONTROL, 1);
        c.pen(2, 0);
        WYR(drawLine)(c.env(), nullptr, c.graphics, 10, 10, 20, 10);
        const int row = 20;  // covered in both spaces
        EXPECT_EQ(c.alpha(19, row), 0);
        EXPECT_NEAR(c.alpha(20, row), 128, 2);
        EXPECT_EQ(c.alpha(30, row), 255);
        EXPECT_NEAR(c.alpha(40, row), 128, 2);
        EXPECT_EQ(c.alpha(41, row), 0);
        // Width: 4 device pixels scaled (y 18 ... 22), 2 with the device pen.
        EXPECT_EQ(c.alpha(30, 18), devicePen ? 0 : 255);
        EXPECT_EQ(c.alpha(30, 21), devicePen ? 0 : 255);
    }
}

TEST(StrokeDrawing, AliasedLinesHaveTheSameExtentWithoutGreys) {
    Lines aa, bin;
    WYR(setHint)(bin.env(), nullptr, bin.graphics, HINT_ANTIALIAS, 0);
    for (Lines* c : {&aa, &bin}) {
        c->pen(5, 1);
        WYR(drawLine)(c->env(), nullptr, c->graphics, 10, 10, 60, 40);
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const int a = bin.alpha(x, y);
            ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
            // Only the extremes are compared. A pixel with partial coverage may come out either
            // way in the aliased buffer, so nothing is asserted for it.
            if (aa.alpha(x, y) == 0) {
                EXPECT_EQ(a, 0);
            }
            if (aa.alpha(x, y) == 255) {
                EXPECT_EQ(a, 255);
            }
        }
}

TEST(StrokeDrawing, WidthZeroAndUndefinedWidthsPaintNothing) {
    // Cap code 2 extends the line by half its width, so these cases also show that such widths
    // yield no caps.
    for (float w : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Lines c;
        c.pen(w, 2);
        WYR(drawLine)(c.env(), nullptr, c.graphics, 10, 10, 60, 40);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) ASSERT_EQ(c.pixel(x, y), 0u) << w;
    }
}

TEST(StrokeDrawing, WideRoundDashedPensFinishQuickly) {
    // Each dash of a pen this wide has two round caps; they share one budget.
    Lines l;
    WYR(setStroke)(l.env(), nullptr, l.graphics, 2e6f, 1 /* round cap */, 1 /* round join */, 10,
                   l.jni.floats(l.store({7, 7})), 0);
    // With a period of 14 this line has about 143,000 dashes and the next one 1,000,000, so the
    // cost of the caps dominates. No time limit is asserted; losing the shared budget would show
    // as a test that runs far too long.
    WYR(drawLine)(l.env(), nullptr, l.graphics, 0, 30, 2000000, 30);
    WYR(drawLine)(l.env(), nullptr, l.graphics, -7000000, 30, 7000000, 30);
    std::vector<jint> xs(200000), ys(200000);
    for (int i = 0; i < 200000; ++i) {
        xs[i] = i * 10;
        ys[i] = (i % 2) * 50;
    }
    // The dashed pen is still in force here, so the zigzag's 199,999 segments of about 51 units
    // are cut into dashes as well.
    WYR(drawPolyline)(l.env(), nullptr, l.graphics, 200000, l.jni.ints(xs), l.jni.ints(ys));
    EXPECT_EQ(l.alpha(40, 30), 255);
    EXPECT_TRUE(l.jni.balanced());
}

TEST(StrokeDrawing, OverlappingDashesOfAWidePenDrawTheSolidLine) {
    // A 60-px pen over dashes of 1e-4 px: 400,000 dashes that overlap into
    // the solid line, each outlined on its own, took 1.7 s. So many dashes of
    // so wide a pen draw the solid line; a few wide dashes stay dashes.
    auto oval = [](std::vector<float> dashes) {
        auto c = std::make_unique<Lines>();
        c->transform({1, 0, 0, -0.45764193336719439, 0, 40});
        c->pen(-60, 2, std::move(dashes), 0.737f);
        WYR(drawOval)(c->env(), nullptr, c->graphics, 20, -6, 13, 73);
        EXPECT_TRUE(c->jni.balanced());
        return c;
    };
    auto tiny = oval({9.64394494e-05f}), solid = oval({}), wide = oval({12, 12});
    bool dashed = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(tiny->pixel(x, y), solid->pixel(x, y)) << x << ", " << y;
            dashed |= wide->pixel(x, y) != solid->pixel(x, y);
        }
    EXPECT_TRUE(dashed);
}
