// Drawing and state calls after warm-up allocate nothing: counted through the
// test program's global operator new (AGG allocates through new[]), on this
// thread only, so the count is exact and does not depend on timing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/GeoFixture.h"
#include "paint/image/ImageFixture.h"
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

// Every state call with a new value each time: a new pen (solid and dashed,
// one pen after another), a new rule and extra alpha, transforms, hints, rect
// and path clips. A pen or composite held by this state alone is rebuilt in
// place; the clip path keeps its blocks.
TEST(AllocationsPerCall, StateCallsWithNewValuesAllocateNothingAfterWarmUp) {
    PaintCanvas c(200, 160);
    std::vector<jfloat> dashA = {7.0f, 3.0f, 1.5f, 3.0f}, dashB = {4.0f, 2.0f, 9.0f};
    jfloatArray ja = c.jni.floats(dashA), jb = c.jni.floats(dashB);
    std::vector<std::vector<double>> matrices = {{1, 0, 0, 1, 0, 0}, {1.5, 0, 0, 0.75, 3, 2}, {0.8, 0.3, -0.3, 0.8, 9, 1},
                                                 {1, 0, 0, 1, 4.5, 0}, {2, 0, 0, 2, 0, 0}};
    std::vector<jdoubleArray> jm;
    for (std::vector<double>& m : matrices) jm.push_back(c.jni.doubles(m));
    std::vector<std::vector<double>> rects = {{0, 0, 100, 100}, {3, 4, 150, 90}, {10.5, 2, 80, 70},
                                              {0, 0, 200, 160}, {7, 7, 9, 9}};
    std::vector<jdoubleArray> jr;
    for (std::vector<double>& r : rects) jr.push_back(c.jni.doubles(r));
    JPath clip;
    clip.move(10, 10).cubic(200, 0, -40, 160, 150, 150).line(20, 140).close();
    jbyteArray clipTypes = c.jni.bytes(clip.types);
    jdoubleArray clipCoords = c.jni.doubles(clip.coords);
    struct Env {
        PaintCanvas& k;
        jfloatArray a, b;
        std::vector<jdoubleArray>& m;
        std::vector<jdoubleArray>& r;
        jbyteArray clipTypes;
        jdoubleArray clipCoords;
    } e{c, ja, jb, jm, jr, clipTypes, clipCoords};
    struct Case {
        const char* what;
        void (*call)(Env&, int);
    };
    const Case cases[] = {
        {"setStroke, a new solid pen every call",
         [](Env& e, int i) { WYR(setStroke)(e.k.env(), nullptr, e.k.graphics, 1.0f + i, i % 3, i % 3, 10.0f, nullptr, 0); }},
        {"setStroke, a new dashed pen every call",
         [](Env& e, int i) {
             WYR(setStroke)(e.k.env(), nullptr, e.k.graphics, 2.0f, 0, 1, 4.0f, i & 1 ? e.a : e.b, 0.25f * i);
         }},
        {"setStroke, solid and dashed pens in turn",
         [](Env& e, int i) {
             WYR(setStroke)(e.k.env(), nullptr, e.k.graphics, 3.0f, 1, 2, 10.0f, i & 1 ? e.a : nullptr, 0);
         }},
        {"setComposite, a new rule and extra alpha every call",
         [](Env& e, int i) { WYR(setComposite)(e.k.env(), nullptr, e.k.graphics, 2 + i, 1.0f - 0.125f * i); }},
        {"setTransform", [](Env& e, int i) { WYR(setTransform)(e.k.env(), nullptr, e.k.graphics, e.m[i]); }},
        {"setTransform, identity by null", [](Env& e, int) { WYR(setTransform)(e.k.env(), nullptr, e.k.graphics, nullptr); }},
        {"setHint",
         [](Env& e, int i) { WYR(setHint)(e.k.env(), nullptr, e.k.graphics, wyr::HINT_ANTIALIAS, i & 1); }},
        {"setHintValue",
         [](Env& e, int i) { WYR(setHintValue)(e.k.env(), nullptr, e.k.graphics, wyr::HINT_STROKE_CONTROL, i % 4); }},
        {"setClip, a rectangle",
         [](Env& e, int i) { WYR(setClip)(e.k.env(), nullptr, e.k.graphics, 4, nullptr, e.r[i], JNI_TRUE); }},
        {"setClip, a curved path",
         [](Env& e, int i) {
             WYR(setClip)(e.k.env(), nullptr, e.k.graphics, 4, e.clipTypes, e.clipCoords, i & 1 ? JNI_TRUE : JNI_FALSE);
         }},
        {"setClip, none", [](Env& e, int) { WYR(setClip)(e.k.env(), nullptr, e.k.graphics, 0, nullptr, nullptr, JNI_TRUE); }},
    };
    for (const Case& k : cases) {
        c.jni.reserveEvents(64);
        EXPECT_EQ(allocationsAfterWarmUp([&](int i) { k.call(e, i); }), 0) << k.what;
    }
}

