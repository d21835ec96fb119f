// drawImage: the 1:1 copy, sampling by hint, extra alpha on both paths,
// straight and premultiplied sources, and drawing an image into itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint/image/ImageFixture.h"
#include "wyr/paint/image/ImageSampling.h"

namespace wyrtest {
namespace {

// Draws pattern images through drawImage and compares single pixels or whole canvases. A shift by
// whole pixels is copied 1:1 whatever the hint, while other matrices sample by the hint set on the
// canvas beforehand. A scale of 1 + 1e-13 forces sampling without visibly moving a pixel, so the
// two paths can be compared. Expected bytes come from a product divided by 255 and rounded to
// nearest: 200 and 128 give 100.39, so 100.
int m(int a, int b) { return int(std::floor(a * b / 255.0 + 0.5)); }

TEST(ImageDrawing, WholeTranslationCopiesPixelForPixelWithAnyHint) {
    ImageCanvas src(10, 10);
    src.fill(patternPixel);
    for (int hint : {0, 1, 2, 5, 10, 12, 16, 17, 31}) {
        ImageCanvas c(20, 20, 0x00000000);
        c.hintInterpolation(hint);
        c.draw(src.image, {1, 0, 0, 1, 3, 4});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 3 && x < 13 && y >= 4 && y < 14;
                ASSERT_EQ(c.pixel(x, y), inside ? patternPixel(x - 3, y - 4) : 0u) << hint << " " << x << "," << y;
            }
        EXPECT_TRUE(c.jni.balanced());
    }
}

TEST(ImageDrawing, GraphicsTransformAndImageTransformCompose) {
    ImageCanvas src(4, 4);
    src.fill(patternPixel);
    ImageCanvas c(16, 16);
    // Image point (0, 0) goes to (2, 3) and then by (5, 1) to (7, 4), so the 4x4 image ends at
    // (10, 7).
    c.transform({1, 0, 0, 1, 5, 1});
    c.draw(src.image, {1, 0, 0, 1, 2, 3});  // image transform first, then the graphics one
    EXPECT_EQ(c.pixel(7, 4), patternPixel(0, 0));
    EXPECT_EQ(c.pixel(10, 7), patternPixel(3, 3));
    EXPECT_EQ(c.pixel(6, 4), 0u);
}

TEST(ImageDrawing, HalfPixelShiftWithNearestHalfCoversTheEndColumns) {
    ImageCanvas src(10, 10);
    src.fill(patternPixel);
    ImageCanvas c(20, 20);
    c.hintInterpolation(0);
    // The image spans 3.5 to 13.5, so columns 3 and 13 are half covered, which gives alpha 128.
    c.draw(src.image, {1, 0, 0, 1, 3.5, 4});
    for (int y = 4; y < 14; ++y) {
        // Column 3 shows image column 0 at half coverage over transparent.
        const Bgra first(c.pixel(3, y)), src0(patternPixel(0, y - 4));
        EXPECT_EQ(first.a, 128u);
        EXPECT_EQ(first.r, unsigned(m(src0.r, 128)));
        // Pixel centre 4.5 maps to 4.5 - 3.5 = 1.0, the start of image column 1, hence the + 1.
        for (int x = 4; x <= 12; ++x) ASSERT_EQ(c.pixel(x, y), patternPixel(x - 4 + 1, y - 4)) << x << "," << y;
        // Centre 13.5 maps to 10.0, just past the image, so its last column, 9, has to be repeated
        // here.
        const Bgra last(c.pixel(13, y)), src9(patternPixel(9, y - 4));
        EXPECT_EQ(last.a, 128u);
        EXPECT_EQ(last.g, unsigned(m(src9.g, 128)));
    }
    EXPECT_EQ(c.pixel(8, 3), 0u);
    EXPECT_EQ(c.pixel(8, 14), 0u);
}

TEST(ImageDrawing, HintsAboveSixteenSampleLikeNearest) {
    ImageCanvas src(9, 7);
    src.fill(patternPixel);
    auto drawn = [&](int hint) {
        ImageCanvas c(24, 24);
        c.hintInterpolation(hint);
        c.draw(src.image, {1.7, 0.4, -0.3, 1.2, 4.3, 2.1});
        return c.pixels();
    };
    const std::vector<std::uint32_t> nearest = drawn(0);
    for (int hint = 17; hint <= 31; ++hint) EXPECT_EQ(drawn(hint), nearest) << hint;
    // Shows that this matrix does tell samplings apart; without that, the equalities above would
    // prove little.
    EXPECT_NE(drawn(1), nearest);
}

TEST(ImageDrawing, OneToOneEqualsNearestUnderWholeShifts) {
    ImageCanvas src(12, 9);
    src.fill([](int x, int y) { return (x + y) % 3 ? patternPixel(x, y) : 0x80402010u; });
    for (double shift : {0.0, 2.0, -3.0, 7.0}) {
        ImageCanvas a(24, 24, 0x20FFFFFF), b(24, 24, 0x20FFFFFF);
        a.draw(src.image, {1, 0, 0, 1, shift, 5});
        // A linear part a hair from the identity takes the sampling path.
        b.hintInterpolation(0);
        // Over 12 columns the extra 1e-13 moves a point by about 1e-12 pixels, too little to pick
        // another source pixel.
        b.draw(src.image, {1 + 1e-13, 0, 0, 1, shift, 5});
        EXPECT_EQ(a.pixels(), b.pixels()) << shift;
    }
}

TEST(ImageDrawing, ConstantImageStaysConstantUnderEverySampling) {
    ImageCanvas src(16, 16);
    src.fill([](int, int) { return 0xC0604020u; });
    for (int hint = 0; hint <= 16; ++hint) {
        ImageCanvas c(40, 40);
        c.hintInterpolation(hint);
        // Rotated, scaled: the image's inside samples only the one colour.
        const double a = 0.3, s = 1.6;
        c.draw(src.image, {s * std::cos(a), s * std::sin(a), -s * std::sin(a), s * std::cos(a), 14, 2});
        // These pixels map back to about x 2.2 to 6.5 and y 5.2 to 10.4 in the 16x16 image, away
        // from its partly covered edges.
        for (int y = 12; y < 20; ++y)
            for (int x = 14; x < 20; ++x) ASSERT_EQ(c.pixel(x, y), 0xC0604020u) << hint << " " << x << "," << y;
    }
}

TEST(ImageDrawing, EveryFilterTableSumsToOnePerPhase) {
    for (unsigned hint = 2; hint <= 16; ++hint) {
        const agg::image_filter_lut* f = wyr::imageFilterForHint(hint);
        ASSERT_NE(f, nullptr);
        // Both calls must return the same pointer, so the table is shared and a caller must not
        // free or change it.
        EXPECT_EQ(f, wyr::imageFilterForHint(hint)) << "built once";
        const unsigned d = f->diameter();
        for (unsigned phase = 0; phase < agg::image_subpixel_scale; ++phase) {
            int sum = 0;
            // The weights of one phase lie image_subpixel_scale apart. Their integer sum must be
            // exact, since a rounding remainder would lighten or darken a flat image.
            for (unsigned k = 0; k < d; ++k) sum += f->weight_array()[k * agg::image_subpixel_scale + phase];
            ASSERT_EQ(sum, agg::image_filter_scale) << hint << " phase " << phase;
        }
    }
    EXPECT_EQ(wyr::imageFilterForHint(0), nullptr);
    EXPECT_EQ(wyr::imageFilterForHint(17), nullptr);
}

TEST(ImageDrawing, KernelsHaveTheirRadii) {
    const struct {
        unsigned hint;
        double radius;
    } cases[] = {{2, 2}, {3, 2}, {4, 3}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1.5},
                 {10, 2}, {11, 2}, {12, 3.2383}, {13, 2}, {14, 2}, {15, 2}, {16, 2}};
    for (const auto& k : cases) EXPECT_DOUBLE_EQ(wyr::imageFilterForHint(k.hint)->radius(), k.radius) << k.hint;
    // Hint 5 has radius 1 and so touches 2x2 pixels, which has its own sampler; hint 4 with radius
    // 3 takes the general one.
    EXPECT_EQ(wyr::samplingForHint(5), wyr::ImageSampling::Filter2x2);
    EXPECT_EQ(wyr::samplingForHint(4), wyr::ImageSampling::Filter);
    EXPECT_EQ(wyr::samplingForHint(1), wyr::ImageSampling::Bilinear);
    EXPECT_EQ(wyr::samplingForHint(20), wyr::ImageSampling::Nearest);
}

