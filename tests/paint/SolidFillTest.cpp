// Solid colour through the pixel format: src-over bytes, extra alpha, the
// rules that ignore or clear, and what the rectangle clip lets through.
#include <gtest/gtest.h>

#include "paint/PaintFixture.h"

namespace wyrtest {
namespace {

TEST(SolidFill, NewGraphicsFillsOpaqueBlack) {
    PaintCanvas c(20, 10, 0x00FFFFFF);
    c.rect(2, 2, 8, 8);
    EXPECT_EQ(c.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(c.pixel(1, 1), 0x00FFFFFFu);
    EXPECT_EQ(c.pixel(8, 5), 0x00FFFFFFu);  // the right edge is exclusive
    EXPECT_TRUE(c.jni.balanced());
}

TEST(SolidFill, HalfTransparentRedOnTransparentGivesPremultipliedBytes) {
    PaintCanvas c(16, 16);
    c.paint(0x80FF0000);
    c.rect(0, 0, 16, 16);
    const Bgra p(c.pixel(7, 7));
    EXPECT_EQ(p.b, 0u);
    EXPECT_EQ(p.g, 0u);
    EXPECT_EQ(p.r, 128u);
    EXPECT_EQ(p.a, 128u);
}

}  // namespace
}  // namespace wyrtest
