// An image whose buffer can never get pixels (a refused size) has an empty
// clip: drawing into it returns at once instead of rasterizing for nothing.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/Spine.h"
#include "wyr/state/Graphics.h"

using namespace wyr;
using namespace wyrtest;

namespace {

struct RefusedSize {
    jint w, h;
};

class UnpaintableImage : public ::testing::TestWithParam<RefusedSize> {};

TEST_P(UnpaintableImage, HasAnEmptyClipAndDrawingNeverReachesTheRasterizer) {
    const RefusedSize size = GetParam();
    Canvas c(size.w, size.h, -1);
    // A refused size does not make creation fail; the context is live and has to cope with drawing
    // calls.
    ASSERT_NE(c.graphics, 0);
    Graphics* g = c.g();
    EXPECT_TRUE(g->state().clipBox.empty());

    // Whatever the clip calls ask for, nothing becomes drawable.
    std::vector<jdouble> rect{0, 0, 100, 100};
    // Four coordinates with null types describe a rectangle, here one that would overlap a normal
    // image.
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, nullptr, c.jni.doubles(rect), JNI_TRUE);
    EXPECT_TRUE(g->state().clipBox.empty());
    WYR(setClip)(c.env(), nullptr, c.graphics, 0, nullptr, nullptr, JNI_TRUE);
    EXPECT_TRUE(g->state().clipBox.empty());
    // Move, line, line, close: a triangle using three coordinate pairs, as the close takes none.
    std::vector<jbyte> types{0, 1, 1, 4};
    std::vector<jdouble> coords{0, 0, 100, 0, 100, 100};
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, c.jni.bytes(types), c.jni.doubles(coords), JNI_TRUE);
    EXPECT_TRUE(g->state().clipBox.empty());
    // A clone must inherit the empty clip rather than work out a new one that lets drawing
    // through.
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    ASSERT_NE(clone, 0);
    EXPECT_TRUE(graphicsFrom(clone)->state().clipBox.empty());
    WYR(deleteGraphics)(c.env(), nullptr, clone);

    // A long polyline across the whole would-be image: the rasterizer, which
    // is fresh with this image, never receives a cell.
    std::vector<jint> xs(2000), ys(2000);
    // The product peaks at 1999 * 7919 = 15830081, well inside an int. Alternating y between 0 and
    // 4000000 makes each segment cross the full height, which would be very costly to rasterize.
    for (int i = 0; i < 2000; ++i) {
        xs[i] = (i * 7919) % 4000000;
        ys[i] = (i % 2) ? 4000000 : 0;
    }
    WYR(setStroke)(c.env(), nullptr, c.graphics, 3.5f, 1, 1, 10.0f, nullptr, 0.0f);
    WYR(drawPolyline)(c.env(), nullptr, c.graphics, 2000, c.jni.ints(xs), c.jni.ints(ys));
    WYR(fillPolygon)(c.env(), nullptr, c.graphics, 2000, c.jni.ints(xs), c.jni.ints(ys));
    WYR(fillRect)(c.env(), nullptr, c.graphics, 0, 0, INT_MAX, INT_MAX);
    // AGG starts its minimum x at INT_MAX and lowers it as cells arrive, so this value proves that
    // none did.
    EXPECT_EQ(g->rasterizer().min_x(), INT_MAX);
    EXPECT_FALSE(c.data()->hasPixels());
    EXPECT_TRUE(c.jni.balanced());
}

// Covers negative sides, sides past the 2^22 limit (two of them by just one) and 65536 x 65536,
// where each side is allowed but the area of 2^32 pixels is not.
INSTANTIATE_TEST_SUITE_P(Sizes, UnpaintableImage,
                         ::testing::Values(RefusedSize{-1, 100}, RefusedSize{100, -7}, RefusedSize{INT_MIN, INT_MIN},
                                           RefusedSize{1 << 23, 1 << 23}, RefusedSize{1, INT_MAX},
                                           RefusedSize{1, (1 << 22) + 1}, RefusedSize{(1 << 22) + 1, 1},
                                           RefusedSize{65536, 65536}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The counterpart to the refused sizes: a side of exactly 2^22 is accepted, so the limit is
// inclusive and the clip must not be emptied.
TEST(UnpaintableImage, TheLargestAllowedSidesKeepTheirWholeClip) {
    FakeJni jni;
    const jint buffer = WYR(createDataBuffer)(jni.env(), nullptr, 1 << 22, 2, 0);
    const jint image = WYR(createNativeImage)(jni.env(), nullptr, buffer);
    const jint graphics = WYR(createGraphics)(jni.env(), nullptr, image);
    // Refers into the context's own state, so it has to be read before deleteGraphics below.
    const ClipBox& box = graphicsFrom(graphics)->state().clipBox;
    EXPECT_EQ(box.x2, double(1 << 22));
    EXPECT_EQ(box.y2, 2.0);
    WYR(deleteGraphics)(jni.env(), nullptr, graphics);
    WYR(deleteNativeImage)(jni.env(), nullptr, image);
    WYR(deleteDataBuffer)(jni.env(), nullptr, buffer);
}

}  // namespace