// The shapes the other cases leave out, and strokes after a new pen every
// call (the pen rebuilt in place must draw as a new one would).
TEST(AllocationsPerCall, EveryShapeAfterANewPenAllocatesNothingAfterWarmUp) {
    PaintCanvas c(200, 160);
    std::vector<jint> xs = {10, 150, 60, 190, 20}, ys = {5, 40, 150, 90, 120};
    jintArray jx = c.jni.ints(xs), jy = c.jni.ints(ys);
    std::vector<jfloat> dash = {5.0f, 2.0f};
    jfloatArray jdash = c.jni.floats(dash);
    struct Case {
        const char* what;
        void (*call)(PaintCanvas&, jintArray, jintArray, int);
    };
    const Case cases[] = {
        {"fillArc", [](PaintCanvas& k, jintArray, jintArray, int i) {
             WYR(fillArc)(k.env(), nullptr, k.graphics, 20, 20, 140, 100, 10 * i, 250);
         }},
        {"drawRoundRect", [](PaintCanvas& k, jintArray, jintArray, int i) {
             WYR(drawRoundRect)(k.env(), nullptr, k.graphics, 10, 12 + i, 120, 90, 30, 20);
         }},
        {"drawPolygon", [](PaintCanvas& k, jintArray x, jintArray y, int) {
             WYR(drawPolygon)(k.env(), nullptr, k.graphics, 5, x, y);
         }},
        {"drawOval", [](PaintCanvas& k, jintArray, jintArray, int i) {
             WYR(drawOval)(k.env(), nullptr, k.graphics, 20, 20 + i, 140, 100);
         }},
        {"drawLine", [](PaintCanvas& k, jintArray, jintArray, int i) {
             WYR(drawLine)(k.env(), nullptr, k.graphics, 3, 4 + i, 180, 150);
         }},
    };
    for (bool aa : {true, false}) {
        antiAlias(c, aa);
        for (bool dashed : {false, true}) {
            for (const Case& k : cases) {
                c.paint(jint(0xC0306090));
                c.jni.reserveEvents(256);
                // Every pen once to warm up (wider pens make more cells), then
                // the same pens again, each call a pen unlike the last one.
                const auto call = [&](int i) {
                    WYR(setStroke)(c.env(), nullptr, c.graphics, 1.5f + i, i % 3, i % 3, 10.0f,
                                   dashed ? jdash : nullptr, float(i));
                    k.call(c, jx, jy, i);
                };
                for (int i = 0; i < 5; ++i) call(i);
                AllocationCount counted;
                for (int i = 0; i < 5; ++i) call(i);
                EXPECT_EQ(counted.count(), 0)
                    << k.what << (aa ? ", anti-aliased" : ", aliased") << (dashed ? ", dashed" : "");
            }
        }
    }
}

// A pen rebuilt in place draws exactly as a newly allocated one: the same
// strokes after a run of pens, against a canvas that only ever had the last.
TEST(AllocationsPerCall, APenRebuiltInPlaceDrawsAsANewPen) {
    std::vector<jfloat> dashA = {6.0f, 3.0f}, dashB = {2.0f, 2.0f, 8.0f};
    for (bool lastDashed : {false, true}) {
        PaintCanvas reused(120, 90), fresh(120, 90);
        jfloatArray ra = reused.jni.floats(dashA), rb = reused.jni.floats(dashB), fb = fresh.jni.floats(dashB);
        WYR(setStroke)(reused.env(), nullptr, reused.graphics, 9.0f, 1, 1, 3.0f, ra, 1.0f);
        WYR(setStroke)(reused.env(), nullptr, reused.graphics, 2.0f, 0, 2, 10.0f, nullptr, 0.0f);
        WYR(setStroke)(reused.env(), nullptr, reused.graphics, 4.0f, 2, 0, 2.0f, lastDashed ? rb : nullptr, 0.5f);
        WYR(setStroke)(fresh.env(), nullptr, fresh.graphics, 4.0f, 2, 0, 2.0f, lastDashed ? fb : nullptr, 0.5f);
        for (PaintCanvas* k : {&reused, &fresh}) {
            k->paint(jint(0xFF204080));
            WYR(drawRect)(k->env(), nullptr, k->graphics, 10, 10, 90, 60);
            WYR(drawLine)(k->env(), nullptr, k->graphics, 5, 80, 115, 20);
        }
        int differing = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) differing += reused.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0) << (lastDashed ? "dashed" : "solid");
        EXPECT_GT(changedPixels(reused, 120, 90), 0);
    }
}

