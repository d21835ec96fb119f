// Drawing and state calls after warm-up allocate nothing: counted through the
// test program's global operator new (AGG allocates through new[]), on this
// thread only, so the count is exact and does not depend on timing.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/GeoFixture.h"
#include "paint/PaintFixture.h"
#include "support/FailingAllocation.h"

namespace wyrtest {
namespace {

// Allocations made by f's second to fifth runs (the first warms up).
template <class F>
long allocationsAfterWarmUp(F f) {
    f(0);
    AllocationCount counted;
    for (int i = 1; i < 5; ++i) f(i);
    return counted.count();
}

TEST(AllocationsPerCall, FillsAndStateCallsAllocateNothingAfterWarmUp) {
    PaintCanvas c(200, 160);
    std::vector<jint> xs = {10, 150, 60}, ys = {5, 40, 150};
    jintArray jx = c.jni.ints(xs), jy = c.jni.ints(ys);
    struct Case {
        const char* what;
        bool antiAlias;
        void (*call)(PaintCanvas&, jintArray, jintArray, int);
    };
    const Case cases[] = {
        {"setPaint, a new colour every call", true,
         [](PaintCanvas& k, jintArray, jintArray, int i) { k.paint(jint(0x80102030 + i * 0x010203)); }},
        {"setStroke, the same pen", true,
         [](PaintCanvas& k, jintArray, jintArray, int) {
             WYR(setStroke)(k.env(), nullptr, k.graphics, 3.0f, 2, 0, 10.0f, nullptr, 0.0f);
         }},
        {"fillRect, anti-aliased", true,
         [](PaintCanvas& k, jintArray, jintArray, int i) {
             k.paint(jint(0x80A0B0C0 + i));
             WYR(fillRect)(k.env(), nullptr, k.graphics, 3 + i, 4, 50, 60);
         }},
        {"fillRect, aliased", false,
         [](PaintCanvas& k, jintArray, jintArray, int i) {
             k.paint(jint(0xFF405060 + i));
             WYR(fillRect)(k.env(), nullptr, k.graphics, 3, 4 + i, 50, 60);
         }},
        {"fillPolygon, anti-aliased", true,
         [](PaintCanvas& k, jintArray x, jintArray y, int i) {
             k.paint(jint(0x90A0B0C0 - i));
             WYR(fillPolygon)(k.env(), nullptr, k.graphics, 3, x, y);
         }},
        {"fillPolygon, aliased", false,
         [](PaintCanvas& k, jintArray x, jintArray y, int i) {
             k.paint(jint(0xC0A0B0C0 - i));
             WYR(fillPolygon)(k.env(), nullptr, k.graphics, 3, x, y);
         }},
    };
    for (const Case& k : cases) {
        antiAlias(c, k.antiAlias);
        c.jni.reserveEvents(64);  // the fake JNI's own record of pins
        EXPECT_EQ(allocationsAfterWarmUp([&](int i) { k.call(c, jx, jy, i); }), 0) << k.what;
    }
}

// A paint shared with a clone is never changed under it.
TEST(AllocationsPerCall, ASharedSolidPaintIsReplacedNotRebuilt) {
    PaintCanvas c(8, 8);
    c.paint(jint(0xFF0000FF));
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    ASSERT_NE(clone, 0);
    c.paint(jint(0xFFFF0000));
    WYR(fillRect)(c.env(), nullptr, clone, 0, 0, 4, 8);
    WYR(fillRect)(c.env(), nullptr, c.graphics, 4, 0, 4, 8);
    EXPECT_EQ(c.pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(c.pixel(6, 1), 0xFFFF0000u);
    WYR(deleteGraphics)(c.env(), nullptr, clone);
}

}  // namespace
}  // namespace wyrtest
