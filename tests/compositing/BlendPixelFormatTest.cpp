// The pixel format on its own: src-over through mulTable with its two
// shortcuts, premultiplied and straight sources, the table for other
// operations, and the span calls AGG's renderers make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include <agg_renderer_base.h>

#include "paint/PaintFixture.h"
#include "support/MulOracle.h"
#include "wyr/core/DataBuffer.h"
#include "wyr/compositing/BlendPixelFormat.h"

namespace wyrtest {
namespace {

using namespace wyr;


// A buffer of 8 by 4 pixels unless told otherwise, filled with one 0xAARRGGBB value. The fill is
// not scaled by its alpha: pixels a test leaves alone must read back as the same number.
struct Surface {
    DataBuffer buffer;
    explicit Surface(std::uint32_t fill, unsigned w = 8, unsigned h = 4) : buffer(w, h) {
        buffer.setClearColor(StraightColor(std::uint8_t(fill >> 16), std::uint8_t(fill >> 8), std::uint8_t(fill),
                                           std::uint8_t(fill >> 24)));
        buffer.renderingBuffer();
    }
    RowBuffer& rows() { return buffer.renderingBuffer(); }
    // Goes through row_ptr, so y counts the drawing's rows from the top, while buffer.pixels()
    // shows the order in memory. memcpy is used because bytes may not be read directly through a
    // 32-bit integer pointer.
    std::uint32_t at(int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, rows().row_ptr(y) + 4 * x, 4);
        return v;
    }
};

// Takes ints so that sums of mul255 terms pass without a cast at each call. Each channel is cut to
// its low byte, so an expected sum has to stay within 255.
std::uint32_t value(int r, int g, int b, int a) { return pixelValue(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)); }

TEST(BlendPixelFormat, SrcOverOfAStraightColourScalesItByAlphaTimesCoverage) {
    Surface s(0xC8643228);  // a 0xC8, r 0x64, g 0x32, b 0x28
    BlendPixelFormat pf(s.rows(), COMP_OP_SRC_OVER, false);
    pf.blend_hline(0, 0, 3, StraightColor(200, 100, 50, 180), 128);
    const int alpha = mul255(180, 128);
    // Alpha comes to 90 (180 * 128 / 255 = 90.4). Each product is rounded by itself before the
    // sum, since rounding the whole sum once could differ by one. The target's alpha grows to 200
    // + 90 - M(90, 200).
    const std::uint32_t want =
        value(mul255(255 - alpha, 0x64) + mul255(alpha, 200), mul255(255 - alpha, 0x32) + mul255(alpha, 100),
              mul255(255 - alpha, 0x28) + mul255(alpha, 50), 0xC8 + alpha - mul255(alpha, 0xC8));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(s.at(x, 0), want) << x;
    EXPECT_EQ(s.at(3, 0), 0xC8643228u);
}

TEST(BlendPixelFormat, SrcOverOfAPremultipliedColourScalesItByCoverageOnly) {
    Surface s(0xC8643228);
    BlendPixelFormat pf(s.rows(), COMP_OP_SRC_OVER, true);
    const agg::int8u covers[2] = {255, 100};
    pf.blend_solid_hspan(1, 1, 2, StraightColor(90, 60, 30, 120), covers);
    // c is the coverage. It alone scales the colour, which already carries its alpha, while the
    // target is weighted by the scaled alpha: at c = 100 that alpha is 47 (120 * 100 / 255) and
    // the red added is 35 (90 * 100 / 255).
    auto want = [](int c) {
        const int alpha = mul255(120, c);
        return value(mul255(255 - alpha, 0x64) + mul255(c, 90), mul255(255 - alpha, 0x32) + mul255(c, 60),
                     mul255(255 - alpha, 0x28) + mul255(c, 30), 0xC8 + alpha - mul255(alpha, 0xC8));
    };
    EXPECT_EQ(s.at(1, 1), want(255));
    EXPECT_EQ(s.at(2, 1), want(100));
}

TEST(BlendPixelFormat, SrcOverShortcutsLeaveOrStorePixels) {
    Surface s(0x80402010);
    BlendPixelFormat pf(s.rows(), COMP_OP_SRC_OVER, false);
    const agg::int8u covers[4] = {0, 255, 1, 255};
    pf.blend_solid_hspan(0, 0, 4, StraightColor(1, 2, 3, 255), covers);
    EXPECT_EQ(s.at(0, 0), 0x80402010u);           // no coverage: untouched
    EXPECT_EQ(s.at(1, 0), value(1, 2, 3, 255));  // opaque and fully covered: stored
    // With alpha 1 the red is 254 * 64 / 255 = 63.7, rounded to 64, plus 1 * 1 / 255, rounded to
    // 0. The alpha is 128 + 1 - 1, since 128 / 255 rounds up to 1.
    EXPECT_EQ(s.at(2, 0), 0x80402010u);           // M(255, 1) = 1 is blended, but rounds back
    pf.blend_hline(0, 1, 8, StraightColor(255, 255, 255, 0), 255);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s.at(x, 1), 0x80402010u);  // transparent colour: untouched
}

