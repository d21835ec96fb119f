// A path stroked in user space (a pen scaled by the transform) that lies well
// inside the clip skips the guard stages, as device-space strokes do; every
// byte must be the guarded route's, for polylines of every join and cap,
// dashed or not, under scales and shears, near and across the clip's sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/PlainPath.h"
#include "wyr/state/Hints.h"

using namespace wyrtest;

namespace {

// The canvas size bounds the random cases below: clip rectangles reach at most x = 64 and y = 56,
// exactly these sides.
constexpr int kW = 64, kH = 56;

// Compares row by row through row_ptr, so the result does not depend on the stride or order of the
// rows; one row is 4 bytes for each of 64 pixels.
bool sameBytes(Canvas& a, Canvas& b) {
    for (int y = 0; y < kH; ++y)
        if (std::memcmp(a.data()->renderingBuffer().row_ptr(y), b.data()->renderingBuffer().row_ptr(y), 4 * kW))
            return false;
    return true;
}

}  // namespace

// Each random case is drawn on two canvases, once with plain paths allowed and once with them
// forbidden, and the pixels must match. The fixed seed lets a reported case index be found again.
TEST(UserSpaceDirectStroke, PolylinesGiveTheGuardedRoutesBytes) {
    std::mt19937 rng(2604);
    std::uniform_real_distribution<double> u(0, 1);
    int differing = 0, firstCase = -1, drawn = 0;
    for (int i = 0; i < 3000; ++i) {
        const int n = 2 + int(rng() % 8);
        const bool inside = rng() % 3 != 0;
        // Two cases in three keep the centre in 16..40 by 14..34, so points up to 12 away stay on
        // the canvas before the transform; the rest start from -8 and may cross its sides.
        const double cx = (inside ? 16 : -8) + (inside ? 24 : 64) * u(rng), cy = (inside ? 14 : -8) + (inside ? 20 : 56) * u(rng);
        std::vector<jint> xs(n), ys(n);
        for (int k = 0; k < n; ++k) {
            xs[k] = jint(std::lround(cx + 24 * u(rng) - 12));
            ys[k] = jint(std::lround(cy + 24 * u(rng) - 12));
        }
        // n is at least 2, so index 1 exists; with n = 2 the whole line shrinks to one point.
        if (rng() % 8 == 0) xs[1] = xs[0], ys[1] = ys[0];  // a segment of no length
        std::vector<double> transform;
        switch (rng() % 3) {
            case 0: transform = {0.5 + u(rng), 0, 0, 0.5 + u(rng), 8 * u(rng), 8 * u(rng)}; break;
            case 1: transform = {1, 0.3 * u(rng), 0.4 * u(rng) - 0.2, 1.2, 2, 1}; break;
            default: transform = {1.3, 0.4, -0.5, 0.9, 10, -2}; break;
        }
        const int clip = int(rng() % 3);
        // The second corner lies at least 20 beyond the first, so the slanted clip path below,
        // inset by a few units, never turns inside out.
        const double cx1 = 10 * u(rng), cy1 = 8 * u(rng), cx2 = cx1 + 20 + 34 * u(rng), cy2 = cy1 + 20 + 28 * u(rng);
        const bool aa = rng() % 4 != 0, dashed = rng() % 5 == 0, closed = rng() % 3 == 0;
        const float pen = rng() % 4 == 0 ? 1.0f : float(0.2 + 4 * u(rng));
        const int cap = int(rng() % 3), join = int(rng() % 3), control = int(rng() % 4);
        const float miter = rng() % 2 ? 10.0f : float(1 + 3 * u(rng));
        const std::uint32_t argb = (rng() % 2 ? 0xFF000000u : std::uint32_t(rng() % 255) << 24) | (rng() & 0xFFFFFF);
        // Takes no random numbers itself, so both canvases receive identical calls.
        auto draw = [&](Canvas& cv) {
            JNIEnv* e = cv.env();
            WYR(setPaint)(e, nullptr, cv.graphics, jint(argb));
            antiAlias(cv, aa);
            WYR(setHint)(e, nullptr, cv.graphics, wyr::HINT_STROKE_CONTROL, control);
            setTransform(cv, transform);
            if (clip == 1) {
                std::vector<jdouble> r = {cx1, cy1, cx2, cy2};
                WYR(setClip)(e, nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(r), JNI_TRUE);
            } else if (clip == 2) {
                JPath p;
                p.move(cx1, cy1).line(cx2, cy1 + 4).line(cx2 - 3, cy2).line(cx1 + 2, cy2 - 2).close();
                setClipPath(cv, p, true);
            }
            std::vector<jfloat> dash = {4.0f, 2.5f, 1.0f};
            WYR(setStroke)(e, nullptr, cv.graphics, pen, cap, join, miter, dashed ? cv.jni.floats(dash) : nullptr,
                           0.5f);
            std::vector<jint> px = xs, py = ys;
            if (closed)
                WYR(drawPolygon)(e, nullptr, cv.graphics, jint(n), cv.jni.ints(px), cv.jni.ints(py));
            else
                WYR(drawPolyline)(e, nullptr, cv.graphics, jint(n), cv.jni.ints(px), cv.jni.ints(py));
        };
        Canvas direct(kW, kH, jint(0xFF808080)), guarded(kW, kH, jint(0xFF808080));
        draw(direct);
        // The switch is shared by all drawing, so it must be set back before the next case;
        // otherwise both canvases would take the guarded route and the comparison would prove
        // nothing.
        wyr::plainPathsAllowed() = false;
        draw(guarded);
        wyr::plainPathsAllowed() = true;
        const bool same = sameBytes(direct, guarded);
        if (!same && firstCase < 0) firstCase = i;
        differing += !same;
        drawn += changedPixels(direct, kW, kH, 0xFF808080u) > 0;
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    // Blank canvases are equal too, so at least two thirds of the cases must leave a mark.
    EXPECT_GT(drawn, 2000);
}
