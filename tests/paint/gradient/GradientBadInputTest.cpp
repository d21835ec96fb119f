// setGradient with input Java should not send but may: the paint in force
// stays, arrays are pinned in parameter order and released, and fills with
// extreme geometry finish with sound pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "paint/gradient/GradientFixture.h"

namespace wyrtest {
namespace {

using namespace wyr;
using Ev = FakeJni::Event;

// Feeds setGradient arrays and numbers at the edge of what it accepts. Some tests expect a refusal
// and check that the same paint is still in force and that pins and releases balance; others
// expect a gradient and check the filled pixels. The extreme fills have no simple exact answer to
// compare with, so they check that a painted pixel is one of the entries of the paint's colour
// table.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each case runs on a new canvas, and the paint is compared by address, so a replacement with
// equal content would fail too. The last row has finite coordinates, but 1.5e308 - (-1.5e308) is
// 3e308, beyond the largest double of about 1.8e308, so the distance is infinite.
TEST(GradientBadInput, ArgumentsThatLeaveThePaintUnchanged) {
    struct Case {
        const char* what;
        int type;
        std::vector<jdouble> geometry;
        std::vector<jint> stops, colors;
        std::vector<jdouble> transform;
        // These need flags of their own, because an empty stops, colors or geometry vector is
        // passed as a real array of length 0. An empty transform, in contrast, is passed as null.
        bool nullStops = false, nullColors = false, nullGeometry = false;
    } cases[] = {
        {"stops null", 2, {0, 0, 1, 0}, {}, {1}, {}, true},
        {"stops empty", 2, {0, 0, 1, 0}, {}, {1}, {}},
        {"colors null", 2, {0, 0, 1, 0}, {0, 255}, {}, {}, false, true},
        {"colors shorter", 2, {0, 0, 1, 0}, {0, 128, 255}, {1, 2}, {}},
        {"geometry null", 2, {}, {0}, {1}, {}, false, false, true},
        {"geometry 3 for linear", 2, {0, 0, 1}, {0}, {1}, {}},
        {"geometry 5 for radial", 1, {0, 0, 1, 0, 0}, {0}, {1}, {}},
        {"transform 5", 2, {0, 0, 1, 0}, {0}, {1}, {1, 0, 0, 1, 0}},
        {"NaN x1", 2, {kNaN, 0, 1, 0}, {0}, {1}, {}},
        {"inf y2", 2, {0, 0, 1, kInf}, {0}, {1}, {}},
        {"-inf x2", 3, {0, 0, -kInf, 0}, {0}, {1}, {}},
        {"NaN focus", 1, {0, 0, 1, 0, kNaN, 0}, {0}, {1}, {}},
        {"inf focus", 1, {0, 0, 1, 0, 0, -kInf}, {0}, {1}, {}},
        {"NaN transform", 2, {0, 0, 1, 0}, {0}, {1}, {1, 0, 0, kNaN, 0, 0}},
        {"inf transform", 2, {0, 0, 1, 0}, {0}, {1}, {1, 0, 0, 1, kInf, 0}},
        {"distance overflows", 2, {-1.5e308, 0, 1.5e308, 0}, {0}, {1}, {}},
    };
    for (const Case& k : cases) {
        GradientCanvas c(4, 4);
        const Paint* before = c.currentPaint();
        std::vector<jdouble> geo = k.geometry, tr = k.transform;
        std::vector<jint> st = k.stops, co = k.colors;
        WYR(setGradient)(c.env(), nullptr, c.graphics, k.type, 0, k.nullGeometry ? nullptr : c.jni.doubles(geo),
                         k.nullStops ? nullptr : c.jni.ints(st), k.nullColors ? nullptr : c.jni.ints(co),
                         tr.empty() ? nullptr : c.jni.doubles(tr));
        EXPECT_EQ(c.currentPaint(), before) << k.what;
        // A count of 1 shows that the refused call kept no extra reference to the old paint.
        EXPECT_EQ(before->refCount(), 1) << k.what;
        EXPECT_TRUE(c.jni.balanced()) << k.what;
    }
}

// Type 1 is absent because its focus is read: the focus rows of the test above expect a refusal
// there.
TEST(GradientBadInput, UnusedFocusValuesAreNotReadForOtherShapes) {
    // Four doubles are enough for every shape but the radial one, and a NaN
    // where the focus would be does not matter.
    for (int type : {2, 3, 4, 5, 6}) {
        GradientCanvas c(4, 4);
        GradientArgs a;
        a.type = type;
        a.geometry = {0, 0, 4, 0};
        c.gradient(a);
        EXPECT_NE(c.gradientPaint(), nullptr) << type;
        a.geometry = {0, 0, 4, 0, kNaN, kInf};
        c.gradient(a);
        EXPECT_NE(c.gradientPaint(), nullptr) << type;
    }
}

TEST(GradientBadInput, ZeroOrUnknownGraphicsDoesNothing) {
    GradientCanvas c(4, 4);
    std::vector<jdouble> geo{0, 0, 1, 0};
    std::vector<jint> st{0}, co{1};
    // The last handle is a live one that belongs to the data buffer, so finding an object under a
    // handle is not enough: its kind must match too.
    for (jint handle : {jint(0), jint(0x7FFFFFFF), c.buffer}) {
        WYR(setGradient)(c.env(), nullptr, handle, 2, 0, c.jni.doubles(geo), c.jni.ints(st), c.jni.ints(co), nullptr);
    }
    EXPECT_EQ(c.currentPaint()->kind(), PAINT_SOLID);
    // No pin at all means the handle is checked before the arrays are touched.
    EXPECT_EQ(c.jni.pins(), 0);
}

TEST(GradientBadInput, PinsInParameterOrderAndReleasesInReverseWithoutCopyingBack) {
    GradientCanvas c(4, 4);
    std::vector<jdouble> geo{0, 0, 1, 0, 0, 0}, tr{1, 0, 0, 1, 0, 0};
    std::vector<jint> st{0, 255}, co{1, 2};
    jarray g = c.jni.doubles(geo), s = c.jni.ints(st), k = c.jni.ints(co), t = c.jni.doubles(tr);
    const std::size_t from = c.jni.events().size();
    WYR(setGradient)(c.env(), nullptr, c.graphics, 1, 0, jdoubleArray(g), jintArray(s), jintArray(k), jdoubleArray(t));
    std::vector<Ev> ev;
    for (std::size_t i = from; i < c.jni.events().size(); ++i)
        if (c.jni.events()[i].kind != Ev::Length) ev.push_back(c.jni.events()[i]);
    // Stops and colours are pinned ahead of the geometry, although the geometry comes first in the
    // call. The arrays were also created in another order, so a match cannot come from creation
    // order.
    const jarray order[] = {s, k, g, t};
    ASSERT_EQ(ev.size(), 8u);
    // Pins and releases mirror each other around the middle: for i = 0 the stops are pinned at
    // event 0 and released at event 7.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ev[i].kind, Ev::Pin);
        EXPECT_EQ(ev[i].array, order[i]);
        EXPECT_EQ(ev[7 - i].kind, Ev::Release);
        EXPECT_EQ(ev[7 - i].array, order[i]);
        // JNI_ABORT frees the elements without copying them back, which suits arrays that are only
        // read.
        EXPECT_EQ(ev[7 - i].mode, JNI_ABORT);
    }
    EXPECT_EQ(c.currentPaint()->kind(), PAINT_GRADIENT);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(GradientBadInput, APinFailureLeavesThePaintAndReleasesWhatWasPinned) {
    for (int k = 0; k < 4; ++k) {
        GradientCanvas c(4, 4);
        const Paint* before = c.currentPaint();
        GradientArgs a;
        a.type = GRADIENT_RADIAL;
        // With a transform there are four arrays to pin, so each k from 0 to 3 has a pin to fail.
        a.transform = {1, 0, 0, 1, 0, 0};
        c.jni.failPin(k);
        c.gradient(a);
        EXPECT_EQ(c.currentPaint(), before) << k;
        EXPECT_TRUE(c.jni.balanced()) << k;
    }
}

TEST(GradientBadInput, AMillionStopsAreCopiedAndOnlyTheFirstFewMatter) {
    GradientCanvas c(300, 2);
    GradientArgs a;
    a.stops.resize(1000000);
    a.colors.resize(1000000);
    for (int i = 0; i < 1000000; ++i) {
        a.stops[i] = i;
        // Alpha stays 255 while the blue byte repeats every 256 stops: stop 300 has blue 44.
        a.colors[i] = jint(0xFF000000u | unsigned(i & 0xFF));
    }
    c.gradient(a);
    ASSERT_NE(c.gradientPaint(), nullptr);
    EXPECT_EQ(c.gradientPaint()->count(), 1000000);
    const auto t = c.table();
    c.fill();
    EXPECT_EQ(c.pixel(100, 1), opaque(t[100]));
    EXPECT_TRUE(c.jni.balanced());
}

// Fills whose geometry stretches the arithmetic: each finishes, every pixel
// is a table entry (opaque stops over a transparent target), and where the
// answer is plain it is checked.
TEST(GradientBadInput, ExtremeGeometryFillsWithTableColours) {
    // Some rows are finite themselves while their squares are not: 1e300 squared passes the double
    // range. In the very far row doubles near 1e15 are 0.125 apart, so the 7 between the end
    // points is still exact.
    struct Case {
        const char* what;
        int type, cycle;
        std::vector<jdouble> geometry, transform, deviceTransform;
    } cases[] = {
        {"P1 = P2", 1, 1, {10, 10, 10, 10, 3, 3}, {}, {}},
        {"singular T", 2, 2, {0, 0, 50, 0}, {1, 1, 1, 1, 0, 0}, {}},
        {"tiny L", 1, 1, {20, 20, 20 + 1e-6, 20, 25, 25}, {}, {}},
        {"T times 1e12", 3, 2, {0, 0, 50, 0}, {1e12, 0, 0, 1e12, 0, 0}, {}},
        {"T times 1e-12", 6, 1, {0, 0, 50, 0}, {1e-12, 0, 0, 1e-12, 0, 0}, {}},
        {"far P1", 1, 2, {1e4, 1e4, 1e4 + 256, 1e4, 1e4, 1e4}, {}, {}},
        {"very far P1", 5, 1, {-1e15, 3e15, -1e15 + 7, 3e15}, {}, {}},
        {"focus at 1e300", 1, 0, {30, 30, 60, 30, 1e300, -1e300}, {}, {}},
        {"focus on the circle, vertical", 1, 1, {30, 30, 30, 60, 30, 60}, {}, {}},
        {"focus far, huge T", 1, 2, {30, 30, 31, 30, 30, 1e300}, {1e-300, 0, 0, 1e-300, 0, 0}, {}},
        {"conic far", 4, 0, {1e300, 0, -1e300, 1e300}, {}, {}},
        {"device transform scaled far", 2, 1, {0, 0, 256, 0}, {}, {1e-9, 0, 0, 1e-9, 0, 0}},
    };
    for (const Case& k : cases) {
        GradientCanvas c(64, 64);
        GradientArgs a;
        a.type = k.type;
        a.cycle = k.cycle;
        a.geometry = k.geometry;
        a.transform = k.transform;
        a.colors = {jint(0xFF0000FF), jint(0xFF00FF00)};
        c.gradient(a);
        ASSERT_NE(c.gradientPaint(), nullptr) << k.what;
        if (!k.deviceTransform.empty()) {
            std::vector<jdouble> m = k.deviceTransform;
            WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(m));
        }
        const auto t = c.table();
        c.fill();
        std::size_t painted = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t p = c.pixel(x, y);
                // The target starts at 0 and the table entries are opaque, so 0 can only mean that
                // the fill did not reach the pixel.
                if (p == 0) continue;
                ++painted;
                bool inTable = false;
                for (const StraightColor& e : t) inTable |= p == opaque(e);
                ASSERT_TRUE(inTable) << k.what << " " << x << "," << y << " " << std::hex << p;
            }
        // A device transform shrinks the fill to nothing; otherwise everything is painted.
        if (k.deviceTransform.empty()) {
            EXPECT_EQ(painted, 64u * 64u) << k.what;
        }
        EXPECT_TRUE(c.jni.balanced()) << k.what;
    }
}

