// What paints keep from call to call draws exactly as a fresh start would:
// line-pattern strokes after other patterns, filters, clips and failed
// allocations; gradients, textures and line patterns rebuilt in place; and a
// paint shared with a clone is replaced, never changed under the clone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "geometry/GeoFixture.h"
#include "paint/image/ImageFixture.h"
#include "support/FailingAllocation.h"

namespace wyrtest {
namespace {

constexpr int kW = 120, kH = 90;

// Source images of different sizes (the pattern buffer must be resized).
struct Sources {
    ImageCanvas small{16, 6}, tall{9, 41}, wide{37, 3};
    Sources() {
        small.fill(patternPixel);
        tall.fill([](int x, int y) { return patternPixel(y, x) & 0x7FFFFFFFu; });
        wide.fill([](int x, int y) { return patternPixel(x + 3, y + 5) | 0xFF000000u; });
    }
};

// One way of drawing on a canvas; each sets every state it relies on.
using Step = std::function<void(ImageCanvas&, Sources&)>;

void polyline(ImageCanvas& c, std::vector<jint> xs, std::vector<jint> ys) {
    WYR(drawPolyline)(c.env(), nullptr, c.graphics, jint(xs.size()), c.jni.ints(xs), c.jni.ints(ys));
}

void reset(ImageCanvas& c) {
    WYR(setClip)(c.env(), nullptr, c.graphics, 0, nullptr, nullptr, JNI_TRUE);
    c.composite(3, 1.0f);
    c.hintInterpolation(0);
    WYR(setStroke)(c.env(), nullptr, c.graphics, 1.0f, 0, 0, 10.0f, nullptr, 0.0f);
}

void curvedClip(ImageCanvas& c) {
    JPath clip;
    clip.move(5, 5).cubic(150, 0, -40, 120, 110, 85).line(10, 80).close();
    setClipPath(c, clip);
}

const std::vector<std::pair<const char*, Step>>& patternSteps() {
    static const std::vector<std::pair<const char*, Step>> steps = {
        {"small, nearest", [](ImageCanvas& c, Sources& s) {
             reset(c);
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.small.image, 0, 0, 0);
             polyline(c, {5, 100, 30, 115}, {5, 20, 80, 60});
         }},
        {"tall, bilinear", [](ImageCanvas& c, Sources& s) {
             reset(c);
             c.hintInterpolation(2);
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.tall.image, 0, 0, 0);
             polyline(c, {10, 110, 60}, {45, 50, 10});
         }},
        {"wide, nearest, curved clip", [](ImageCanvas& c, Sources& s) {
             reset(c);
             curvedClip(c);
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.wide.image, 0, 0, 0);
             polyline(c, {0, 119, 0, 119}, {10, 30, 60, 85});
         }},
        {"small, bilinear, extra alpha, dashed", [](ImageCanvas& c, Sources& s) {
             reset(c);
             c.hintInterpolation(1);
             c.composite(3, 0.6f);
             static std::vector<jfloat> dash = {9.0f, 4.0f};
             WYR(setStroke)(c.env(), nullptr, c.graphics, 1.0f, 0, 0, 10.0f, c.jni.floats(dash), 0.0f);
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.small.image, 0, 0, 0);
             polyline(c, {3, 117, 117, 3}, {3, 3, 87, 87});
         }},
        {"tall, nearest, closed polygon", [](ImageCanvas& c, Sources& s) {
             reset(c);
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.tall.image, 0, 0, 0);
             std::vector<jint> xs = {20, 100, 60}, ys = {20, 30, 80};
             WYR(drawPolygon)(c.env(), nullptr, c.graphics, 3, c.jni.ints(xs), c.jni.ints(ys));
         }},
    };
    return steps;
}