// A pen shared with a clone is never changed under it: the clone draws as a
// canvas that only ever had the first pen.
TEST(AllocationsPerCall, ASharedPenIsReplacedNotRebuilt) {
    PaintCanvas c(40, 20), only(40, 20);
    for (PaintCanvas* k : {&c, &only}) {
        k->paint(jint(0xFF000000));
        antiAlias(*k, false);
        WYR(setStroke)(k->env(), nullptr, k->graphics, 1.0f, 0, 0, 10.0f, nullptr, 0.0f);
    }
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    ASSERT_NE(clone, 0);
    WYR(setStroke)(c.env(), nullptr, c.graphics, 9.0f, 0, 0, 10.0f, nullptr, 0.0f);
    WYR(drawLine)(c.env(), nullptr, clone, 2, 4, 38, 4);
    WYR(drawLine)(only.env(), nullptr, only.graphics, 2, 4, 38, 4);
    WYR(drawLine)(c.env(), nullptr, c.graphics, 2, 15, 38, 15);
    int thin = 0, wide = 0;
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(c.pixel(20, y), only.pixel(20, y)) << y;
        thin += c.pixel(20, y) != 0;
    }
    for (int y = 10; y < 20; ++y) wide += c.pixel(20, y) != 0;
    EXPECT_GT(thin, 0);
    EXPECT_GE(wide, 9);
    EXPECT_GT(wide, thin);
    WYR(deleteGraphics)(c.env(), nullptr, clone);
}