// Start and end coincide at (8, 8), so no pixel has a place along the gradient and the fill takes
// the first colour, 0xFF0000FF. The all-zero transform that follows squeezes the rectangle to a
// point, which covers nothing.
TEST(GradientBadInput, SingularGraphicsTransformDrawsNothingAndNoGradientSpaceIsEntryZero) {
    GradientCanvas c(16, 16);
    GradientArgs a;
    a.geometry = {8, 8, 8, 8};
    a.colors = {jint(0xFF0000FF), jint(0xFF00FF00)};
    c.gradient(a);
    c.fill();
    EXPECT_EQ(c.pixel(3, 3), 0xFF0000FFu);
    std::vector<jdouble> m{0, 0, 0, 0, 0, 0};
    WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(m));
    // Wipes the first fill, so that the 0 expected below shows that the second drew nothing.
    WYR(clearDataBuffer)(c.env(), nullptr, c.buffer, 0);
    WYR(fillRect)(c.env(), nullptr, c.graphics, 0, 0, 16, 16);
    EXPECT_EQ(c.pixel(3, 3), 0u);
}

TEST(GradientBadInput, AFortyThousandPixelWideTarget) {
    GradientCanvas c(40000, 2);
    for (int type = 1; type <= 6; ++type) {
        GradientArgs a;
        a.type = type;
        a.cycle = CYCLE_REPEAT;
        a.geometry = {0, 0, 1, 0, 0.5, 0.25};  // L = 1: 256 gradient units a pixel
        a.colors = {jint(0xFF0000FF), jint(0xFF00FF00)};
        c.gradient(a);
        const auto t = c.table();
        c.fill();
        // Samples both ends and some columns between; at 256 units a pixel the last one lies about
        // 39999 * 256 = 10239744 units from the start point.
        for (int x : {0, 1, 1000, 20000, 39999}) {
            const std::uint32_t p = c.pixel(x, 1);
            bool inTable = false;
            for (const StraightColor& e : t) inTable |= p == opaque(e);
            ASSERT_TRUE(inTable) << type << " @" << x;
        }
    }
    EXPECT_TRUE(c.jni.balanced());
}

// Converting NaN to an integer is undefined in C++, so it has to be caught before the alpha is
// scaled to a byte. The single opaque stop gives the whole canvas one colour, so the expected
// pixel is simply that stop's.
TEST(GradientBadInput, NaNExtraAlphaKeepsTheStopAlpha) {
    GradientCanvas c(4, 4);
    GradientArgs a;
    a.stops = {0};
    a.colors = {jint(0xFF336699)};
    c.gradient(a);
    c.composite(3, std::numeric_limits<float>::quiet_NaN());
    c.fill();
    EXPECT_EQ(c.pixel(1, 1), 0xFF336699u);
}

}  // namespace
}  // namespace wyrtest