int differing(ImageCanvas& a, ImageCanvas& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Every pattern stroke after all the others (other sizes, filters, clips,
// dashes) on the same state gives the bytes it gives on a new canvas.
TEST(KeptPaintStages, LinePatternStrokesDrawAsOnANewCanvasAfterAnyOthers) {
    Sources s;
    for (const auto& [what, last] : patternSteps()) {
        ImageCanvas reused(kW, kH), fresh(kW, kH);
        for (const auto& [_, step] : patternSteps()) step(reused, s);
        WYR(clearDataBuffer)(reused.env(), nullptr, reused.buffer, 0);
        last(reused, s);
        last(fresh, s);
        EXPECT_EQ(differing(reused, fresh), 0) << what;
        EXPECT_GT(changedPixels(fresh, kW, kH), 0) << what;
    }
}

// Each allocation a pattern stroke makes failed in turn, on a cold state and
// on one warmed up with a smaller pattern: the failed call leaves no
// half-made stage behind, and the next stroke draws as on a new canvas.
// (Strokes through a clip path are left out: the clip mask's rasterizer is
// the image's, outside what the pattern keeps.)
TEST(KeptPaintStages, APatternStrokeThatRunsOutOfMemoryLeavesTheNextWhole) {
    Sources s;
    const Step& warm = patternSteps()[0].second;
    for (const auto& [what, step] : patternSteps()) {
        if (std::string(what).find("clip") != std::string::npos) continue;
        ImageCanvas fresh(kW, kH);
        step(fresh, s);
        for (bool warmed : {false, true}) {
            int failures = 0;
            for (long nth = 1;; ++nth) {
                ImageCanvas c(kW, kH);
                if (warmed) warm(c, s);
                c.jni.reserveEvents(256);
                bool failed;
                {
                    FailingAllocation oom(nth);
                    try {
                        step(c, s);
                    } catch (const std::bad_alloc&) {
                        // The test's own arrays (the fake JNI's): the library's
                        // calls never let an exception out.
                    }
                    failed = oom.failed();
                }
                WYR(clearDataBuffer)(c.env(), nullptr, c.buffer, 0);
                step(c, s);
                EXPECT_EQ(differing(c, fresh), 0) << what << (warmed ? ", warmed" : "") << ", allocation " << nth;
                if (!failed) break;
                ++failures;
                ASSERT_LT(nth, 200);
            }
            if (!warmed) {
                EXPECT_GE(failures, 3) << what;  // the stages, the pattern buffer and its rows
            }
        }
    }
}

// Paint setters in a row (each unlike the last) on one state, then a last
// one: the fill equals the one a canvas that only ever had the last paint
// draws. In-place rebuilds must leave nothing of the paints before.
TEST(KeptPaintStages, PaintsRebuiltInPlaceDrawAsNewOnes) {
    Sources s;
    using Set = std::function<void(ImageCanvas&, Sources&)>;
    const auto gradient = [](int type, int cycle, std::vector<double> geo, std::vector<jint> stops,
                             std::vector<jint> colors, std::vector<double> m) -> Set {
        return [=](ImageCanvas& c, Sources&) mutable {
            WYR(setGradient)(c.env(), nullptr, c.graphics, type, cycle, c.jni.doubles(geo), c.jni.ints(stops),
                             c.jni.ints(colors), m.empty() ? nullptr : c.jni.doubles(m));
        };
    };
    const auto texture = [](int which, std::vector<double> anchor, int repeat) -> Set {
        return [=](ImageCanvas& c, Sources& s) mutable {
            const jint img = which == 0 ? s.small.image : which == 1 ? s.tall.image : s.wide.image;
            WYR(setTexture)(c.env(), nullptr, c.graphics, img, c.jni.doubles(anchor), repeat);
        };
    };
    const auto colour = [](jint argb) -> Set {
        return [=](ImageCanvas& c, Sources&) { WYR(setPaint)(c.env(), nullptr, c.graphics, argb); };
    };
    const auto pattern = [](int which, double v) -> Set {
        return [=](ImageCanvas& c, Sources& s) {
            const jint img = which == 0 ? s.small.image : which == 1 ? s.tall.image : s.wide.image;
            WYR(setLinePattern)(c.env(), nullptr, c.graphics, img, v, 0, 0);
        };
    };
    const std::vector<std::pair<const char*, std::vector<Set>>> sequences = {
        {"gradients: more stops, then fewer, other shapes and cycles",
         {gradient(2, 0, {0, 0, 50, 20}, {0, 255}, {jint(0xFF0000FF), jint(0xFFFF0000)}, {}),
          gradient(1, 1, {60, 45, 100, 70, 50, 40}, {0, 60, 120, 200, 255},
                   {jint(0xFF00FF00), jint(0x80FF0000), jint(0x20000000), jint(0xFFFFFFFF), jint(0xFF123456)},
                   {1, 0.2, 0, 1, 3, 4}),
          gradient(3, 2, {10, 10, 40, 70}, {30, 90, 140}, {jint(0xFF0000FF), jint(0x00000000), jint(0xC0FFFF00)},
                   {})}},
        {"a gradient after a radial one with a focus",
         {gradient(1, 0, {60, 45, 100, 70, 30, 20}, {0, 255}, {jint(0xFF000000), jint(0xFFFFFFFF)}, {}),
          gradient(1, 0, {60, 45, 100, 70, 60, 45}, {0, 255}, {jint(0xFF000000), jint(0xFFFFFFFF)}, {})}},
        {"textures: other images, anchors and modes",
         {texture(1, {1, 0, 0, 1, 0, 0}, 0x101), texture(2, {1.5, 0.3, -0.2, 2, 7, 3}, 0x202),
          texture(0, {1, 0, 0, 1, 4, 9}, 0x100)}},
        {"a texture after a gradient, then a pattern",
         {gradient(2, 1, {0, 0, 30, 30}, {0, 255}, {jint(0xFF0000FF), jint(0xFFFF0000)}, {}),
          texture(1, {2, 0, 0, 2, 0, 0}, 0x101), pattern(2, 1)}},
        {"line patterns: other images and values, filled",
         {pattern(1, 0), pattern(2, 5), pattern(0, 2.5)}},
        {"kinds in turn: the spare of each kind rebuilt in place",
         {gradient(2, 0, {0, 0, 50, 20}, {0, 255}, {jint(0xFF0000FF), jint(0xFFFF0000)}, {}), colour(jint(0x80FF8000)),
          texture(1, {1, 0, 0, 1, 0, 0}, 0x101), pattern(0, 1),
          gradient(1, 2, {60, 45, 90, 70, 50, 40}, {0, 100, 255}, {jint(0xFF00FF00), jint(0x80FF0000), jint(0xFF123456)},
                   {}),
          colour(jint(0xFF2040C0)), texture(2, {2, 0, 0, 1, 3, 0}, 0x202), colour(jint(0xC0102030)),
          pattern(1, 0), texture(0, {1, 0, 0, 1, 5, 5}, 0x101)}},
        {"a colour after every other kind", {texture(1, {1, 0, 0, 1, 0, 0}, 0x101), colour(jint(0xFF00FF00)),
                                             gradient(2, 0, {0, 0, 9, 9}, {0, 255}, {0, jint(0xFFFFFFFF)}, {}),
                                             colour(jint(0x40FF00FF))}},
    };
    for (const auto& [what, sets] : sequences) {
        ImageCanvas reused(kW, kH), fresh(kW, kH);
        for (const Set& set : sets) {
            set(reused, s);
            WYR(fillRect)(reused.env(), nullptr, reused.graphics, 0, 0, kW, kH);
        }
        WYR(clearDataBuffer)(reused.env(), nullptr, reused.buffer, 0);
        sets.back()(fresh, s);
        for (ImageCanvas* k : {&reused, &fresh}) {
            std::vector<jint> xs = {5, 115, 60, 100}, ys = {5, 30, 88, 10};
            WYR(fillPolygon)(k->env(), nullptr, k->graphics, 4, k->jni.ints(xs), k->jni.ints(ys));
        }
        EXPECT_EQ(differing(reused, fresh), 0) << what;
        EXPECT_GT(changedPixels(fresh, kW, kH), 0) << what;
    }
}

// A paint shared with a clone is replaced: the clone keeps drawing the first.
TEST(KeptPaintStages, ASharedGradientTextureOrPatternIsReplacedNotRebuilt) {
    Sources s;
    std::vector<double> geoA = {0, 0, 40, 0}, geoB = {0, 0, 0, 90}, anchorA = {1, 0, 0, 1, 0, 0},
                        anchorB = {3, 0, 0, 3, 1, 1};
    std::vector<jint> stops = {0, 255}, colors = {jint(0xFF0000FF), jint(0xFFFFFF00)};
    using Set = void (*)(ImageCanvas&, Sources&, std::vector<double>&, std::vector<jint>&, std::vector<jint>&);
    struct Case {
        const char* what;
        Set first, second;
    };
    static std::vector<double>* a = &geoA;
    static std::vector<double>* b = &geoB;
    static std::vector<double>* ta = &anchorA;
    static std::vector<double>* tb = &anchorB;
    const Case cases[] = {
        {"gradient",
         [](ImageCanvas& c, Sources&, std::vector<double>&, std::vector<jint>& st, std::vector<jint>& co) {
             WYR(setGradient)(c.env(), nullptr, c.graphics, 2, 0, c.jni.doubles(*a), c.jni.ints(st), c.jni.ints(co),
                              nullptr);
         },
         [](ImageCanvas& c, Sources&, std::vector<double>&, std::vector<jint>& st, std::vector<jint>& co) {
             WYR(setGradient)(c.env(), nullptr, c.graphics, 2, 0, c.jni.doubles(*b), c.jni.ints(st), c.jni.ints(co),
                              nullptr);
         }},
        {"texture",
         [](ImageCanvas& c, Sources& s, std::vector<double>&, std::vector<jint>&, std::vector<jint>&) {
             WYR(setTexture)(c.env(), nullptr, c.graphics, s.small.image, c.jni.doubles(*ta), 0x101);
         },
         [](ImageCanvas& c, Sources& s, std::vector<double>&, std::vector<jint>&, std::vector<jint>&) {
             WYR(setTexture)(c.env(), nullptr, c.graphics, s.small.image, c.jni.doubles(*tb), 0x101);
         }},
        {"line pattern",
         [](ImageCanvas& c, Sources& s, std::vector<double>&, std::vector<jint>&, std::vector<jint>&) {
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.small.image, 0, 0, 0);
         },
         [](ImageCanvas& c, Sources& s, std::vector<double>&, std::vector<jint>&, std::vector<jint>&) {
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.tall.image, 0, 0, 0);
         }},
    };
    for (const Case& k : cases) {
        ImageCanvas c(kW, kH), only(kW, kH);
        k.first(c, s, geoA, stops, colors);
        k.first(only, s, geoA, stops, colors);
        const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
        ASSERT_NE(clone, 0);
        k.second(c, s, geoA, stops, colors);
        WYR(fillRect)(c.env(), nullptr, clone, 0, 0, kW, kH);
        WYR(fillRect)(only.env(), nullptr, only.graphics, 0, 0, kW, kH);
        EXPECT_EQ(differing(c, only), 0) << k.what;
        WYR(fillRect)(c.env(), nullptr, c.graphics, 0, 0, kW, kH);
        EXPECT_GT(differing(c, only), 0) << k.what << ": the state's own paint changed";
        WYR(deleteGraphics)(c.env(), nullptr, clone);
    }
}

