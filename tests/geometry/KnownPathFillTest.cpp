// An oval is filled without first reading its path for plainness (its box
// is known); every byte must be the one the reading route gives, near the
// clip's sides, under translations and other transforms, aliased or not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/ShapeDriver.h"
#include "wyr/state/Hints.h"

using namespace wyrtest;

namespace {

constexpr int kW = 40, kH = 36;

// Compares only the 4 * kW bytes of visible pixels in each row, so both canvases must be kW by kH.
bool sameBytes(Canvas& a, Canvas& b) {
    for (int y = 0; y < kH; ++y)
        if (std::memcmp(a.data()->renderingBuffer().row_ptr(y), b.data()->renderingBuffer().row_ptr(y), 4 * kW))
            return false;
    return true;
}

}  // namespace

TEST(KnownPathFill, OvalsGiveTheReadingRoutesBytes) {
    std::mt19937 rng(2603);
    std::uniform_real_distribution<double> u(0, 1);
    int differing = 0, firstCase = -1, drawn = 0;
    for (int i = 0; i < 6000; ++i) {
        // The product of two uniforms favours small ovals, from 0.1 to about 20; a quarter or more
        // are circles.
        const double w = 0.1 + 20 * u(rng) * u(rng), h = rng() % 4 == 0 ? w : 0.1 + 20 * u(rng) * u(rng);
        // x runs from -6 to 40 and y from -6 to 36, so ovals can cross each side of the canvas.
        double x = -6 + (kW + 6) * u(rng), y = -6 + (kH + 6) * u(rng);
        if (rng() % 4 == 0) x = std::floor(x), y = std::floor(y);
        std::vector<double> transform = {1, 0, 0, 1, 0, 0};
        // Rolls 0 and 4 keep the identity.
        switch (rng() % 5) {
            case 1: transform = {1, 0, 0, 1, u(rng) * 8 - 4, u(rng) * 8 - 4}; break;
            case 2: transform = {1, 0, 0, 1, std::round(u(rng) * 8), 0}; break;
            // A rotation: 0.8² + 0.6² = 1, so lengths stay.
            case 3: transform = {0.8, 0.6, -0.6, 0.8, 6, -2}; break;
            default: break;
        }
        const int clip = int(rng() % 3);
        const double cx1 = 12 * u(rng), cy1 = 10 * u(rng), cx2 = cx1 + 2 + 28 * u(rng), cy2 = cy1 + 2 + 26 * u(rng);
        const bool aa = rng() % 2;
        const std::uint32_t argb = (rng() % 2 ? 0xFF000000u : std::uint32_t(rng() % 255) << 24) | (rng() & 0xFFFFFF);
        auto draw = [&](Canvas& cv) {
            WYR(setPaint)(cv.env(), nullptr, cv.graphics, jint(argb));
            antiAlias(cv, aa);
            setTransform(cv, transform);
            if (clip == 1) {
                std::vector<jdouble> r = {cx1, cy1, cx2, cy2};
                WYR(setClip)(cv.env(), nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(r), JNI_TRUE);
            } else if (clip == 2) {
                JPath p;
                // In a clip 2 wide, cx2 - 2 equals cx1 and lies left of cx1 + 1, so the lower
                // corners swap and the outline crosses itself.
                p.move(cx1, cy1).line(cx2, cy1 + 3).line(cx2 - 2, cy2).line(cx1 + 1, cy2 - 1).close();
                setClipPath(cv, p, rng() % 2);
            }
            cv.g()->fillOval(x, y, w, h);
        };
        Canvas known(kW, kH, jint(0xFF808080)), read(kW, kH, jint(0xFF808080));
        // draw takes from rng when it sets a path clip, so the second call must start from the
        // same state.
        const std::mt19937 at = rng;
        draw(known);
        rng = at;  // the same clip rule for both
        wyr::driver::knownPathsAllowed() = false;
        draw(read);
        // Must be back on before the next case, or both canvases would take the reading route and
        // the comparison would prove nothing.
        wyr::driver::knownPathsAllowed() = true;
        const bool same = sameBytes(known, read);
        if (!same && firstCase < 0) firstCase = i;
        differing += !same;
        drawn += changedPixels(known, kW, kH, 0xFF808080u) > 0;
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    // Untouched canvases also compare equal, so over a third of the cases must change a pixel.
    EXPECT_GT(drawn, 2000);
}
