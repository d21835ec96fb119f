// The colour table of a gradient fill: stop colours faded by the extra alpha,
// interpolated per channel between stop positions, with signed positions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "paint/gradient/GradientFixture.h"

namespace wyrtest {
namespace {

using namespace wyr;

std::vector<StraightColor> tableOf(std::vector<jint> stops, std::vector<jint> colors, float extraAlpha = 1.0f) {
    GradientCanvas c(1, 1);
    GradientArgs a;
    a.stops = stops;
    a.colors = colors;
    c.gradient(a);
    c.composite(3, extraAlpha);
    EXPECT_NE(c.gradientPaint(), nullptr);
    return c.table();
}

std::uint32_t v(const StraightColor& c) { return pixelValue(c.r, c.g, c.b, c.a); }

TEST(GradientTable, EndStopsAtZeroAndTwoFiftyFiveAreTheEndEntries) {
    auto t = tableOf({0, 255}, {jint(0xFF102030), jint(0x80405060)});
    EXPECT_EQ(v(t[0]), 0xFF102030u);
    EXPECT_EQ(v(t[255]), 0x80405060u);
}

TEST(GradientTable, StopsAtSixtyFourAndOneNinetyTwo) {
    const jint c0 = jint(0xFF000000), c1 = jint(0xFFFFFFFF);
    auto t = tableOf({64, 192}, {c0, c1});
    for (int i = 0; i <= 65; ++i) EXPECT_EQ(v(t[i]), 0xFF000000u) << i;
    for (int i = 66; i < 192; ++i) {
        EXPECT_GT(t[i].r, t[i - 1].r) << i;  // every step of 2 entries in 256/128 rises
        EXPECT_LT(t[i].r, 255) << i;
    }
    for (int i = 192; i < 256; ++i) EXPECT_EQ(v(t[i]), 0xFFFFFFFFu) << i;
}

TEST(GradientTable, BlackToWhiteBytes) {
    auto t = tableOf({0, 255}, {jint(0xFF000000), jint(0xFFFFFFFF)});
    // t = ⌊i/255·256 + 0.5⌋, channel = ⌊255·t/256⌋.
    for (int i = 0; i < 256; ++i) {
        const int tt = int(std::floor(i / 255.0 * 256 + 0.5));
        const unsigned expect = unsigned(255 * tt / 256);
        ASSERT_EQ(t[i].r, expect) << i;
        ASSERT_EQ(t[i].g, expect) << i;
        ASSERT_EQ(t[i].b, expect) << i;
        ASSERT_EQ(t[i].a, 255) << i;
    }
    EXPECT_EQ(t[10].r, 9);
    EXPECT_EQ(t[44].r, 43);
    EXPECT_EQ(t[254].r, 254);
    EXPECT_EQ(t[255].r, 255);
}

TEST(GradientTable, FallingChannelsRoundDown) {
    // White to black: 255 + ⌊−255·t/256⌋, never above the rising table's mirror.
    auto t = tableOf({0, 255}, {jint(0xFFFFFFFF), jint(0xFF000000)});
    EXPECT_EQ(t[0].r, 255);
    EXPECT_EQ(t[1].r, 254);  // t = 1: 255 + ⌊−255/256⌋ = 254
    EXPECT_EQ(t[255].r, 0);
}

TEST(GradientTable, ASingleStopFillsTheTableFadedByExtraAlpha) {
    auto t = tableOf({77}, {jint(0xFF336699)}, 0.5f);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(v(t[i]), 0x80336699u) << i;
}

TEST(GradientTable, ExtraAlphaScalesEveryStopAlpha) {
    struct Case {
        float x;
        unsigned a0, a1;
    } cases[] = {{1.0f, 200, 100}, {0.5f, 100, 50}, {0.0f, 0, 0}, {-1.0f, 0, 0}, {2.0f, 200, 100}, {NAN, 200, 100}};
    for (const Case& k : cases) {
        auto t = tableOf({0, 255}, {jint(0xC8FF0000), jint(0x6400FF00)}, k.x);
        EXPECT_EQ(t[0].a, k.a0) << k.x;
        EXPECT_EQ(t[255].a, k.a1) << k.x;
        EXPECT_EQ(t[0].r, 255) << k.x;  // colour channels stay straight
    }
}

TEST(GradientTable, EqualPositionsEachTakeOneEntry) {
    // Stops 0, 100, 100, 255: entry 101 is the second colour, 102 the third,
    // which starts the last segment.
    auto t = tableOf({0, 100, 100, 255}, {jint(0xFF000000), jint(0xFFFF0000), jint(0xFF00FF00), jint(0xFF0000FF)});
    EXPECT_EQ(v(t[100]), 0xFFFF0000u);
    EXPECT_EQ(v(t[101]), 0xFFFF0000u);
    EXPECT_EQ(v(t[102]), 0xFF00FF00u);
    EXPECT_EQ(v(t[255]), 0xFF0000FFu);
}

// Out-of-range and out-of-order positions: every channel stays an
// interpolation between two stop colours, and the known bytes where the
// positions make sense are kept.
TEST(GradientTable, OutOfRangePositionsStayBetweenTheirColours) {
    const jint black = jint(0xFF000000), white = jint(0xFFFFFFFF);
    {
        // Both below 0: passed at once, the last colour everywhere after entry 0.
        auto t = tableOf({-100, -50}, {black, white});
        EXPECT_EQ(v(t[0]), 0xFF000000u);
        for (int i = 1; i < 256; ++i) ASSERT_EQ(v(t[i]), 0xFFFFFFFFu) << i;
    }
    {
        // From −255 to 255: entry i is halfway plus i/510 of the way.
        auto t = tableOf({-255, 255}, {black, white});
        EXPECT_EQ(v(t[0]), 0xFF000000u);
        EXPECT_NEAR(t[1].r, 128, 1);
        EXPECT_EQ(t[255].r, 255);
    }
    {
        // INT_MIN to INT_MAX: about halfway all along, no overflow.
        auto t = tableOf({INT_MIN, INT_MAX}, {black, white});
        for (int i = 1; i < 256; ++i) ASSERT_NEAR(t[i].r, 127, 1) << i;
    }
    {
        // Beyond 255: the scan never reaches the stop; the ramp stops early.
        auto t = tableOf({0, 510}, {black, white});
        EXPECT_EQ(t[0].r, 0);
        EXPECT_NEAR(t[255].r, 127, 1);
    }
    {
        // Decreasing: the second stop is passed at once.
        auto t = tableOf({200, 100, 255}, {black, white, jint(0xFF0000FF)});
        for (int i = 0; i <= 201; ++i) ASSERT_EQ(v(t[i]), 0xFF000000u) << i;
        EXPECT_EQ(v(t[202]), 0xFFFFFFFFu);
        EXPECT_EQ(v(t[255]), 0xFF0000FFu);
    }
    {
        auto t = tableOf({INT_MAX, INT_MIN, 0}, {black, white, jint(0xFF0000FF)});
        for (int i = 0; i < 256; ++i) ASSERT_EQ(v(t[i]), 0xFF000000u) << i;
    }
}

}  // namespace
}  // namespace wyrtest
