// Buffers wider than 32,767 pixels: span coordinates must not wrap.
#include <gtest/gtest.h>

#include <agg_path_storage.h>

#include "paint/PaintFixture.h"

namespace wyrtest {
namespace {

using namespace wyr;

// Past the signed 16-bit range: kept in 16 bits, x = 35000 would come back as -30536.
constexpr int kWidth = 40000;

struct WideCase {
    bool antiAlias;
    bool clipPath;
};

class WideBuffer : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideBuffer, SpansBeyondSixteenBitsLandWhereTheShapeIs) {
    const WideCase w = GetParam();
    PaintCanvas c(kWidth, 3, 0, w.antiAlias);
    if (w.clipPath) {
        // A clip wider than the shape: the intersection must keep 32-bit spans too.
        agg::path_storage clip = rectanglePath(34000, 0, 39995, 3);
        // The clip is written straight into the state, so its three parts must be kept in step by
        // hand: the path, the box that bounds it, and CLIP_RECT cleared so that the clip does not
        // count as a plain rectangle.
        GraphicsState& s = c.g()->state();
        s.clipPath.concat_path(clip);
        s.clipBox = ClipBox{34000, 0, 39995, 3};
        s.flags &= ~CLIP_RECT;
    }
    c.paint(0xFFFFFFFF);
    // Both ends lie in the middle of a pixel, so columns 35000 and 39990 are half covered and
    // still count as touched: 39990 - 35000 + 1 = 4991, with or without antialiasing.
    c.rect(35000.5, 0, 39990.5, 3);
    for (int y = 0; y < 3; ++y) {
        int touched = 0;
        for (int x = 0; x < kWidth; ++x)
            if (c.pixel(x, y) != 0) {
                ++touched;
                ASSERT_GE(x, 35000) << y;
                ASSERT_LE(x, 39990) << y;
            }
        EXPECT_EQ(touched, 4991) << y;
        EXPECT_EQ(c.pixel(36000, y), 0xFFFFFFFFu);
        EXPECT_EQ(c.pixel(39989, y), 0xFFFFFFFFu);
        const unsigned edge = Bgra(c.pixel(35000, y)).a;
        // Half covered; the intersection's product of two coverages rounds down.
        if (w.antiAlias)
            EXPECT_NEAR(double(edge), 128.0, 1.0);
        else
            EXPECT_EQ(edge, 255u);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderings, WideBuffer,
                         ::testing::Values(WideCase{true, false}, WideCase{false, false}, WideCase{true, true},
                                           WideCase{false, true}),
                         [](const auto& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, so the two flags are spelled out as words.
                             return std::string(info.param.antiAlias ? "AntiAliased" : "Aliased") +
                                    (info.param.clipPath ? "ClipPath" : "ClipRect");
                         });

}  // namespace
}  // namespace wyrtest
