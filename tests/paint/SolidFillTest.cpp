// Solid colour through the pixel format: src-over bytes, extra alpha, the
// rules that ignore or clear, and what the rectangle clip lets through.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint/PaintFixture.h"
#include "support/MulOracle.h"
#include "wyr/state/StateSlot.h"

namespace wyrtest {
namespace {


TEST(SolidFill, NewGraphicsFillsOpaqueBlack) {
    PaintCanvas c(20, 10, 0x00FFFFFF);
    c.rect(2, 2, 8, 8);
    EXPECT_EQ(c.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(c.pixel(2, 2), 0xFF000000u);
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
    EXPECT_EQ(c.pixel(0, 0), 0x80800000u);
    EXPECT_EQ(c.pixel(15, 15), 0x80800000u);
}

TEST(SolidFill, ExtraAlphaFadesTheColourNotTheCoverage) {
    struct Case {
        float extraAlpha;
        std::uint32_t inside;
    };
    const Case cases[] = {
        {0.5f, 0x80800000u},   // alpha floor(255 * 0.5 + 0.5) = 128
        {0.0f, 0x00000000u},   // nothing visible
        {-0.5f, 0x00000000u},  // clamped to 0
        {2.0f, 0xFFFF0000u},   // clamped to 1
        {NAN, 0xFFFF0000u},    // kept as is: the colour keeps its alpha
        {0.25f, 0x40400000u},  // floor(63.75 + 0.5) = 64
    };
    for (const Case& k : cases) {
        PaintCanvas c(10, 10);
        c.paint(0xFFFF0000);
        c.composite(3, k.extraAlpha);
        c.rect(2, 2, 8, 8);
        EXPECT_EQ(c.pixel(4, 4), k.inside) << k.extraAlpha;
        EXPECT_EQ(c.pixel(1, 4), 0u) << k.extraAlpha;
    }
}

TEST(SolidFill, ExtraAlphaZeroLeavesAnOpaqueBufferUntouched) {
    PaintCanvas c(10, 10, 0xFF336699);
    c.composite(3, 0.0f);
    c.rect(0, 0, 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(c.pixel(x, y), 0xFF336699u);
}

TEST(SolidFill, SrcRuleWithATransparentColourClearsTheInside) {
    PaintCanvas c(10, 10, 0xFF336699);
    c.paint(0x00FFFFFF);
    c.composite(2);
    c.rect(2, 2, 8, 8);
    EXPECT_EQ(c.pixel(5, 5), 0u);
    EXPECT_EQ(c.pixel(2, 7), 0u);
    EXPECT_EQ(c.pixel(1, 5), 0xFF336699u);
}

TEST(SolidFill, ClearRuleClearsAnyPaintAndKeepsTheUncoveredShareAtEdges) {
    PaintCanvas c(10, 10, 0xFF336699);
    c.paint(0xFF00FF00);
    c.composite(1);
    // Half-pixel edges: the edge pixels are half covered.
    c.rect(2.5, 2, 7.5, 8);
    EXPECT_EQ(c.pixel(5, 5), 0u);
    const Bgra edge(c.pixel(2, 5));
    // AGG's clear keeps (255 - c)/255 of the pixel; c is about 128 here.
    EXPECT_NEAR(double(edge.a), 127.0, 1.0);
    EXPECT_EQ(edge.r, unsigned(mul255(int(edge.a), 0x33)));
    EXPECT_EQ(edge.g, unsigned(mul255(int(edge.a), 0x66)));
    EXPECT_EQ(edge.b, unsigned(mul255(int(edge.a), 0x99)));
    EXPECT_EQ(c.pixel(1, 5), 0xFF336699u);
}

TEST(SolidFill, DstRuleLeavesTheTargetUnchanged) {
    PaintCanvas c(10, 10, 0x80402010);
    c.paint(0xFFFFFFFF);
    c.composite(9);
    c.rect(0.3, 0.3, 9.7, 9.7);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(c.pixel(x, y), 0x80402010u);
}

TEST(SolidFill, RulesZeroAndTwentySevenDrawLikeSrcOver) {
    auto draw = [](int rule) {
        PaintCanvas c(10, 10, 0xC8643228);
        c.paint(0x9050A0F0);
        c.composite(rule);
        c.rect(1.5, 1.5, 8.25, 8.25);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) out.push_back(c.pixel(x, y));
        return out;
    };
    const auto srcOver = draw(3);
    EXPECT_EQ(draw(0), srcOver);
    EXPECT_EQ(draw(27), srcOver);
    EXPECT_NE(draw(2), srcOver);  // the comparison can see a difference
}

TEST(SolidFill, SrcAtopOverATransparentPixelStaysTransparent) {
    PaintCanvas c(10, 10, 0x00000000);
    c.paint(0xFF80C0FF);
    c.composite(10);
    c.rect(0.5, 0.5, 9.5, 9.5);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(c.pixel(x, y), 0u) << x << "," << y;
}

TEST(SolidFill, DifferenceOfAColourWithItselfIsOpaqueBlack) {
    PaintCanvas c(10, 10, 0xFF4080C0);
    c.paint(0xFF4080C0);
    c.composite(24);
    c.rect(2, 2, 8, 8);
    EXPECT_EQ(c.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(c.pixel(1, 1), 0xFF4080C0u);
}

TEST(SolidFill, NonSrcOverStraightColourIsPremultipliedBeforeBlending) {
    // src_in of (200, 100, 50, 128) into an opaque pixel gives the premultiplied source.
    PaintCanvas c(10, 10, 0xFF000000);
    c.paint(0x80C86432);
    c.composite(5);
    c.rect(0, 0, 10, 10);
    const Bgra p(c.pixel(3, 3));
    EXPECT_EQ(p.a, 128u);
    EXPECT_NEAR(double(p.r), mul255(128, 200), 1.0);
    EXPECT_NEAR(double(p.g), mul255(128, 100), 1.0);
    EXPECT_NEAR(double(p.b), mul255(128, 50), 1.0);
}

TEST(SolidFill, RectangleClipIsTheRasterizerClipBox) {
    PaintCanvas c(20, 20);
    c.g()->setClipRect(5, 5, 10.5, 12);
    c.paint(0xFFFFFFFF);
    c.rect(0, 0, 20, 20);
    EXPECT_EQ(c.pixel(4, 8), 0u);
    EXPECT_EQ(c.pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(c.pixel(9, 11), 0xFFFFFFFFu);
    EXPECT_EQ(Bgra(c.pixel(10, 8)).a, 128u);  // half of the pixel lies in the clip
    EXPECT_EQ(c.pixel(11, 8), 0u);
    EXPECT_EQ(c.pixel(7, 12), 0u);
}

TEST(SolidFill, APaintKindWithoutRendererDrawsNothing) {
    // A paint of a kind the dispatch has no renderer for must leave the
    // target alone (a code beyond the known kinds, so that it stays without
    // one as the paints arrive).
    struct OtherPaint final : wyr::Paint {
        int kind() const noexcept override { return 7; }
    };
    PaintCanvas c(10, 10, 0xFF102030);
    auto* p = new OtherPaint;
    wyr::install(c.g()->state().paint, p);
    c.rect(0, 0, 10, 10);
    EXPECT_EQ(c.pixel(5, 5), 0xFF102030u);
}

TEST(SolidFill, AGraphicsWhoseImageIsGoneDrawsNothing) {
    PaintCanvas c(10, 10);
    WYR(deleteNativeImage)(c.env(), nullptr, c.image);
    WYR(deleteDataBuffer)(c.env(), nullptr, c.buffer);
    // The image took the rasterizer with it: only the paint's own check of the
    // target stands between this call and freed memory.
    c.g()->renderWithPaint();
    EXPECT_EQ(c.g()->image(), nullptr);
}

}  // namespace
}  // namespace wyrtest
