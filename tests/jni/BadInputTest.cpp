// Hostile arguments from Java: each is a quiet no-op or a defined result.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "support/Spine.h"

using namespace wyr;
using namespace wyrtest;

// A size that can't be served still yields a nonzero handle, and an image and graphics can be made
// on top of it. Java code can go on drawing and deleting as usual, with no pixels behind it.
TEST(BadInput, CreateDataBufferWithImpossibleSizesYieldsABufferWithoutPixels) {
    FakeJni jni;
    struct {
        // 65536 x 32768 is 2^31, one more than an int holds, and 70000 x 70000 exceeds even 32
        // unsigned bits. The last two have a small area, but one side is too long.
        jint w, h;
    } sizes[] = {{-1, 5},        {5, -1},        {70000, 70000}, {INT_MAX, INT_MAX},
                 {INT_MIN, INT_MIN}, {65536, 32768}, {9000000, 1},  {1, 9000000}};
    for (auto s : sizes) {
        const jint buffer = WYR(createDataBuffer)(jni.env(), nullptr, s.w, s.h, -1);
        ASSERT_NE(buffer, 0);
        const jint image = WYR(createNativeImage)(jni.env(), nullptr, buffer);
        const jint graphics = WYR(createGraphics)(jni.env(), nullptr, image);
        // Images this large keep their clips within the rasterizer's reach.
        WYR(fillRect)(jni.env(), nullptr, graphics, 0, 0, 100, 100);
        WYR(fillRect)(jni.env(), nullptr, graphics, 0, 0, INT_MAX, INT_MAX);
        WYR(fillRect)(jni.env(), nullptr, graphics, 8500000, 0, 10, 1);
        // The distance between these ends is 2^32 - 1, which does not fit in an int.
        WYR(drawLine)(jni.env(), nullptr, graphics, INT_MIN, 0, INT_MAX, 0);
        // 1e10 is outside the int range, where a plain conversion from double to int is undefined.
        std::vector<jdouble> clip{-1e9, -1e9, 1e10, 1e10};
        WYR(setClip)(jni.env(), nullptr, graphics, 4, nullptr, jni.doubles(clip), JNI_TRUE);
        WYR(fillOval)(jni.env(), nullptr, graphics, 0, 0, INT_MAX, INT_MAX);
        // This comes after the drawing calls, which must not have created pixels either, and
        // before the deletes, because it needs a live buffer handle.
        EXPECT_FALSE(dataBufferFrom(buffer)->hasPixels()) << s.w << " x " << s.h;
        WYR(deleteGraphics)(jni.env(), nullptr, graphics);
        WYR(deleteNativeImage)(jni.env(), nullptr, image);
        WYR(deleteDataBuffer)(jni.env(), nullptr, buffer);
    }
}

TEST(BadInput, StaleDeletedAndWrongKindHandlesActLikeZero) {
    Canvas c(10, 10);
    const jint deletedGraphics = WYR(createGraphics)(c.env(), nullptr, c.image);
    WYR(deleteGraphics)(c.env(), nullptr, deletedGraphics);
    // Besides zero, a negative number, an unissued value and a deleted handle, the list has live
    // handles of other kinds. The last entry is the live graphics handle with bit 20 flipped, so
    // its low 20 bits still match.
    const jint bad[] = {0, -5, 12345, deletedGraphics, c.buffer, c.image, c.graphics ^ 0x100000};
    std::vector<jdouble> m{2, 0, 0, 2, 0, 0};
    for (jint h : bad) {
        WYR(setTransform)(c.env(), nullptr, h, c.jni.doubles(m));
        WYR(setHint)(c.env(), nullptr, h, HINT_ANTIALIAS, 1);
        WYR(setPaint)(c.env(), nullptr, h, 0);
        WYR(fillRect)(c.env(), nullptr, h, 0, 0, 5, 5);
        EXPECT_EQ(WYR(cloneGraphics)(c.env(), nullptr, h), 0);
        WYR(deleteGraphics)(c.env(), nullptr, h);
        // A handle that is of the right kind for one of these calls would rightly succeed there,
        // so 0 is passed in its place.
        WYR(clearDataBuffer)(c.env(), nullptr, h == c.buffer ? 0 : h, 0);
        EXPECT_EQ(WYR(createGraphics)(c.env(), nullptr, h == c.image ? 0 : h), 0);
        EXPECT_EQ(WYR(createNativeImage)(c.env(), nullptr, h == c.buffer ? 0 : h), 0);
    }
    // The real objects were not touched.
    EXPECT_EQ(c.g()->state().transform.sx, 1);
    EXPECT_EQ(c.g()->state().hints, 0u);
    EXPECT_NE(c.g(), nullptr);
    // The matrix array handed to setTransform with each bad handle must not stay pinned.
    EXPECT_TRUE(c.jni.balanced());
}

