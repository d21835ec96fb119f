#pragma once

// Call sequences that once caused undefined behaviour, an unbounded call or
// wrong bytes, minimised from fuzz campaigns and reviews. The fuzzer runs
// them before its random calls; each call is timed against the same limit.
// A case marked `awaiting` runs only with --awaiting (the campaign script
// passes it): a place for a repro whose fix has not landed yet, so that the
// fixed-seed lanes of the test command stay green meanwhile. None is now.
#include <jni.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/Spine.h"

namespace fuzzcases {

#define WYR_CALL(name) Java_com_brenk_wyr_internal_WYR_##name

// The calls of one case: a JNIEnv double, handles made along the way (let go
// at the end, as Java would) and the time of the slowest call.
class Session {
public:
    explicit Session(double slowMs) : slowMs_(slowMs) {}
    ~Session() {
        for (jint g : graphics_) WYR_CALL(deleteGraphics)(env(), nullptr, g);
        for (jint i : images_) WYR_CALL(deleteNativeImage)(env(), nullptr, i);
        for (jint b : buffers_) WYR_CALL(deleteDataBuffer)(env(), nullptr, b);
    }
    JNIEnv* env() { return jni_.env(); }
    wyrtest::FakeJni& jni() { return jni_; }

    jint buffer(jint w, jint h, jint argb = 0) {
        const jint b = WYR_CALL(createDataBuffer)(env(), nullptr, w, h, argb);
        if (b) buffers_.push_back(b);
        return b;
    }
    jint image(jint buffer) {
        const jint i = WYR_CALL(createNativeImage)(env(), nullptr, buffer);
        if (i) images_.push_back(i);
        return i;
    }
    jint graphics(jint image) {
        const jint g = WYR_CALL(createGraphics)(env(), nullptr, image);
        if (g) graphics_.push_back(g);
        return g;
    }
    // A canvas: buffer, image and context; the image handle in `img`.
    jint canvas(jint w, jint h, jint argb = 0, jint* img = nullptr, jint* buf = nullptr) {
        const jint b = buffer(w, h, argb), i = image(b);
        if (img) *img = i;
        if (buf) *buf = b;
        return graphics(i);
    }

    // Runs one call, timing it against the limit.
    template <class F>
    void call(const char* what, F&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms > slowestMs_) slowestMs_ = ms, slowest_ = what;
        if (ms > slowMs_) fail(std::string(what) + " took " + std::to_string(int(ms)) + " ms");
        if (!jni_.balanced()) fail(std::string(what) + ": pins and releases do not balance");
    }

    std::uint32_t pixel(jint buffer, int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, wyr::dataBufferFrom(buffer)->renderingBuffer().row_ptr(y) + 4 * x, 4);
        return v;
    }
    void fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
    }
    const std::string& failure() const { return failure_; }
    double slowestMs() const { return slowestMs_; }
    const char* slowest() const { return slowest_; }

private:
    wyrtest::FakeJni jni_;
    double slowMs_;
    double slowestMs_ = 0;
    const char* slowest_ = "";
    std::string failure_;
    std::vector<jint> buffers_, images_, graphics_;
};

struct Case {
    const char* name;
    bool awaiting;  // its fix has not landed yet
    void (*run)(Session&);
};

// The process's peak resident memory; 0 on Windows, where the memory check
// that reads it has nothing to compare.
inline long peakRssKb() {
#ifndef _WIN32
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
#else
    return 0;
#endif
}

// A line-pattern stroke whose pattern is the target itself, 374 rows thick,
// over a long clipped piece: products of 24.8 distances leave int.
inline void patternIsTheTargetOverALongPiece(Session& s) {
    jint img = 0;
    const jint g = s.canvas(4096, 374, jint(0x8B64DB75), &img);
    std::vector<jint> xs{55, -9, 1547266651}, ys{255, 324, 345};
    s.call("setLinePattern", [&] { WYR_CALL(setLinePattern)(s.env(), nullptr, g, img, 217.27, 2.147483648e9, -114.04); });
    s.call("drawPolyline", [&] { WYR_CALL(drawPolyline)(s.env(), nullptr, g, 3, s.jni().ints(xs), s.jni().ints(ys)); });
    // The same piece as a stroked path.
    std::vector<jbyte> types{0, 1, 1};
    std::vector<jdouble> coords{55, 255, -9, 324, 1547266651.0, 345};
    s.call("drawPath", [&] {
        WYR_CALL(drawPath)(s.env(), nullptr, g, 3, s.jni().bytes(types), s.jni().doubles(coords), JNI_TRUE, 2);
    });
}