TEST(ImageDrawing, ExtraAlphaHalvesOpaquePixelsOnBothPaths) {
    ImageCanvas src(8, 8);
    src.fill(patternPixel);
    ImageCanvas a(16, 16), b(16, 16);
    a.composite(3, 0.5f);
    b.composite(3, 0.5f);
    a.draw(src.image, {1, 0, 0, 1, 2, 2});
    b.hintInterpolation(0);
    b.draw(src.image, {1 + 1e-13, 0, 0, 1, 2, 2});
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x) {
            const Bgra s(patternPixel(x - 2, y - 2));
            const Bgra one(a.pixel(x, y)), sampled(b.pixel(x, y));
            // 1:1: mulTable; sampled: (C * 128 + 255) >> 8 in the row cache.
            EXPECT_EQ(one.a, 128u);
            // Both roundings give 100 for a channel of 200: 25600 / 255 = 100.39, and (25600 +
            // 255) >> 8 = 100.
            EXPECT_EQ(one.r, unsigned(m(s.r, 128)));
            EXPECT_EQ(one.b, unsigned(m(s.b, 128)));
            EXPECT_EQ(sampled.a, 128u);
            EXPECT_EQ(sampled.r, (s.r * 128 + 255) >> 8);
            EXPECT_NEAR(int(one.g), int(sampled.g), 1);
        }
}