// A gradient rebuilt in place whose stop arrays must grow, when that memory
// can not be had: the gradient in force stays, whole.
TEST(KeptPaintStages, AGradientThatCanNotGrowItsStopsLeavesTheOneInForce) {
    std::vector<double> geo = {0, 0, 100, 30};
    std::vector<jint> stops2 = {0, 255}, colors2 = {jint(0xFF0000FF), jint(0xFFFF0000)};
    std::vector<jint> stops4 = {0, 80, 160, 255},
                      colors4 = {jint(0xFF00FF00), jint(0x80000000), jint(0xFFFFFFFF), jint(0xFF00FFFF)};
    for (long nth : {1L, 2L}) {
        ImageCanvas c(kW, kH), only(kW, kH);
        for (ImageCanvas* k : {&c, &only})
            WYR(setGradient)(k->env(), nullptr, k->graphics, 2, 1, k->jni.doubles(geo), k->jni.ints(stops2),
                             k->jni.ints(colors2), nullptr);
        {
            jdoubleArray g = c.jni.doubles(geo);
            jintArray st = c.jni.ints(stops4), co = c.jni.ints(colors4);
            c.jni.reserveEvents(64);
            FailingAllocation oom(nth);
            WYR(setGradient)(c.env(), nullptr, c.graphics, 2, 1, g, st, co, nullptr);
            EXPECT_TRUE(oom.failed()) << nth;
        }
        for (ImageCanvas* k : {&c, &only}) WYR(fillRect)(k->env(), nullptr, k->graphics, 0, 0, kW, kH);
        EXPECT_EQ(differing(c, only), 0) << "allocation " << nth;
    }
}