// A pattern stroke on the widest target: one row can show, the band has 273.
inline void patternStrokeOnTheWidestTarget(Session& s) {
    const jint g = s.canvas(1 << 22, 1);
    const jint pattern = s.image(s.buffer(501, 273, jint(0xFF3366CC)));
    std::vector<jint> xs{198, 383317882, 213}, ys{65, -65, -8};
    s.call("setLinePattern", [&] { WYR_CALL(setLinePattern)(s.env(), nullptr, g, pattern, 1, 1, 1); });
    s.call("drawPolyline", [&] { WYR_CALL(drawPolyline)(s.env(), nullptr, g, 3, s.jni().ints(xs), s.jni().ints(ys)); });
}

// A finite path through a skewed transform and an inverted clip rectangle
// must not give the rasterizer a NaN.
inline void finitePathUnderSkewAndInvertedClip(Session& s) {
    const jint g = s.canvas(133, 93, jint(0xC4F1D8D7));
    std::vector<jdouble> m{445.51463918923923, 517.9537464970356, 452.6575487370759, 8.93860295205289, 0, 0};
    std::vector<jdouble> clip{-71, 234, 296, 77};
    std::vector<jbyte> types{0, 4, 1};
    std::vector<jdouble> coords{468.5721796000871, 299.138635600702, 52.25043671717046, -63.9417255594964};
    s.call("setTransform", [&] { WYR_CALL(setTransform)(s.env(), nullptr, g, s.jni().doubles(m)); });
    s.call("setClip", [&] { WYR_CALL(setClip)(s.env(), nullptr, g, 4, nullptr, s.jni().doubles(clip), JNI_TRUE); });
    s.call("drawPath", [&] {
        WYR_CALL(drawPath)(s.env(), nullptr, g, 3, s.jni().bytes(types), s.jni().doubles(coords), JNI_TRUE, 1);
    });
}

// Thousands of tiny dashes collapsed into the same cells by a singular
// transform, and a thick pen with a long dash array: cell areas sum past int.
inline void denseDashesInTheSameCells(Session& s) {
    const jint g = s.canvas(320, 320);
    std::vector<jdouble> m{0, 1, 0, 0, 5, 5};
    std::vector<jfloat> tiny{1e-6f, 1e-6f};
    s.call("setHint", [&] { WYR_CALL(setHint)(s.env(), nullptr, g, 8, 30); });
    s.call("setTransform", [&] { WYR_CALL(setTransform)(s.env(), nullptr, g, s.jni().doubles(m)); });
    s.call("setStroke", [&] {
        WYR_CALL(setStroke)(s.env(), nullptr, g, 3.0895548f, 2, 1, 9.67412f, s.jni().floats(tiny), 0.47456324f);
    });
    s.call("drawLine", [&] { WYR_CALL(drawLine)(s.env(), nullptr, g, 212, -34, 213, -90); });

    const jint h = s.canvas(320, 320);
    std::vector<jfloat> dashes(1349);
    for (std::size_t i = 0; i < dashes.size(); ++i) dashes[i] = 0.05f + float((i * 37) % 11) * 0.02f;
    std::vector<jint> xs{10, 300, 150, 20}, ys{15, 40, 310, 200};
    s.call("setStroke", [&] { WYR_CALL(setStroke)(s.env(), nullptr, h, -397.0f, 0, 0, 10.0f, s.jni().floats(dashes), 0); });
    s.call("drawPolygon", [&] { WYR_CALL(drawPolygon)(s.env(), nullptr, h, 4, s.jni().ints(xs), s.jni().ints(ys)); });
}