TEST(ImageDrawing, ExtraAlphaZeroLeavesTheTargetUnderSrcOver) {
    ImageCanvas src(8, 8);
    src.fill(patternPixel);
    // Scale 1.0 takes the 1:1 copy and 1.5 the sampler.
    for (double sx : {1.0, 1.5}) {
        ImageCanvas c(16, 16, 0x80102030);
        c.composite(3, 0.0f);
        c.draw(src.image, {sx, 0, 0, 1, 2, 2});
        for (std::uint32_t p : c.pixels()) ASSERT_EQ(p, 0x80102030u);
    }
}

// Through the AWT int[] entry point: kind 2 (straight) and 3 (premultiplied).
void drawInts(ImageCanvas& c, int kind, int alphaMode, int w, int h, std::vector<jint>& px, std::vector<double> m) {
    // Rows are packed at 4 * w bytes, so px must hold at least w * h ints. The parameter m hides
    // the rounding function m in this body.
    std::vector<jint>& info = *new std::vector<jint>{0, w, h, 32, 4 * w, alphaMode, kind};
    c.kept.push_back(m);
    WYR(drawAWTImage__I_3I_3D_3I)(c.env(), nullptr, c.graphics, c.jni.ints(info), c.jni.doubles(c.kept.back()),
                                  c.jni.ints(px));
    delete &info;
}

TEST(ImageDrawing, StraightSourceKeepsItsColourUnderFilters) {
    // Half-transparent red, straight: the filters must see it premultiplied,
    // or their clamp to alpha darkens it twice.
    std::vector<jint> px(8 * 8, jint(0x80FF0000u));
    for (int hint : {0, 1, 2, 5, 10}) {
        ImageCanvas c(20, 20);
        c.hintInterpolation(hint);
        drawInts(c, 2, 0, 8, 8, px, {1.5, 0, 0, 1.5, 1, 1});
        // Red 255 at alpha 128 is 128 premultiplied; multiplying once more would give 128 * 128 /
        // 255, about 64.
        EXPECT_EQ(c.pixel(6, 6), 0x80800000u) << hint;
    }
}