// A texture or pattern kept as the state's spare lets go of its image: the
// image's references are back to what they were once another paint is set.
TEST(KeptPaintStages, ASparePaintHoldsNoImage) {
    Sources s;
    ImageCanvas c(kW, kH);
    std::vector<double> anchor = {1, 0, 0, 1, 0, 0};
    wyr::NativeImage* image = wyr::nativeImageFrom(s.tall.image);
    ASSERT_NE(image, nullptr);
    const int before = image->refCount();
    WYR(setTexture)(c.env(), nullptr, c.graphics, s.tall.image, c.jni.doubles(anchor), 0x101);
    EXPECT_EQ(image->refCount(), before + 1);
    WYR(setPaint)(c.env(), nullptr, c.graphics, jint(0xFF000000));
    EXPECT_EQ(image->refCount(), before) << "texture parked";
    WYR(setLinePattern)(c.env(), nullptr, c.graphics, s.tall.image, 0, 0, 0);
    EXPECT_EQ(image->refCount(), before + 1);
    WYR(setTexture)(c.env(), nullptr, c.graphics, s.small.image, c.jni.doubles(anchor), 0x101);
    EXPECT_EQ(image->refCount(), before) << "pattern parked, the spare texture now holds the small image";
    WYR(setPaint)(c.env(), nullptr, c.graphics, jint(0xFF000000));
    EXPECT_EQ(image->refCount(), before);
}

}  // namespace
}  // namespace wyrtest
