// A drawing call that runs out of memory part way must leave the image's
// shared drawing machinery whole: the next call on the same image draws
// what it draws on a new canvas, and deleting the image frees nothing twice.
// AGG's growing arrays free their old memory before asking for more, so the
// machinery kept from call to call (the rasterizer, the scanlines, the
// state's span buffer) is only safe to reuse if a failed call renews it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "geometry/GeoFixture.h"
#include "paint/image/ImageFixture.h"
#include "support/FailingAllocation.h"

namespace wyrtest {
namespace {

constexpr int kW = 600, kH = 110;

using Step = std::function<void(ImageCanvas&, ImageCanvas&)>;

void curvedClip(ImageCanvas& c) {
    JPath clip;
    clip.move(5, 5).cubic(190, 0, -40, 140, 140, 105).line(10, 100).close();
    setClipPath(c, clip);
}

// A star of many points: more cells and wider rows than the warm-up shape.
void star(ImageCanvas& c) {
    std::vector<jint> xs, ys;
    for (int i = 0; i < 40; ++i) {
        const bool outer = i % 2 == 0;
        const double a = i * 3.14159265358979 / 20;
        xs.push_back(jint(75 + (outer ? 70 : 20) * std::cos(a)));
        ys.push_back(jint(55 + (outer ? 52 : 15) * std::sin(a)));
    }
    WYR(fillPolygon)(c.env(), nullptr, c.graphics, jint(xs.size()), c.jni.ints(xs), c.jni.ints(ys));
}

void gradient(ImageCanvas& c) {
    std::vector<double> geo = {0, 0, 150, 40};
    std::vector<jint> stops = {0, 255}, colors = {jint(0xFF0000FF), jint(0xC0FF8000)};
    WYR(setGradient)(c.env(), nullptr, c.graphics, 2, 1, c.jni.doubles(geo), c.jni.ints(stops), c.jni.ints(colors),
                     nullptr);
}

struct Case {
    const char* what;
    Step warm;  // small: leaves the kept arrays allocated, but short
    Step big;   // needs them to grow
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a fill under a clip path",
         [](ImageCanvas& c, ImageCanvas&) {
             antiAlias(c);
             curvedClip(c);
             c.paint(jint(0xFF20A040));
             WYR(fillOval)(c.env(), nullptr, c.graphics, 30, 30, 6, 6);
         },
         [](ImageCanvas& c, ImageCanvas&) {
             antiAlias(c);
             curvedClip(c);
             c.paint(jint(0xC0204080));
             star(c);
         }},
        {"a gradient fill",
         [](ImageCanvas& c, ImageCanvas&) {
             gradient(c);
             c.fillRect(10, 10, 4, 3);
         },
         [](ImageCanvas& c, ImageCanvas&) {
             gradient(c);
             antiAlias(c);
             star(c);
         }},
        {"a rotated image",
         [](ImageCanvas& c, ImageCanvas& src) { c.draw(src.image, {0.2, 0, 0, 0.2, 3, 3}); },
         [](ImageCanvas& c, ImageCanvas& src) {
             c.hintInterpolation(2);
             c.draw(src.image, {4.5, 1.2, -1.2, 4.5, 40, -10});
             c.draw(src.image, {30, 1.2, -1.2, 4.5, 40, -10});
         }},
        {"a line pattern through a clip path",
         [](ImageCanvas& c, ImageCanvas& src) {
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, src.image, 0, 0, 0);
             std::vector<jint> xs = {3, 9}, ys = {3, 4};
             WYR(drawPolyline)(c.env(), nullptr, c.graphics, 2, c.jni.ints(xs), c.jni.ints(ys));
         },
         [](ImageCanvas& c, ImageCanvas& src) {
             curvedClip(c);
             WYR(setLinePattern)(c.env(), nullptr, c.graphics, src.image, 0, 0, 0);
             std::vector<jint> xs = {0, 149, 0, 149}, ys = {10, 30, 80, 105};
             WYR(drawPolyline)(c.env(), nullptr, c.graphics, 4, c.jni.ints(xs), c.jni.ints(ys));
         }},
    };
    return all;
}

// What a failed call's renewed machinery held is left unfreed on purpose
// (some of it may already be freed): the leak checker is told to ignore
// what is allocated up to and during the failing call.
struct LeftUnfreed {
#if defined(__SANITIZE_ADDRESS__)
    LeftUnfreed() { __lsan_disable(); }
    ~LeftUnfreed() { __lsan_enable(); }
#endif
};

int differing(ImageCanvas& a, ImageCanvas& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(FailedDrawRecovery, TheCallAfterAFailedOneDrawsAsOnANewCanvas) {
    ImageCanvas source(23, 17);
    source.fill([](int x, int y) { return 0xFF000000u | std::uint32_t(x * 11) << 16 | std::uint32_t(y * 15) << 8; });
    for (const Case& k : cases()) {
        ImageCanvas fresh(kW, kH);
        k.big(fresh, source);
        ASSERT_GT(changedPixels(fresh, kW, kH), 0) << k.what;
        int failures = 0;
        for (long nth = 1;; ++nth) {
            bool failed;
            {
                ImageCanvas c(kW, kH);
                {
                    [[maybe_unused]] LeftUnfreed ignored;
                    k.warm(c, source);
                    c.jni.reserveEvents(256);
                    FailingAllocation oom(nth);
                    try {
                        k.big(c, source);
                    } catch (const std::bad_alloc&) {
                        // The test's own arrays (the fake JNI's): the library's
                        // calls never let an exception out.
                    }
                    failed = oom.failed();
                }
                WYR(clearDataBuffer)(c.env(), nullptr, c.buffer, 0);
                k.big(c, source);
                EXPECT_EQ(differing(c, fresh), 0) << k.what << ", allocation " << nth;
            }  // the canvas and its image go here: nothing may be freed twice
            if (!failed) break;
            ++failures;
            ASSERT_LT(nth, 400) << k.what;
        }
        EXPECT_GE(failures, 1) << k.what;
    }
}

}  // namespace
}  // namespace wyrtest