TEST(BadInput, ShortArraysMakeTheCallANoOp) {
    Canvas c(20, 20);
    Graphics* g = c.g();
    // A matrix needs six entries. The leading 5 would show up as sx if the array were applied in
    // part.
    std::vector<jdouble> three{5, 0, 0};
    WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(three));
    EXPECT_EQ(g->state().transform.sx, 1);

    std::vector<jdouble> two{1, 2};
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, nullptr, c.jni.doubles(two), JNI_TRUE);
    // The clip box still reaches the right edge of the 20-pixel canvas.
    EXPECT_EQ(g->state().clipBox.x2, 20);

    std::vector<jint> xs{1, 2, 3}, ys{1, 2, 3};
    // The three polygon calls share one signature. Each gets a count one above the array length, a
    // huge count, and a null for either array.
    for (auto fn : {WYR(drawPolygon), WYR(fillPolygon), WYR(drawPolyline)}) {
        fn(c.env(), nullptr, c.graphics, 4, c.jni.ints(xs), c.jni.ints(ys));
        fn(c.env(), nullptr, c.graphics, 1000000, c.jni.ints(xs), c.jni.ints(ys));
        fn(c.env(), nullptr, c.graphics, 3, nullptr, c.jni.ints(ys));
        fn(c.env(), nullptr, c.graphics, INT_MAX, c.jni.ints(xs), nullptr);
    }
    std::vector<jbyte> types{0, 1, 1};
    std::vector<jdouble> coords{0, 0, 10, 0, 10, 10};
    // Three segments, a move and two lines, need six coordinates, and this array has four. The
    // first drawPath call below fails the other way, with a count of 4 for three types.
    std::vector<jdouble> shortCoords{0, 0, 10, 0};
    const int before = g->state().fillRule;
    WYR(drawPath)(c.env(), nullptr, c.graphics, 4, c.jni.bytes(types), c.jni.doubles(coords), JNI_FALSE, 1);
    WYR(drawPath)(c.env(), nullptr, c.graphics, 3, c.jni.bytes(types), c.jni.doubles(shortCoords), JNI_FALSE, 1);
    WYR(drawPath)(c.env(), nullptr, c.graphics, 3, nullptr, c.jni.doubles(coords), JNI_FALSE, 1);
    WYR(setClip)(c.env(), nullptr, c.graphics, 3, c.jni.bytes(types), c.jni.doubles(shortCoords), JNI_FALSE);
    EXPECT_EQ(g->state().fillRule, before);  // refused before it changed anything
    // The refused path clip must leave the plain rectangular clip in force.
    EXPECT_TRUE(g->state().flags & CLIP_RECT);
    EXPECT_FALSE(c.data()->hasPixels());
    EXPECT_TRUE(c.jni.balanced());
}

TEST(BadInput, FailedPinsLeaveNothingPinned) {
    Canvas c(20, 20);
    std::vector<jbyte> types{0, 1, 1};
    std::vector<jdouble> coords{0, 0, 10, 0, 10, 10};
    std::vector<jint> xs{1, 2, 3};
    // Each of these calls pins two arrays. With k = 0 the first pin fails; with k = 1 the second
    // fails while the first array is already held and has to be released.
    for (int k = 0; k < 2; ++k) {
        c.jni.failPin(k);
        WYR(drawPath)(c.env(), nullptr, c.graphics, 3, c.jni.bytes(types), c.jni.doubles(coords), JNI_FALSE, 1);
        c.jni.failPin(k);
        WYR(setClip)(c.env(), nullptr, c.graphics, 3, c.jni.bytes(types), c.jni.doubles(coords), JNI_FALSE);
        c.jni.failPin(k);
        WYR(fillPolygon)(c.env(), nullptr, c.graphics, 3, c.jni.ints(xs), c.jni.ints(xs));
        EXPECT_TRUE(c.jni.balanced());
    }
    // setTransform pins a single array, so only its first pin can fail. The scale must then stay 1
    // instead of becoming 2.
    c.jni.failPin(0);
    std::vector<jdouble> m{2, 0, 0, 2, 0, 0};
    WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(m));
    EXPECT_EQ(c.g()->state().transform.sx, 1);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(BadInput, NonFiniteTransformStillClassifies) {
    Canvas c(10, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The entries put NaN and infinity in the scale, shear and translation parts in turn.
    // Comparisons with NaN are false, so classifying by comparisons must still end in one of the
    // known types.
    const double bad[][6] = {{nan, 0, 0, nan, 0, 0}, {1, 0, 0, 1, nan, 0}, {inf, 0, 0, inf, 0, 0},
                             {1, 0, 0, 1, inf, -inf}, {0, nan, -nan, 0, 0, 0}, {inf, inf, inf, inf, inf, inf}};
    for (const auto& m : bad) {
        std::vector<jdouble> v(m, m + 6);
        WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(v));
        const unsigned t = c.g()->state().transformType();
        EXPECT_TRUE(t == TX_IDENTITY || t == TX_TRANSLATE || t == TX_RIGID || t == TX_RIGID_TRANSLATE ||
                    t == TX_GENERAL);
        // Drawing runs under each matrix, including those that are plain translations apart from a
        // NaN or infinite offset. Converting such an offset to int would be undefined, so the
        // shapes have to be dropped first.
        WYR(fillRect)(c.env(), nullptr, c.graphics, 0, 0, 5, 5);
        WYR(drawLine)(c.env(), nullptr, c.graphics, 0, 0, 5, 5);
        WYR(fillOval)(c.env(), nullptr, c.graphics, 0, 0, 5, 5);
    }
    // A matrix with a non-finite entry maps shapes nowhere: nothing was drawn.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(c.pixel(x, y), 0u) << x << "," << y;
    EXPECT_TRUE(c.jni.balanced());
}
