// A lone thin line in a solid paint is filled from its outline's cells
// straight into the pixels (SmallQuadFill); every byte must be the one the
// rasterizer and the solid renderer give, whatever the pen, transform,
// clip, composite, extra alpha and colour, and the quadrilaterals it does
// not take must be left to the rasterizer untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/QuadCells.h"
#include "wyr/geometry/SmallQuadFill.h"
#include "wyr/state/Hints.h"

using namespace wyrtest;

namespace {

// Draws random lines on two canvases, one with the direct fill allowed and one with it switched
// off, and compares the bytes; a second test hands chosen quadrilaterals to fillSmallQuad itself
// and checks which it takes. A Line holds the random choices of a case, so draw can replay it on
// both canvases, background included. draw also empties the rasterizer just before the line, and
// the first test reads the rasterizer's bounds afterwards to tell which route was used.
constexpr int kW = 56, kH = 48;

// Premultiplied pixels of every kind, the same for every canvas of a seed.
void scatter(Canvas& cv, std::uint32_t seed) {
    WYR(fillRect)(cv.env(), nullptr, cv.graphics, 0, 0, 1, 1);  // gives the buffer its pixels
    std::mt19937 rng(seed);
    for (int y = 0; y < kH; ++y) {
        auto* row = cv.data()->renderingBuffer().row_ptr(y);
        for (int x = 0; x < kW; ++x) {
            // Each comparison draws a new number, so about 1/4 of the pixels are opaque, 3/16 are
            // clear and the rest take a random alpha.
            const unsigned a = rng() % 4 == 0 ? 255 : rng() % 4 == 0 ? 0 : rng() % 256;
            row[4 * x + 3] = std::uint8_t(a);
            for (int c = 0; c < 3; ++c) row[4 * x + c] = std::uint8_t(a ? rng() % (a + 1) : 0);
        }
    }
}

// Compares 4 * kW = 224 bytes a row through row_ptr, so bytes a row may have beyond its pixels do
// not count.
bool sameBytes(Canvas& a, Canvas& b) {
    for (int y = 0; y < kH; ++y)
        if (std::memcmp(a.data()->renderingBuffer().row_ptr(y), b.data()->renderingBuffer().row_ptr(y), 4 * kW))
            return false;
    return true;
}

// One case in full. clip is 0 for none, 1 for the rectangle (cx1, cy1)-(cx2, cy2) and 2 for an
// oval path within it; how picks drawLine, drawPath or drawPolyline for 0, 1 and 2.
struct Line {
    double x1, y1, x2, y2;
    std::vector<double> transform;
    bool devicePen, aa, dashed, evenOdd;
    int clip, cap, control, rule, how;
    double cx1, cy1, cx2, cy2;
    float width, extraAlpha;
    std::uint32_t argb, background;
};

// The number of draws depends on the branches taken, and all cases share one generator: an added
// or removed draw changes the later cases, though not the equality expected of them.
Line randomLine(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    Line l;
    // Mostly well inside, some across the canvas's sides.
    const double margin = rng() % 4 == 0 ? -4 : 6;
    // With margin 6, x1 lies in 6 to 50; with -4 it lies in -4 to 60, so the start itself can be
    // off the canvas.
    l.x1 = margin + (kW - 2 * margin) * u(rng), l.y1 = margin + (kH - 2 * margin) * u(rng);
    if (rng() % 4 == 0) l.x1 = std::floor(l.x1), l.y1 = std::floor(l.y1);
    const double len = rng() % 16 == 0 ? 0.0 : 40 * u(rng) * (rng() % 2 ? u(rng) : 1.0);
    const double angle = rng() % 4 == 0 ? 1.5707963267948966 * double(rng() % 4) : 6.283185307179586 * u(rng);
    l.x2 = l.x1 + len * std::cos(angle), l.y2 = l.y1 + len * std::sin(angle);
    if (rng() % 8 == 0) l.x2 = l.x1 + std::round(len), l.y2 = l.y1;  // level, whole pixels long
    switch (rng() % 7) {
        case 1: l.transform = {1, 0, 0, 1, u(rng) * 6 - 3, u(rng) * 6 - 3}; break;
        case 2: l.transform = {0.5 + u(rng), 0, 0, 0.5 + u(rng), u(rng) * 4, 0}; break;  // pen scaled
        case 3: l.transform = {0.8, 0.6, -0.6, 0.8, 10, -4}; break;                      // rigid
        case 4: l.transform = {1, 0.3 * u(rng), 0.4 * u(rng) - 0.2, 1, 0, 0}; break;      // sheared
        case 5: l.transform = {0, 1, -1, 0, kW, 0}; break;                               // quarter turn
        default: l.transform = {1, 0, 0, 1, 0, 0}; break;
    }
    l.devicePen = rng() % 4 == 0;
    l.aa = rng() % 2;
    l.dashed = rng() % 12 == 0;
    l.evenOdd = rng() % 3 == 0;
    l.clip = rng() % 4 == 0 ? 2 : int(rng() % 2);
    l.cx1 = 12 * u(rng), l.cy1 = 10 * u(rng);
    // The box is at least 20 wide and 16 high, and the rounding below takes less than 1 off the
    // height, so the box is never empty.
    l.cx2 = l.cx1 + 20 + 40 * u(rng), l.cy2 = l.cy1 + 16 + 34 * u(rng);
    if (rng() % 3 == 0) l.cx1 = std::floor(l.cx1), l.cy2 = std::floor(l.cy2);
    l.cap = int(rng() % 3);
    l.control = int(rng() % 4);
    l.width = rng() % 4 == 0 ? 1.0f : rng() % 12 == 0 ? 0.0f : rng() % 16 == 0 ? -1.5f : float(3 * u(rng));
    l.rule = rng() % 3 == 0 ? int(1 + rng() % 26) : 3;
    l.extraAlpha = rng() % 2 ? 1.0f : rng() % 8 == 0 ? 0.0f : float(u(rng));
    const std::uint32_t alpha = rng() % 3 == 0 ? 255u : rng() % 8 == 0 ? 0u : rng() % 256;
    l.argb = (alpha << 24) | (rng() & 0xFFFFFF);
    l.how = int(rng() % 3);
    l.background = std::uint32_t(rng());
    return l;
}

void draw(Canvas& cv, const Line& l) {
    JNIEnv* e = cv.env();
    // Runs first, while the canvas still has its initial state: the fillRect in scatter has to
    // reach the buffer, whatever clip, transform or composite the case sets next.
    scatter(cv, l.background);
    WYR(setPaint)(e, nullptr, cv.graphics, jint(l.argb));
    antiAlias(cv, l.aa);
    WYR(setHint)(e, nullptr, cv.graphics, wyr::HINT_STROKE_CONTROL, l.control);
    WYR(setHint)(e, nullptr, cv.graphics, wyr::HINT_DEVICE_PEN, l.devicePen);
    WYR(setComposite)(e, nullptr, cv.graphics, l.rule, l.extraAlpha);
    setTransform(cv, l.transform);
    if (l.clip == 1) {
        std::vector<jdouble> r = {l.cx1, l.cy1, l.cx2, l.cy2};
        WYR(setClip)(e, nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(r), JNI_TRUE);
    } else if (l.clip == 2) {
        JPath p;
        const double mx = (l.cx1 + l.cx2) / 2, my = (l.cy1 + l.cy2) / 2;
        // Four quadratic curves whose control points are the box's corners join the midpoints of
        // its sides into an oval.
        p.move(l.cx1, my).quad(l.cx1, l.cy1, mx, l.cy1).quad(l.cx2, l.cy1, l.cx2, my).quad(l.cx2, l.cy2, mx, l.cy2)
            .quad(l.cx1, l.cy2, l.cx1, my).close();
        setClipPath(cv, p, true);
    }
    std::vector<jfloat> dash = {3.0f, 1.5f};
    WYR(setStroke)(e, nullptr, cv.graphics, l.width, l.cap, wyr::JOIN_MITER, 10.0f,
                   l.dashed ? cv.jni.floats(dash) : nullptr, 0.0f);
    // The filling rule is the one the last path call left.
    cv.g()->state().fillRule = l.evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
    // Leaves the bounds empty, min_x above max_x, so that bounds found after the draw come from
    // the line alone.
    cv.g()->rasterizer().reset();
    if (l.how == 0) {
        cv.g()->drawLine(l.x1, l.y1, l.x2, l.y2);
    } else if (l.how == 1) {
        JPath p;
        p.move(l.x1, l.y1).line(l.x2, l.y2);
        WYR(drawPath)(e, nullptr, cv.graphics, jint(p.types.size()), cv.jni.bytes(p.types), cv.jni.doubles(p.coords),
                      JNI_TRUE, wyr::SHAPE_STROKE);
        cv.g()->state().fillRule = l.evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
    } else {
        std::vector<jint> xs = {jint(std::lround(l.x1)), jint(std::lround(l.x2))};
        std::vector<jint> ys = {jint(std::lround(l.y1)), jint(std::lround(l.y2))};
        WYR(drawPolyline)(e, nullptr, cv.graphics, 2, cv.jni.ints(xs), cv.jni.ints(ys));
    }
}

// Off for one scope: the rasterizer's route.
struct WithoutSmallQuads {
    WithoutSmallQuads() { wyr::smallQuadsAllowed() = false; }
    // Sets true rather than the value found, so these scopes must not be nested.
    ~WithoutSmallQuads() { wyr::smallQuadsAllowed() = true; }
};

}  // namespace

