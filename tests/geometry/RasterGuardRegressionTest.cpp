// Inputs that once reached the rasterizer's integer arithmetic out of range:
// a finite path that became NaN on its way through the guard stages, and
// thousands of dashes whose cell areas, summed at one pixel, left int. Both
// must draw without undefined behaviour (the sanitizer build checks) and
// promptly.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/GeoFixture.h"

using namespace wyrtest;

namespace {

void setStroke(Canvas& c, float width, int cap, int join, float miter, std::vector<jfloat> dash, float phase) {
    WYR(setStroke)(c.env(), nullptr, c.graphics, width, cap, join, miter, dash.empty() ? nullptr : c.jni.floats(dash),
                   phase);
}

}  // namespace

// A strongly shearing transform and a degenerate contour (move, close, line)
// under a rectangle clip: every point stays finite, so the rasterizer may
// only ever see finite coordinates.
TEST(RasterGuardRegression, FinitePathUnderShearReachesRasterizerFinite) {
    Canvas c(133, 93, jint(0xC4F1D8D7));
    antiAlias(c, true);
    setTransform(c, {445.51463918923923, 517.9537464970356, 452.6575487370759, 8.93860295205289, 0, 0});
    std::vector<jdouble> clip = {-71, 234, 296, 77};
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, nullptr, c.jni.doubles(clip), JNI_TRUE);
    JPath p;
    p.move(468.5721796000871, 299.138635600702).close().line(52.25043671717046, -63.9417255594964);
    drawPath(c, p, true, wyr::SHAPE_FILL);
    drawPath(c, p, true, wyr::SHAPE_STROKE);
    antiAlias(c, false);
    drawPath(c, p, false, wyr::SHAPE_FILL);
    EXPECT_TRUE(c.jni.balanced());
}

// Every point of the line maps to x = 5 and the dashes are a millionth of a
// unit long: thousands of dash outlines land in the same few cells (x = 5,
// rows 217-218), which the row sort merges.
TEST(RasterGuardRegression, ThousandsOfDashesInOneCellSumWithoutOverflow) {
    Canvas c(16, 240);
    antiAlias(c, true);
    WYR(setHint)(c.env(), nullptr, c.graphics, 8, 30);
    setTransform(c, {0, 1, 0, 0, 5, 5});
    setStroke(c, 3.0895548f, 2, 1, 9.67412f, {1e-6f, 1e-6f}, 0.47456324f);
    JPath p;
    p.move(212, -34).line(212.25, -90);
    drawPath(c, p, true, wyr::SHAPE_STROKE);
    EXPECT_NE(c.pixel(5, 217), 0u);
    EXPECT_TRUE(c.jni.balanced());
}

// The same pile of dashes in a row that also has cells 3000 pixels away:
// too wide a row for the bitmap, so the cells at one x are summed by the
// sweep itself.
TEST(RasterGuardRegression, ThousandsOfDashesInOneWideRowSumWithoutOverflow) {
    Canvas c(3008, 8);
    setStroke(c, 3.0895548f, 2, 1, 9.67412f, {1e-6f, 1e-6f}, 0.0f);
    for (bool aa : {true, false}) {
        antiAlias(c, aa);
        JPath p;
        p.move(5, 2).line(5, 2.125).move(3000, 2).line(3000, 2.125);
        drawPath(c, p, true, wyr::SHAPE_STROKE);
    }
    EXPECT_NE(c.pixel(5, 2), 0u);
    EXPECT_NE(c.pixel(3000, 2), 0u);
    EXPECT_TRUE(c.jni.balanced());
}