TEST(BlendPixelFormat, OtherOperationsSeeThePremultipliedSourceAtEveryPixel) {
    Surface s(0xFF102030);
    BlendPixelFormat straight(s.rows(), COMP_OP_SRC, false);
    straight.blend_hline(0, 0, 2, StraightColor(200, 100, 50, 128), 255);
    EXPECT_EQ(s.at(0, 0), value(mul255(128, 200), mul255(128, 100), mul255(128, 50), 128));
    BlendPixelFormat pre(s.rows(), COMP_OP_SRC, true);
    // The same colour as in row 0, already scaled: 200, 100 and 50 at alpha 128 come to 100, 50
    // and 25, so both formats must store equal pixels.
    pre.blend_hline(0, 1, 2, StraightColor(100, 50, 25, 128), 255);
    EXPECT_EQ(s.at(0, 1), value(100, 50, 25, 128));
    // A colour of alpha 0 still goes through the table: src replaces the pixel.
    straight.blend_hline(0, 2, 2, StraightColor(200, 100, 50, 0), 255);
    EXPECT_EQ(s.at(1, 2), 0u);
}

TEST(BlendPixelFormat, ColourSpansUseTheirCoversOrTheSingleCover) {
    Surface s(0x00000000);
    BlendPixelFormat pf(s.rows(), COMP_OP_SRC_OVER, false);
    const StraightColor colours[3] = {StraightColor(255, 0, 0, 255), StraightColor(0, 255, 0, 255),
                                      StraightColor(0, 0, 255, 255)};
    pf.blend_color_hspan(2, 0, 3, colours, nullptr, 255);
    EXPECT_EQ(s.at(2, 0), 0xFFFF0000u);
    EXPECT_EQ(s.at(3, 0), 0xFF00FF00u);
    EXPECT_EQ(s.at(4, 0), 0xFF0000FFu);
    const agg::int8u covers[3] = {255, 0, 128};
    // When covers are given, the single cover of 255 is ignored: the green pixel has cover 0 and
    // stays clear.
    pf.blend_color_hspan(2, 1, 3, colours, covers, 255);
    EXPECT_EQ(s.at(2, 1), 0xFFFF0000u);
    EXPECT_EQ(s.at(3, 1), 0u);
    EXPECT_EQ(s.at(4, 1), value(0, 0, 128, 128));
    pf.blend_color_hspan(0, 2, 1, colours, nullptr, 128);
    EXPECT_EQ(s.at(0, 2), value(128, 0, 0, 128));
}

TEST(BlendPixelFormat, VerticalColourSpansRunDownTheColumn) {
    Surface s(0x00000000);
    // Dst-over puts the colour behind what is there, so on a clear target it shows in full. It
    // also takes the column through an operation other than src-over.
    BlendPixelFormat pf(s.rows(), COMP_OP_DST_OVER, false);
    const StraightColor colours[3] = {StraightColor(255, 0, 0, 255), StraightColor(0, 255, 0, 255),
                                      StraightColor(0, 0, 255, 255)};
    const agg::int8u covers[3] = {255, 255, 0};
    pf.blend_color_vspan(5, 1, 3, colours, covers, 255);
    EXPECT_EQ(s.at(5, 0), 0u);
    EXPECT_EQ(s.at(5, 1), 0xFFFF0000u);
    EXPECT_EQ(s.at(5, 2), 0xFF00FF00u);
    EXPECT_EQ(s.at(5, 3), 0u);
    EXPECT_EQ(s.at(4, 2), 0u);
}

TEST(BlendPixelFormat, RowsAreTopDownOverTheBottomUpBuffer) {
    Surface s(0x00000000);
    BlendPixelFormat pf(s.rows(), COMP_OP_SRC_OVER, false);
    pf.blend_hline(0, 0, 1, StraightColor(1, 2, 3, 255), 255);
    // Row 0 of the drawing is the last row in memory.
    EXPECT_EQ(s.buffer.pixels()[3 * 8], value(1, 2, 3, 255));
    EXPECT_EQ(s.buffer.pixels()[0], 0u);
}

TEST(BlendPixelFormat, RendererBaseKeepsSpansInsideTheBuffer) {
    Surface s(0x00000000);
    BlendPixelFormat pf(s.rows(), COMP_OP_SRC_OVER, false);
    agg::renderer_base<BlendPixelFormat> ren(pf);
    const agg::int8u covers[20] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Spans x from -5 to 14. The renderer cuts this to 0 to 7 and moves the covers pointer on by
    // the five entries it skips.
    ren.blend_solid_hspan(-5, 1, 20, StraightColor(9, 9, 9, 255), covers);
    // The renderer's blend_hline takes the last x, inclusive, where the pixel format's takes a
    // length.
    ren.blend_hline(-100, 2, 100, StraightColor(9, 9, 9, 255), 255);
    ren.blend_hline(0, 9, 7, StraightColor(9, 9, 9, 255), 255);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(s.at(x, 1), value(9, 9, 9, 255));
        EXPECT_EQ(s.at(x, 2), value(9, 9, 9, 255));
        EXPECT_EQ(s.at(x, 0), 0u);
        EXPECT_EQ(s.at(x, 3), 0u);
    }
}

TEST(BlendPixelFormat, AnOperationOutsideTheTableBlendsSrcOver) {
    Surface s(0x00000000);
    // 99 lies above the table's indices and -1, tried at the end, below them. The number is
    // replaced rather than kept, so op() reports the operation really used.
    BlendPixelFormat pf(s.rows(), 99, false);
    EXPECT_EQ(pf.op(), COMP_OP_SRC_OVER);
    pf.blend_hline(0, 0, 1, StraightColor(255, 0, 0, 128), 255);
    EXPECT_EQ(s.at(0, 0), value(128, 0, 0, 128));
    EXPECT_EQ(BlendPixelFormat(s.rows(), -1, false).op(), COMP_OP_SRC_OVER);
}

}  // namespace
}  // namespace wyrtest