// A clipped pattern piece that reaches the outline renderer near 2^30 in
// 24.8 fixed point.
inline void patternPieceNearTheFixedPointLimit(Session& s) {
    const jint g = s.canvas(1 << 22, 1);
    const jint pattern = s.image(s.buffer(95, 28, jint(0xFF808080)));
    std::vector<jint> xs{489779404, 498}, ys{-8, -5};
    s.call("setLinePattern", [&] { WYR_CALL(setLinePattern)(s.env(), nullptr, g, pattern, 1e19, 22.88, 147.02); });
    s.call("drawPolygon", [&] { WYR_CALL(drawPolygon)(s.env(), nullptr, g, 2, s.jni().ints(xs), s.jni().ints(ys)); });
}

// Short rounds of deleting an image and its buffer on one thread while
// another fills and strokes a cubic into it.
inline void deleteWhileAnotherThreadDraws(Session& s) {
    std::vector<jbyte> types{0, 3, 4};
    std::vector<jdouble> coords{2, 2, 80, 10, -30, 70, 60, 60};
    for (int round = 0; round < 24; ++round) {
        wyrtest::FakeJni main;
        const jint buffer = WYR_CALL(createDataBuffer)(main.env(), nullptr, 64, 64, 0);
        const jint image = WYR_CALL(createNativeImage)(main.env(), nullptr, buffer);
        const jint g = WYR_CALL(createGraphics)(main.env(), nullptr, image);
        std::atomic<bool> started{false};
        std::thread drawer([&] {
            wyrtest::FakeJni jni;
            WYR_CALL(setStroke)(jni.env(), nullptr, g, 2.0f, 1, 1, 10.0f, nullptr, 0.0f);
            for (int i = 0; i < 200; ++i) {
                started.store(true, std::memory_order_release);
                WYR_CALL(drawPath)(jni.env(), nullptr, g, 3, jni.bytes(types), jni.doubles(coords), JNI_TRUE, 0x23);
            }
        });
        while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(round * 15));
        s.call("deleteNativeImage", [&] {
            WYR_CALL(deleteDataBuffer)(main.env(), nullptr, buffer);
            WYR_CALL(deleteNativeImage)(main.env(), nullptr, image);
        });
        drawer.join();
        WYR_CALL(deleteGraphics)(main.env(), nullptr, g);
    }
}

// An exact blur with a large deviation over a long row.
// One pixel of another colour than the clear one gives a buffer its memory.
inline void givePixels(Session& s, jint buffer, jint w, jint h) {
    std::vector<jint> corner{0, 0, 1, 1, w, h};
    s.call("setData", [&] { WYR_CALL(setData)(s.env(), nullptr, buffer, s.jni().ints(corner), jint(0xFF405060)); });
}

inline void exactBlurOfALongRow(Session& s) {
    const jint b = s.buffer(1 << 22, 1, jint(0xFF204080));
    givePixels(s, b, 1 << 22, 1);
    std::vector<jint> region{1493138, 0, 2066858, 1, 4194304, 1};
    s.call("gaussianBlur", [&] { WYR_CALL(gaussianBlur)(s.env(), nullptr, b, s.jni().ints(region), 306.85, 3.08, JNI_TRUE); });
}

