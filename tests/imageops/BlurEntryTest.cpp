// gaussianBlur through its entry point, as the JVM calls it: hostile handles,
// regions and deviations are quiet no-ops or blur only what they may.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>

#include "BlurTestSupport.h"
#include "support/Spine.h"
#include "wyr/imageops/GaussianBlur.h"

using namespace wyr;
using namespace wyrtest;

namespace {

constexpr int kW = 24, kH = 20;

// A canvas whose pixels are random, and a copy of them.
struct BlurCanvas : Canvas {
    std::vector<std::uint32_t> before;
    BlurCanvas() : Canvas(kW, kH) {
        data()->renderingBuffer();
        before = blurtest::randomPixels(std::size_t(kW) * kH, 99);
        std::memcpy(data()->pixels(), before.data(), before.size() * 4);
    }
    std::vector<std::uint32_t> now() { return {data()->pixels(), data()->pixels() + std::size_t(kW) * kH}; }
    void blur(std::vector<jint> region, double sx, double sy, jboolean exact = JNI_FALSE) {
        WYR(gaussianBlur)(env(), nullptr, buffer, jni.ints(region), sx, sy, exact);
    }
    // What the blur of that region gives when called directly.
    std::vector<std::uint32_t> expected(std::vector<jint> region, double sx, double sy, bool exact) {
        auto store = before;
        Region r;
        const std::vector<int> six(region.begin(), region.end());  // jint is long on Windows
        if (regionInStore(six.data(), store.data(), store.size(), r)) gaussianBlur(r, sx, sy, exact);
        return store;
    }
};

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(BlurEntry, BlursTheRegionInTheBuffersMemory) {
    BlurCanvas c;
    const std::vector<jint> region{2, 3, 15, 12, kW, kH};
    c.blur(region, 2, 1.5);
    EXPECT_NE(c.now(), c.before);
    EXPECT_EQ(c.now(), c.expected(region, 2, 1.5, false));
    EXPECT_TRUE(c.jni.balanced());
    // Only a flag equal to 1 asks for the exact kernel.
    BlurCanvas exact, two;
    exact.blur(region, 3, 3, JNI_TRUE);
    two.blur(region, 3, 3, jboolean(2));
    EXPECT_EQ(exact.now(), exact.expected(region, 3, 3, true));
    EXPECT_EQ(two.now(), two.expected(region, 3, 3, false));
    EXPECT_NE(exact.now(), two.now());
}

TEST(BlurEntry, BadHandlesBuffersAndRegionsDoNothing) {
    BlurCanvas c;
    const jint deleted = WYR(createDataBuffer)(c.env(), nullptr, 4, 4, 0);
    WYR(deleteDataBuffer)(c.env(), nullptr, deleted);
    std::vector<jint> whole{0, 0, kW, kH, kW, kH};
    for (jint h : {jint(0), jint(-1), jint(12345), deleted, c.image, c.graphics, c.buffer ^ 0x100000}) {
        WYR(gaussianBlur)(c.env(), nullptr, h, c.jni.ints(whole), 3, 3, JNI_FALSE);
    }
    EXPECT_EQ(c.now(), c.before);

    // A buffer without pixel memory stays without.
    const jint empty = WYR(createDataBuffer)(c.env(), nullptr, 8, 8, -1);
    std::vector<jint> small{0, 0, 8, 8, 8, 8};
    WYR(gaussianBlur)(c.env(), nullptr, empty, c.jni.ints(small), 3, 3, JNI_FALSE);
    EXPECT_FALSE(dataBufferFrom(empty)->hasPixels());
    WYR(deleteDataBuffer)(c.env(), nullptr, empty);

    std::vector<jint> shortRegion{0, 0, kW, kH, kW};
    WYR(gaussianBlur)(c.env(), nullptr, c.buffer, nullptr, 3, 3, JNI_FALSE);
    WYR(gaussianBlur)(c.env(), nullptr, c.buffer, c.jni.ints(shortRegion), 3, 3, JNI_FALSE);
    const std::vector<jint> outside[] = {
        {0, 0, kW + 1, kH, kW + 1, kH}, {0, 1, kW, kH, kW, kH},  {-1, 0, 5, 5, kW, kH},   {0, 0, 5, 5, 0, kH},
        {0, 0, 0, 5, kW, kH},           {0, 0, 5, -5, kW, kH},   {INT_MAX, 0, 5, 5, kW, kH},
        {0, INT_MAX, 5, 5, kW, kH},     {0, 0, INT_MAX, 1, INT_MAX, 1}, {20, 0, 5, 1, kW, kH},
    };
    for (const auto& r : outside) c.blur(r, 3, 3);
    EXPECT_EQ(c.now(), c.before);
    // The region array can not be pinned.
    c.jni.failPin(0);
    c.blur(whole, 3, 3);
    EXPECT_EQ(c.now(), c.before);
    EXPECT_TRUE(c.jni.balanced());
}

// Regions too small for the blur: a 1 x 1 region and one 3 pixels wide
// under boxes of size 4 and 5 are left alone; a kernel too wide for the line
// is skipped while the other direction still runs.
TEST(BlurEntry, TinyRegionsBlurOnlyWhatFits) {
    struct {
        std::vector<jint> region;
        double sx, sy;
        bool exact;
        bool changes;
    } cases[] = {
        {{5, 5, 1, 1, kW, kH}, 2, 2, false, false},
        {{5, 5, 1, 1, kW, kH}, 1, 1, true, false},
        {{5, 0, 3, kH, kW, kH}, 2, 0, false, false},   // 4 + 2 x 3 > 3: every horizontal box skipped
        {{5, 0, 3, kH, kW, kH}, 2, 2, false, false},   // ...and the margin 5 leaves no column
        {{5, 0, 3, kH, kW, kH}, 0, 2, false, true},    // vertical boxes alone take every column
        {{5, 0, 3, kH, kW, kH}, 1, 0, false, true},    // 3 taps fit 3 pixels
        {{5, 0, 3, kH, kW, kH}, 1.5, 0, false, false}, // 5 taps do not
        {{0, 5, kW, 3, kW, kH}, 0, 1.5, false, false},
        {{0, 5, kW, 3, kW, kH}, 1, 1.5, false, true},
    };
    for (const auto& t : cases) {
        BlurCanvas c;
        c.blur(t.region, t.sx, t.sy, t.exact);
        EXPECT_EQ(c.now() != c.before, t.changes) << t.region[2] << " x " << t.region[3] << " " << t.sx << "," << t.sy;
        EXPECT_EQ(c.now(), c.expected(t.region, t.sx, t.sy, t.exact));
    }
}

// A deviation that is NaN, negative, zero or infinite leaves its direction
// alone and the other runs; huge ones find boxes or kernels wider than any
// line and finish at once.
TEST(BlurEntry, HostileDeviationsInEitherDirection) {
    const std::vector<jint> region{1, 1, 22, 18, kW, kH};
    const double hostile[] = {kNan, -1, -0.0, 0, kInf, -kInf, 1e300, 1e16, 1.5e16, -1e16};
    for (double bad : hostile) {
        for (bool exact : {false, true}) {
            BlurCanvas alone, rows, columns;
            alone.blur(region, bad, bad, exact);
            EXPECT_EQ(alone.now(), alone.before) << bad;
            rows.blur(region, 2.5, bad, exact);
            EXPECT_EQ(rows.now(), rows.expected(region, 2.5, 0, exact)) << bad;
            EXPECT_NE(rows.now(), rows.before);
            columns.blur(region, bad, 1.9, exact);
            EXPECT_EQ(columns.now(), columns.expected(region, 0, 1.9, exact)) << bad;
            EXPECT_NE(columns.now(), columns.before);
            EXPECT_TRUE(alone.jni.balanced() && rows.jni.balanced() && columns.jni.balanced());
        }
    }
    BlurCanvas exactHuge;
    exactHuge.blur(region, 1e6, 1e6, JNI_TRUE);
    EXPECT_EQ(exactHuge.now(), exactHuge.before);
}

// Just below 2 the kernel runs, at 2 the boxes: their results differ.
TEST(BlurEntry, TheBoxesTakeOverAtTwo) {
    const std::vector<jint> region{0, 0, kW, kH, kW, kH};
    const double below = std::nextafter(2.0, 0.0);
    BlurCanvas a, b, k;
    a.blur(region, below, below);
    b.blur(region, 2, 2);
    k.blur(region, 2, 2, JNI_TRUE);
    EXPECT_EQ(a.now(), a.expected(region, below, below, false));
    EXPECT_EQ(a.now(), a.expected(region, below, below, true));  // the kernel, as if asked for
    EXPECT_EQ(b.now(), b.expected(region, 2, 2, false));
    EXPECT_NE(a.now(), b.now());
    EXPECT_NE(b.now(), k.now());
}
