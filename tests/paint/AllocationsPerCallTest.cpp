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

// Curves, strokes and dashes: the flatteners, the stroker and the dash
// generator are kept with the image, so a call after the first reuses their
// vectors. Each case runs under an identity and a scaling transform (the
// stroke is then built in user space).
TEST(AllocationsPerCall, CurvesStrokesAndDashesAllocateNothingAfterWarmUp) {
    PaintCanvas c(200, 160);
    std::vector<jint> xs = {10, 150, 60, 190, 20}, ys = {5, 40, 150, 90, 120};
    jintArray jx = c.jni.ints(xs), jy = c.jni.ints(ys);
    JPath curved;
    curved.move(10, 10).cubic(200, 0, -40, 160, 150, 150).quad(180, 20, 60, 30).close();
    jbyteArray types = c.jni.bytes(curved.types);
    jdoubleArray coords = c.jni.doubles(curved.coords);
    std::vector<jfloat> dash = {7.0f, 3.0f, 1.5f, 3.0f};
    jfloatArray jdash = c.jni.floats(dash);
    struct Case {
        const char* what;
        jint cap, join;
        bool dashed;
        void (*call)(PaintCanvas&, jintArray, jintArray, jbyteArray, jdoubleArray, int);
    };
    const Case cases[] = {
        {"fillOval", 2, 0, false,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray, jdoubleArray, int i) {
             WYR(fillOval)(k.env(), nullptr, k.graphics, 10 + i, 12, 120 - i, 90);
         }},
        {"fillRoundRect", 2, 0, false,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray, jdoubleArray, int i) {
             WYR(fillRoundRect)(k.env(), nullptr, k.graphics, 10, 12 + i, 120, 90, 30, 20);
         }},
        {"drawPath, curved fill", 2, 0, false,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray t, jdoubleArray xy, int i) {
             WYR(drawPath)(k.env(), nullptr, k.graphics, 4, t, xy, i & 1 ? JNI_TRUE : JNI_FALSE, 1);
         }},
        {"drawPath, curved stroke", 1, 1, false,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray t, jdoubleArray xy, int) {
             WYR(drawPath)(k.env(), nullptr, k.graphics, 4, t, xy, JNI_TRUE, 2);
         }},
        {"drawPath, curved dashed stroke", 0, 2, true,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray t, jdoubleArray xy, int) {
             WYR(drawPath)(k.env(), nullptr, k.graphics, 4, t, xy, JNI_TRUE, 2);
         }},
        {"drawRect", 2, 0, false,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray, jdoubleArray, int i) {
             WYR(drawRect)(k.env(), nullptr, k.graphics, 5 + i, 6, 100, 70);
         }},
        {"drawPolyline, round pen", 1, 1, false,
         [](PaintCanvas& k, jintArray x, jintArray y, jbyteArray, jdoubleArray, int) {
             WYR(drawPolyline)(k.env(), nullptr, k.graphics, 5, x, y);
         }},
        {"drawPolyline, dashed", 0, 2, true,
         [](PaintCanvas& k, jintArray x, jintArray y, jbyteArray, jdoubleArray, int) {
             WYR(drawPolyline)(k.env(), nullptr, k.graphics, 5, x, y);
         }},
        {"drawOval, dashed", 2, 0, true,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray, jdoubleArray, int i) {
             WYR(drawOval)(k.env(), nullptr, k.graphics, 20, 20 + i, 140, 100);
         }},
        {"drawArc", 1, 1, false,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray, jdoubleArray, int i) {
             WYR(drawArc)(k.env(), nullptr, k.graphics, 20, 20, 140, 100, 10 * i, 250);
         }},
        {"drawLine", 2, 0, false,
         [](PaintCanvas& k, jintArray, jintArray, jbyteArray, jdoubleArray, int i) {
             WYR(drawLine)(k.env(), nullptr, k.graphics, 3, 4 + i, 180, 150);
         }},
    };
    const std::vector<std::vector<double>> transforms = {{1, 0, 0, 1, 0, 0}, {1.5, 0, 0, 0.75, 3, 2}};
    for (const std::vector<double>& m : transforms) {
        setTransform(c, m);
        for (bool aa : {true, false}) {
            antiAlias(c, aa);
            for (const Case& k : cases) {
                WYR(setStroke)(c.env(), nullptr, c.graphics, 4.5f, k.cap, k.join, 10.0f, k.dashed ? jdash : nullptr,
                               0.5f);
                c.paint(jint(0xC0306090));
                c.jni.reserveEvents(64);
                EXPECT_EQ(allocationsAfterWarmUp([&](int i) { k.call(c, jx, jy, types, coords, i); }), 0)
                    << k.what << (aa ? ", anti-aliased" : ", aliased") << ", transform sx " << m[0];
            }
        }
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