// Counts differences instead of stopping at the first, so a failure shows how many cases are hit
// and where they start. Each case gets two new canvases, so no drawing state carries over.
TEST(SmallQuadFill, RandomLinesGiveTheRasterizersBytes) {
    std::mt19937 rng(2602);
    int differing = 0, firstCase = -1, direct = 0;
    for (int i = 0; i < 12000; ++i) {
        const Line l = randomLine(rng);
        Canvas fast(kW, kH), general(kW, kH);
        draw(fast, l);
        {
            WithoutSmallQuads off;
            draw(general, l);
        }
        const bool same = sameBytes(fast, general);
        if (!same && firstCase < 0) firstCase = i;
        differing += !same;
        // The direct fill leaves the rasterizer as the draw found it (reset).
        const wyr::Rasterizer& ras = fast.g()->rasterizer();
        // Counted only when the general route did put cells into its rasterizer: a line that draws
        // nothing leaves both bounds empty and proves nothing.
        if (ras.min_x() > ras.max_x() && general.g()->rasterizer().min_x() <= general.g()->rasterizer().max_x())
            ++direct;
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    // Without this floor the test would also pass if the direct fill were never used.
    EXPECT_GT(direct, 2000);  // the rest: clip paths, dashes, round caps, lines leaving the clip
}

// Which quadrilaterals are left to the rasterizer (nothing drawn, false).
TEST(SmallQuadFill, LeavesToTheRasterizerWhatItCannotTake) {
    // Four corners as x, y pairs, so k[0] is the first corner's x and k[4] the third's.
    const double inside[8] = {10.2, 10.1, 20.7, 10.6, 20.4, 11.9, 10.3, 11.4};
    struct Row {
        const char* what;
        int clip;  // 0 none, 1 rectangle (10, 10)-(30, 30), 2 path
        bool gradient;
        double x0;         // the first corner's x
        double farCorner;  // the third corner's x, when not 0
        bool taken;
    };
    const double nan = std::nan("");
    // The side of the clip counts as outside: with the clip starting at 10, a corner at 10.2 is
    // taken and one at 10.0 is not. The 80.5 corner still lies on the 100-pixel canvas, so that
    // row tests the width, about 70 pixels, and not the canvas edge.
    const Row rows[] = {
        {"inside, no clip", 0, false, 10.2, 0, true},
        {"inside a rectangle clip", 1, false, 10.2, 0, true},
        {"a corner on the clip's side", 1, false, 10.0, 0, false},
        {"a corner outside the clip", 1, false, 9.9, 0, false},
        {"a clip path", 2, false, 10.2, 0, false},
        {"a gradient", 0, true, 10.2, 0, false},
        {"wider than the grid", 0, false, 10.2, 80.5, false},
        {"a corner not a number", 0, false, nan, 0, false},
    };
    for (const Row& r : rows) {
        constexpr int n = 100;
        Canvas cv(n, n, jint(0xFFFFFFFF));
        JNIEnv* e = cv.env();
        if (r.clip == 1) {
            std::vector<jdouble> box = {10, 10, 30, 30};
            WYR(setClip)(e, nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(box), JNI_TRUE);
        } else if (r.clip == 2) {
            JPath p;
            p.move(2, 2).line(50, 2).line(50, 40).line(2, 40).close();
            setClipPath(cv, p, true);
        }
        if (r.gradient) {
            std::vector<jdouble> geometry = {0, 0, 50, 0, 0, 0};
            std::vector<jint> stops = {0, 255};
            std::vector<jint> colors = {jint(0xFF000000), jint(0xFFFF0000)};
            WYR(setGradient)(e, nullptr, cv.graphics, 0, 0, cv.jni.doubles(geometry), cv.jni.ints(stops),
                             cv.jni.ints(colors), nullptr);
        }
        double k[8];
        std::memcpy(k, inside, sizeof k);
        k[0] = r.x0;
        if (r.farCorner != 0) k[4] = r.farCorner;
        cv.g()->drawLine(0, 0, 0, 0);  // draws nothing: gives the buffer its pixels
        EXPECT_EQ(wyr::fillSmallQuad(*cv.g(), k), r.taken) << r.what;
        if (!r.taken) {
            // A refusal must come before the first pixel is written, or the rasterizer would then
            // blend the line a second time.
            EXPECT_EQ(changedPixels(cv, n, n, 0xFFFFFFFFu), 0) << r.what;
        }
    }
}
