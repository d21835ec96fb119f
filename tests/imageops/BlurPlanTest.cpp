// Radii, box sizes and margins of the blur, for every kind of deviation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wyr/imageops/BlurPlan.h"

using namespace wyr;

namespace {
constexpr std::int64_t kLongLine = 1 << 22;
}

TEST(BlurPlan, KernelRadiiOfSmallAndExactDeviations) {
    struct {
        double sigma;
        bool exact;
        std::int64_t radius;
    } cases[] = {
        {0.3, false, 0}, {0.39, false, 0}, {0.4, false, 1}, {1, false, 1}, {1.5, false, 2}, {1.9, false, 3},
        {1.9999999, false, 3}, {2, true, 3}, {3, true, 4}, {1, true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blurRadius(c.sigma, c.exact, kLongLine), c.radius) << c.sigma << (c.exact ? " exact" : "");
    }
    EXPECT_NEAR(kBoxFactor, 1.8799712059732503, 1e-15);
}

TEST(BlurPlan, BoxesAndMarginsFollowTheParityOfTheBoxSize) {
    struct {
        double sigma;
        std::int64_t d;
        Box boxes[3];
        std::int64_t margin;
    } cases[] = {
        {2, 4, {{0, 4, 2}, {2, 4, 1}, {3, 5, 2}}, 5},
        {2.5, 5, {{0, 5, 2}, {2, 5, 2}, {3, 5, 2}}, 5},
        {3, 6, {{0, 6, 3}, {3, 6, 2}, {5, 7, 3}}, 8},
        {10, 19, {{0, 19, 9}, {9, 19, 9}, {17, 19, 9}}, 26},
    };
    for (const auto& c : cases) {
        const BoxSet s = boxSet(c.sigma);
        EXPECT_EQ(s.d, c.d) << c.sigma;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.boxes[i], c.boxes[i]) << c.sigma << " box " << i;
        EXPECT_EQ(s.margin, c.margin) << c.sigma;
        EXPECT_EQ(blurRadius(c.sigma, false, kLongLine), c.margin) << c.sigma;
    }
    EXPECT_TRUE(usesBoxes(2, false));
    EXPECT_FALSE(usesBoxes(2, true));
    EXPECT_FALSE(usesBoxes(std::nextafter(2.0, 0.0), false));
}

// A deviation that is not a positive finite number blurs nothing; a huge one
// is answered at once, with a kernel wider than the line or boxes wider than
// any line, instead of an endless search or an overflowing size.
TEST(BlurPlan, HostileDeviationsEndAtOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (double s : {nan, -nan, 0.0, -0.0, -1.0, -1e300, inf, -inf}) {
        EXPECT_FALSE(blursAlong(s)) << s;
        EXPECT_EQ(blurRadius(s, false, kLongLine), 0) << s;
        EXPECT_EQ(blurRadius(s, true, kLongLine), 0) << s;
    }
    // So small that the first half-weight alone reaches the threshold.
    EXPECT_EQ(blurRadius(std::numeric_limits<double>::denorm_min(), true, kLongLine), 0);
    for (double s : {1e6, 1e16, 1.5e16, 1e300, std::numeric_limits<double>::max()}) {
        for (std::int64_t line : {std::int64_t(1), std::int64_t(3), std::int64_t(2048), kLongLine}) {
            const std::int64_t r = blurRadius(s, true, line);
            EXPECT_GT(2 * r + 1, line) << s << " on " << line;  // wider than the line: the pass is skipped
        }
    }
    for (double s : {1e16, 1e300, std::numeric_limits<double>::max()}) {
        const BoxSet b = boxSet(s);
        EXPECT_EQ(b.d, kHugeBox) << s;
        for (const Box& box : b.boxes) EXPECT_FALSE(boxFits(box, INT32_MAX)) << s;
        EXPECT_GT(b.margin, INT32_MAX) << s;
    }
    EXPECT_EQ(boxSet(1e6).d, 1879971);
}

// The kernel search stops as soon as the kernel no longer fits the line.
TEST(BlurPlan, KernelSearchStopsAtTheLineLength) {
    EXPECT_EQ(blurRadius(1.9, false, 7), 3);  // 7 taps fit 7 pixels
    EXPECT_EQ(blurRadius(1.9, false, 6), 3);  // 7 taps do not fit 6
    EXPECT_EQ(blurRadius(1.9, false, 5), 3);
    EXPECT_EQ(blurRadius(1.9, false, 4), 2);
    EXPECT_EQ(blurRadius(1.9, false, 1), 1);
    EXPECT_EQ(blurRadius(100, true, 50), 25);
    EXPECT_EQ(blurRadius(100, true, 51), 26);
}

TEST(BlurPlan, BoxesFitOnlyLinesThatHoldThemAndTheirStart) {
    const Box b{3, 5, 2};
    EXPECT_FALSE(boxFits(b, 10));
    EXPECT_TRUE(boxFits(b, 11));
    EXPECT_FALSE(boxFits({0, 5, 5}, 100));   // would write past its window
    EXPECT_FALSE(boxFits({0, 5, -1}, 100));
    EXPECT_FALSE(boxFits({0, 0, 0}, 100));
    EXPECT_FALSE(boxFits({-1, 5, 2}, 100));
}