TEST(ImageDrawing, PremultipliedColourAboveAlphaIsClamped) {
    // 0x40FF8000 claims premultiplied red 255 at alpha 64.
    std::vector<jint> px(6 * 6, jint(0x40FF8010u));
    for (bool oneToOne : {true, false}) {
        for (int rule : {3, 2}) {  // src-over, src
            ImageCanvas c(12, 12);
            c.composite(rule, 1.0f);
            drawInts(c, 3, 1, 6, 6, px, {oneToOne ? 1.0 : 1.25, 0, 0, 1, 2, 2});
            const Bgra p(c.pixel(4, 4));
            EXPECT_EQ(p.a, 64u) << oneToOne << rule;
            EXPECT_LE(p.r, 64u) << oneToOne << rule;
            EXPECT_LE(p.g, 64u) << oneToOne << rule;
            // Blue 16 is already below alpha 64 and must pass unchanged, so the clamp works per
            // channel and does not scale the whole pixel.
            EXPECT_EQ(p.b, 0x10u) << oneToOne << rule;
        }
    }
}

TEST(ImageDrawing, DrawingAnImageIntoItselfEqualsDrawingFromACopy) {
    // Shifts down-right and up-left need opposite copying orders, and the mirror x to 20 - x swaps
    // pixels within a row, so no single in-place order serves them all.
    const std::vector<std::vector<double>> transforms = {
        {1, 0, 0, 1, 3, 2}, {1, 0, 0, 1, -2, -3}, {1.3, 0.2, -0.2, 1.3, 2.5, 1.5}, {-1, 0, 0, 1, 20, 0}};
    for (const auto& t : transforms) {
        for (int hint : {0, 1, 4}) {
            ImageCanvas self(20, 16), copy(20, 16), original(20, 16);
            self.fill(patternPixel);
            copy.fill(patternPixel);
            original.fill(patternPixel);
            self.hintInterpolation(hint);
            copy.hintInterpolation(hint);
            self.draw(self.image, t);
            // Nothing draws on original, so this shows what self must match: every read sees the
            // pixels from before the draw.
            copy.draw(original.image, t);
            EXPECT_EQ(self.pixels(), copy.pixels()) << t[0] << "," << t[4] << " hint " << hint;
        }
    }
}

TEST(ImageDrawing, ClipRectangleAndClipPathBoundTheImage) {
    ImageCanvas src(10, 10);
    src.fill(patternPixel);
    ImageCanvas c(20, 20);
    // The last two arguments are right and bottom edges, not a size: (7, 7) is drawn and (8, 8) is
    // not, though the image reaches 11.
    c.g()->setClipRect(5, 5, 8, 8);
    c.draw(src.image, {1, 0, 0, 1, 2, 2});
    EXPECT_EQ(c.pixel(5, 5), patternPixel(3, 3));
    EXPECT_EQ(c.pixel(7, 7), patternPixel(5, 5));
    EXPECT_EQ(c.pixel(4, 5), 0u);
    EXPECT_EQ(c.pixel(8, 8), 0u);

    // A triangular clip path: pixels it covers fully show the image, the
    // rest of the image stays untouched.
    ImageCanvas t(20, 20);
    wyr::GraphicsState& s = t.g()->state();
    // The path is written straight into the state, so its bounding box and the clip flags have to
    // be brought in line by hand below.
    s.clipPath.remove_all();
    s.clipPath.move_to(0, 0);
    s.clipPath.line_to(20, 0);
    s.clipPath.line_to(0, 20);
    s.clipPath.close_polygon();
    s.clipBox = wyr::ClipBox{0, 0, 20, 20};
    s.flags &= ~(wyr::CLIP_RECT | wyr::CLIP_CURVES);
    t.hintInterpolation(1);
    t.draw(src.image, {1.5, 0, 0, 1.5, 0, 0});
    EXPECT_NE(t.pixel(3, 3), 0u);
    // (12, 12) lies within the clip box and the image, which ends at 15, but 12 + 12 exceeds 20,
    // so only the triangle keeps it blank.
    EXPECT_EQ(t.pixel(12, 12), 0u);
    EXPECT_EQ(t.pixel(16, 1), 0u);  // beyond the image
}

}  // namespace
}  // namespace wyrtest