// A composite shared with a clone likewise.
TEST(AllocationsPerCall, ASharedCompositeIsReplacedNotRebuilt) {
    PaintCanvas c(8, 8);
    c.paint(jint(0xFF0000FF));
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    ASSERT_NE(clone, 0);
    c.composite(3, 0.0f);  // src-over at extra alpha 0: draws nothing
    WYR(fillRect)(c.env(), nullptr, clone, 0, 0, 4, 8);
    WYR(fillRect)(c.env(), nullptr, c.graphics, 4, 0, 4, 8);
    EXPECT_EQ(c.pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(c.pixel(6, 1), 0u);
    WYR(deleteGraphics)(c.env(), nullptr, clone);
}

// Line-pattern strokes, dashed: the dashes come from the image's kept dash
// generator, so dashing adds no allocation to what the pattern drawer itself
// makes per call (measured here as the same polyline drawn solid).
TEST(AllocationsPerCall, DashedLinePatternsAllocateNoMoreThanSolidOnes) {
    PaintCanvas c(200, 160), pattern(16, 6, jint(0xFF3366CC));
    std::vector<jint> xs = {10, 150, 60, 190, 20}, ys = {5, 40, 150, 90, 120};
    jintArray jx = c.jni.ints(xs), jy = c.jni.ints(ys);
    std::vector<jfloat> dash = {9.0f, 4.0f};
    jfloatArray jdash = c.jni.floats(dash);
    WYR(setLinePattern)(c.env(), nullptr, c.graphics, pattern.image, 0, 0, 0);
    long perCall[2];
    for (bool dashed : {false, true}) {
        WYR(setStroke)(c.env(), nullptr, c.graphics, 3.0f, 0, 0, 10.0f, dashed ? jdash : nullptr, 0.0f);
        c.jni.reserveEvents(64);
        perCall[dashed] = allocationsAfterWarmUp([&](int) { WYR(drawPolyline)(c.env(), nullptr, c.graphics, 5, jx, jy); });
    }
    EXPECT_LE(perCall[1], perCall[0]) << "solid " << perCall[0] << ", dashed " << perCall[1];
}


// What one call needs besides the canvas: arrays made before counting.
struct Inputs {
    ImageCanvas& k;
    jint source;  // a 24 x 10 image
    jintArray xs, ys;
    jdoubleArray geo[5], radial, transforms[5], anchors[5];
    jintArray stops, colors, awtInfo, awtPixels;
    jbyteArray clipTypes;
    jdoubleArray clipCoords;
};

struct PaintCase {
    const char* what;
    // Run once before the calls (the paint, the hints, the clip).
    void (*setup)(Inputs&);
    void (*call)(Inputs&, int);
    // Allocations in the five calls after warm-up: 0, or at most what the
    // stages below the paint still make (named above the table).
    long inFiveCalls;
};

void linearGradient(Inputs& in, int i) {
    WYR(setGradient)(in.k.env(), nullptr, in.k.graphics, 2, i % 3, in.geo[i], in.stops, in.colors, nullptr);
}
void radialGradient(Inputs& in, int i) {
    WYR(setGradient)(in.k.env(), nullptr, in.k.graphics, 1, 1, in.radial, in.stops, in.colors, in.transforms[i]);
}
void texture(Inputs& in, int i) {
    WYR(setTexture)(in.k.env(), nullptr, in.k.graphics, in.source, in.anchors[i], 0x101);
}
void linePattern(Inputs& in, int i) {
    WYR(setLinePattern)(in.k.env(), nullptr, in.k.graphics, in.source, i, 0, 0);
}
void polygon(Inputs& in, int) { WYR(fillPolygon)(in.k.env(), nullptr, in.k.graphics, 5, in.xs, in.ys); }
void polyline(Inputs& in, int) { WYR(drawPolyline)(in.k.env(), nullptr, in.k.graphics, 5, in.xs, in.ys); }
void clipPath(Inputs& in) {
    WYR(setClip)(in.k.env(), nullptr, in.k.graphics, 4, in.clipTypes, in.clipCoords, JNI_TRUE);
}
void drawSource(Inputs& in, int i) {
    WYR(drawImage)(in.k.env(), nullptr, in.k.graphics, in.source, in.transforms[i]);
}

// Five calls, each with other values than the last, warm up; the same five
// again are counted.
long countAfterWarmUp(Inputs& in, const PaintCase& k) {
    if (k.setup) k.setup(in);
    for (int i = 0; i < 5; ++i) k.call(in, i);
    AllocationCount counted;
    for (int i = 0; i < 5; ++i) k.call(in, i);
    return counted.count();
}

// Paint setters with a new value every call, fills and strokes with gradient,
// texture and line-pattern paint, and image drawing, each under transforms
// that change every call. What still allocates is bounded here, so that it
// can only go down (the bound is the count in five calls): an image drawn
// with extra alpha makes the window of its faded rows. Draws through a clip
// path reuse the image's clip rasterizer and scanlines; image draws take
// their row reader from the shared ones and their span buffers from the
// state.
TEST(AllocationsPerCall, PaintSettersPaintedFillsAndImagesAfterWarmUp) {
    const PaintCase cases[] = {
        {"setGradient, linear, new geometry every call", nullptr, linearGradient, 0},
        {"setGradient, radial, new transform every call", nullptr, radialGradient, 0},
        {"setTexture, new anchor every call", nullptr, texture, 0},
        {"setLinePattern, new values every call", nullptr, linePattern, 0},
        {"setPaint and setGradient in turn", nullptr, [](Inputs& in, int i) {
             if (i & 1) WYR(setPaint)(in.k.env(), nullptr, in.k.graphics, jint(0xFF102030 + i));
             else linearGradient(in, i);
         }, 0},
        {"setPaint, setTexture and setLinePattern in turn", nullptr, [](Inputs& in, int i) {
             if (i % 3 == 0) WYR(setPaint)(in.k.env(), nullptr, in.k.graphics, jint(0xFF102030 + i));
             else if (i % 3 == 1) texture(in, i);
             else linePattern(in, i);
         }, 0},
        {"fillPolygon, solid, through a clip path", clipPath, polygon, 0},
        {"drawPolyline, solid, through a clip path", clipPath, polyline, 0},
        {"fillPolygon, linear gradient", [](Inputs& in) { linearGradient(in, 1); }, polygon, 0},
        {"fillPolygon, radial gradient", [](Inputs& in) { radialGradient(in, 1); }, polygon, 0},
        {"fillPolygon, gradient through a clip path",
         [](Inputs& in) { linearGradient(in, 2); clipPath(in); }, polygon, 0},
        {"fillPolygon, texture", [](Inputs& in) { texture(in, 3); }, polygon, 0},
        {"fillRect, texture", [](Inputs& in) { texture(in, 0); },
         [](Inputs& in, int i) { WYR(fillRect)(in.k.env(), nullptr, in.k.graphics, 3 + i, 5, 90, 70); }, 0},
        {"drawPolyline, gradient", [](Inputs& in) { linearGradient(in, 1); }, polyline, 0},
        {"drawPolyline, line pattern", [](Inputs& in) { linePattern(in, 0); }, polyline, 0},
        {"drawPolyline, line pattern, bilinear",
         [](Inputs& in) { linePattern(in, 0); in.k.hintInterpolation(2); }, polyline, 0},
        {"drawPolyline, line pattern through a clip path",
         [](Inputs& in) { linePattern(in, 0); clipPath(in); }, polyline, 0},
        {"fillPolygon, line pattern", [](Inputs& in) { linePattern(in, 0); }, polygon, 0},
        {"drawImage, identity", nullptr, [](Inputs& in, int) {
             WYR(drawImage)(in.k.env(), nullptr, in.k.graphics, in.source, nullptr); }, 0},
        {"drawImage, transforms", nullptr, drawSource, 0},
        {"drawImage, transforms, bilinear", [](Inputs& in) { in.k.hintInterpolation(2); }, drawSource, 0},
        {"drawImage, transforms, extra alpha", [](Inputs& in) { in.k.composite(3, 0.5f); }, drawSource, 8},
        {"drawImage, transforms, clip path", clipPath, drawSource, 0},
        {"drawImage, transforms, dst-over", [](Inputs& in) { in.k.composite(4); }, drawSource, 0},
        {"fillPolygon, texture, dst-over", [](Inputs& in) { texture(in, 3); in.k.composite(4); }, polygon, 0},
        {"drawAWTImage, int ARGB", nullptr, [](Inputs& in, int i) {
             WYR(drawAWTImage__I_3I_3D_3I)(in.k.env(), nullptr, in.k.graphics, in.awtInfo, in.transforms[i],
                                           in.awtPixels); }, 0},
    };
    for (const PaintCase& k : cases) {
        ImageCanvas c(160, 120);
        ImageCanvas src(24, 10);
        src.fill([](int x, int y) { return patternPixel(x, y); });
        std::vector<jint> xs = {10, 150, 60, 155, 20}, ys = {5, 40, 110, 90, 100};
        std::vector<std::vector<double>> geo = {{0, 0, 50, 20}, {10, 0, 90, 60}, {0, 5, 30, 100}, {3, 3, 140, 9},
                                                {20, 20, 21, 80}};
        std::vector<double> radial = {60, 50, 100, 70, 50, 40};
        std::vector<std::vector<double>> ms = {{1, 0, 0, 1, 3, 4}, {1.5, 0, 0, 2, 5, 1}, {0.8, 0.4, -0.4, 0.8, 30, 2},
                                               {1, 0, 0, 1, 7.5, 0.25}, {3, 0, 0, 3, 0, 0}};
        std::vector<jint> stops = {0, 100, 200, 255}, colors = {jint(0xFF0000FF), jint(0x80FF0000), jint(0xFF00FF00), jint(0x40000000)};
        std::vector<jint> info = {0, 8, 6, 32, 32, 0, 2}, px(48, jint(0x80FF8040));
        JPath clip;
        clip.move(10, 10).cubic(200, 0, -40, 160, 150, 110).line(20, 100).close();
        Inputs in{c, src.image, c.jni.ints(xs), c.jni.ints(ys), {}, c.jni.doubles(radial), {}, {},
                  c.jni.ints(stops), c.jni.ints(colors), c.jni.ints(info), c.jni.ints(px),
                  c.jni.bytes(clip.types), c.jni.doubles(clip.coords)};
        for (int i = 0; i < 5; ++i) {
            in.geo[i] = c.jni.doubles(geo[i]);
            in.transforms[i] = c.jni.doubles(ms[i]);
            in.anchors[i] = c.jni.doubles(ms[(i + 2) % 5]);
        }
        c.jni.reserveEvents(256);
        const long n = countAfterWarmUp(in, k);
        if (k.inFiveCalls == 0) {
            EXPECT_EQ(n, 0) << k.what;
        } else {
            EXPECT_LE(n, k.inFiveCalls) << k.what;
        }
        if (std::strncmp(k.what, "set", 3) != 0) {
            EXPECT_GT(changedPixels(c, 160, 120), 0) << k.what;
        }
    }
}

}  // namespace
}  // namespace wyrtest