// Weights whose offset is at or past its limit: white on white with
// (1, 1, 1, k4) sums to 765 + K4.
inline void weightsPastTheOffsetLimit(Session& s) {
    struct {
        float k4;
        std::uint32_t want;
    } cases[] = {{-3.0f, 0x01010101}, {-3.01f, 0}, {-4.0f, 0}, {-100.0f, 0}, {3.01f, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        const jint src = s.buffer(4, 1, -1), dst = s.buffer(4, 1, -1);
        std::vector<jint> region{0, 0, 4, 1, 4, 1};
        std::vector<jfloat> k{1, 1, 1, c.k4};
        s.call("compose", [&] {
            WYR_CALL(compose__II_3I_3I_3F)(s.env(), nullptr, src, dst, s.jni().ints(region), s.jni().ints(region),
                                           s.jni().floats(k));
        });
        for (int x = 0; x < 4; ++x)
            if (s.pixel(dst, x, 0) != c.want) {
                char why[96];
                std::snprintf(why, sizeof why, "k4 %g gives %08X, not %08X", double(c.k4), s.pixel(dst, x, 0), c.want);
                s.fail(why);
            }
    }
}

// A single column at a large deviation: the vertical boxes need rings one
// pixel wide, not 256 (which would take about 570 MB here).
inline void tallColumnAtALargeDeviation(Session& s) {
    const jint b = s.buffer(1, 1000000, jint(0xFF102030));
    std::vector<jint> region{0, 0, 1, 1000000, 1, 1000000};
    // Give the buffer its memory first, so that only the blur's own
    // allocations raise the peak below.
    givePixels(s, b, 1, 1000000);
    const long before = peakRssKb();
    s.call("gaussianBlur", [&] { WYR_CALL(gaussianBlur)(s.env(), nullptr, b, s.jni().ints(region), 0, 100000, JNI_FALSE); });
    const long grown = peakRssKb() - before;
    if (grown > 64 * 1024) s.fail("the blur raised the peak memory by " + std::to_string(grown / 1024) + " MB");
}

// A repeating texture larger than the row cache, rotated, at half extra
// alpha: spans crossing the seam ask for row 0 after the last row.
inline void largeRepeatingTextureAcrossItsSeam(Session& s) {
    const jint g = s.canvas(1000, 1000);
    const jint texture = s.image(s.buffer(4200, 4100, jint(0xFF336699)));
    const double a = 30.0 * 3.14159265358979323846 / 180.0;
    // Rotated about the canvas, shifted so that texture row 0 crosses it.
    std::vector<jdouble> m{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 300, -3900};
    s.call("setTexture", [&] { WYR_CALL(setTexture)(s.env(), nullptr, g, texture, s.jni().doubles(m), 0x101); });
    s.call("setComposite", [&] { WYR_CALL(setComposite)(s.env(), nullptr, g, 3, 0.5f); });
    s.call("fillRect", [&] { WYR_CALL(fillRect)(s.env(), nullptr, g, 0, 0, 1000, 1000); });
}

// A closed pattern path with a short last segment, closed by the outline
// renderer once. Its bytes against AGG fed the same path are checked by the
// line-pattern unit tests (they need AGG's pattern renderer built by hand);
// here the sequence runs for soundness and time.
inline void closedPatternPathWithAShortLastSegment(Session& s) {
    const jint g = s.canvas(48, 25);
    const jint pattern = s.image(s.buffer(13, 6, jint(0xFF20A040)));
    std::vector<jbyte> types{0, 1, 1, 1, 4};
    std::vector<jdouble> coords{12.5, 10.375, 23.25, 9.625, 28.5, 9.5, 28.625, 10};
    s.call("setHint", [&] { WYR_CALL(setHint)(s.env(), nullptr, g, 0xF800, 0); });
    s.call("setLinePattern", [&] { WYR_CALL(setLinePattern)(s.env(), nullptr, g, pattern, 0, 0, 0); });
    s.call("drawPath", [&] {
        WYR_CALL(drawPath)(s.env(), nullptr, g, 5, s.jni().bytes(types), s.jni().doubles(coords), JNI_TRUE, 2);
    });
}

inline const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"pattern-is-the-target-over-a-long-piece", false, patternIsTheTargetOverALongPiece},
        {"pattern-stroke-on-the-widest-target", false, patternStrokeOnTheWidestTarget},
        {"finite-path-under-skew-and-inverted-clip", false, finitePathUnderSkewAndInvertedClip},
        {"dense-dashes-in-the-same-cells", false, denseDashesInTheSameCells},
        {"pattern-piece-near-the-fixed-point-limit", false, patternPieceNearTheFixedPointLimit},
        {"delete-while-another-thread-draws", false, deleteWhileAnotherThreadDraws},
        {"exact-blur-of-a-long-row", false, exactBlurOfALongRow},
        {"weights-past-the-offset-limit", false, weightsPastTheOffsetLimit},
        {"tall-column-at-a-large-deviation", false, tallColumnAtALargeDeviation},
        {"large-repeating-texture-across-its-seam", false, largeRepeatingTextureAcrossItsSeam},
        {"closed-pattern-path-with-a-short-last-segment", false, closedPatternPathWithAShortLastSegment},
    };
    return all;
}

#undef WYR_CALL

}  // namespace fuzzcases
