// Texture fills: tiling by repeat and reflect per axis, edge extension without
// tiling, the anchor transform, and the live link to the texture's image.
#include <gtest/gtest.h>

#include <vector>

#include "paint/image/ImageFixture.h"
#include "wyr/paint/image/TranslatedImageSpanGenerator.h"

namespace wyrtest {
namespace {

using wyr::ImageEdge;

// Expected texture coordinate for v on an axis of the given size: mode 1 repeats, 2 reflects,
// anything else clamps to the edge. It asks the translated generator's own wrap, so the drawn
// pixels are held to that function, on the scaled path as well.
std::int64_t wrapped(std::int64_t v, std::int64_t size, int mode) {
    return wyr::TranslatedImageSpanGenerator::wrap(
        v, size, mode == 1 ? ImageEdge::Repeat : (mode == 2 ? ImageEdge::Reflect : ImageEdge::Clamp));
}

TEST(TexturePaint, WrapModesTileEachAxisOrExtendTheEdges) {
    ImageCanvas src(4, 3);
    src.fill(patternPixel);
    // The second-lowest byte picks the x mode and the lowest the y mode: 0x0102 repeats in x and
    // reflects in y. 0x1101 must act as 0x0101 and 0x7F0F2201 as 0x0201, so the higher bits don't
    // count. A mode of 3, as in 0x0301, means no tiling.
    const struct {
        int repeat;
        int xMode, yMode;  // what each axis does
    } cases[] = {{0x0101, 1, 1}, {0x0202, 2, 2}, {0x0102, 1, 2}, {0x0201, 2, 1}, {0x0100, 0, 0},
                 {0x0001, 0, 0}, {0x0000, 0, 0}, {0x1101, 1, 1}, {0x0301, 0, 0}, {0x7F0F2201, 2, 1}};
    for (const auto& k : cases) {
        for (bool sampled : {false, true}) {
            ImageCanvas c(19, 17);
            c.texture(src.image, k.repeat, {1, 0, 0, 1, 0, 0});
            // A scale a hair from 1 takes the nearest path; it must agree.
            if (sampled) c.transform({1 + 1e-13, 0, 0, 1, 0, 0});
            c.fillRect(0, 0, 19, 17);
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 18; ++x) {
                    // Tiling needs a mode on both axes. If one has none, both clamp, which is why
                    // 0x0100 is listed as 0, 0 though its x byte alone says repeat.
                    const int mode = k.xMode && k.yMode ? k.xMode : 0;
                    const int ymode = k.xMode && k.yMode ? k.yMode : 0;
                    ASSERT_EQ(c.pixel(x, y), patternPixel(int(wrapped(x, 4, mode)), int(wrapped(y, 3, ymode))))
                        << std::hex << k.repeat << std::dec << " " << sampled << " " << x << "," << y;
                }
        }
    }
}

TEST(TexturePaint, SmallTextureRepeatsTwiceEachWay) {
    ImageCanvas src(4, 4);
    src.fill(patternPixel);
    ImageCanvas c(8, 8);
    c.texture(src.image, 0x0101);
    c.fillRect(0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(c.pixel(x, y), patternPixel(x % 4, y % 4)) << x << "," << y;
}

TEST(TexturePaint, AnchorTranslationShiftsTheTiles) {
    ImageCanvas src(4, 4);
    src.fill(patternPixel);
    ImageCanvas c(8, 8);
    c.texture(src.image, 0x0101, {1, 0, 0, 1, 2, 0});
    c.fillRect(0, 0, 8, 8);
    // The anchor maps texture to canvas, so a lookup subtracts 2 from x: pixel 0 is texture column
    // -2, which repeats as column 2, and pixel 5 is column 3.
    EXPECT_EQ(c.pixel(0, 0), patternPixel(2, 0));
    EXPECT_EQ(c.pixel(2, 0), patternPixel(0, 0));
    EXPECT_EQ(c.pixel(5, 3), patternPixel(3, 3));
}

TEST(TexturePaint, HugeAnchorTranslationsReduceByWholeTiles) {
    ImageCanvas src(4, 3);
    src.fill(patternPixel);
    // 1e12 + 2 and 1e300 are whole; shifted by whole tiles they tile like
    // their remainder. A fraction takes the sampling path, equally reduced.
    for (double t : {1e12 + 2, -1e12 - 2, 4e15, 1e300}) {
        for (double frac : {0.0, 0.25}) {
            ImageCanvas a(12, 12), b(12, 12);
            a.texture(src.image, 0x0101, {1, 0, 0, 1, t + frac, 0});
            // The remainder keeps the sign of t: 1e12 + 2 gives 2, -1e12 - 2 gives -2, and the
            // other two give 0.
            const double r = std::fmod(t, 4.0);
            b.texture(src.image, 0x0101, {1, 0, 0, 1, r + frac, 0});
            a.fillRect(0, 0, 12, 12);
            b.fillRect(0, 0, 12, 12);
            // At 4e15 neighbouring doubles are 0.5 apart, and at 1e300 far more, so adding 0.25 to
            // t is lost while r keeps it. Those fills have different anchors and are drawn but not
            // compared.
            if (frac == 0.0 || std::fabs(t) < 1e13) {
                EXPECT_EQ(a.pixels(), b.pixels()) << t << " " << frac;
            }
        }
    }
}

TEST(TexturePaint, DrawingIntoTheTextureImageChangesTheNextFill) {
    ImageCanvas src(4, 4, jint(0xFF0000FFu));
    ImageCanvas c(8, 8);
    c.texture(src.image, 0x0101);
    c.fillRect(0, 0, 8, 8);
    EXPECT_EQ(c.pixel(5, 5), 0xFF0000FFu);
    src.paint(jint(0xFF00FF00u));
    src.fillRect(0, 0, 4, 4);
    // The paint is not set again: the fill has to read the image's present pixels, not a copy
    // taken by setTexture.
    c.fillRect(0, 0, 8, 8);
    EXPECT_EQ(c.pixel(5, 5), 0xFF00FF00u);
}

// The handles go away between setting the paint and filling, so the paint has to keep the pixels
// alive by itself.
TEST(TexturePaint, KeepsDrawingAfterJavaDeletesTheImage) {
    auto src = std::make_unique<ImageCanvas>(4, 4, jint(0xFFFF0000u));
    ImageCanvas c(8, 8);
    c.texture(src->image, 0x0101);
    src.reset();  // buffer, image and graphics handles all deleted
    c.fillRect(0, 0, 8, 8);
    EXPECT_EQ(c.pixel(3, 6), 0xFFFF0000u);
}

TEST(TexturePaint, TextureOfTheTargetItselfReadsAnUntouchedPicture) {
    for (int repeat : {0x0101, 0x0000}) {
        for (double scale : {1.0, 0.75}) {
            ImageCanvas self(12, 10), copy(12, 10), original(12, 10);
            self.fill(patternPixel);
            copy.fill(patternPixel);
            original.fill(patternPixel);
            // The anchor's offset makes reading in place visible: at scale 1, pixel (6, 2) takes
            // texture pixel (3, 1), which a fill from the top down has already overwritten. The
            // expected picture comes from a separate image with the same pattern.
            self.texture(self.image, repeat, {scale, 0, 0, scale, 3, 1});
            copy.texture(original.image, repeat, {scale, 0, 0, scale, 3, 1});
            self.fillRect(0, 0, 12, 10);
            copy.fillRect(0, 0, 12, 10);
            EXPECT_EQ(self.pixels(), copy.pixels()) << repeat << " " << scale;
        }
    }
}

TEST(TexturePaint, BadTransformArraysLeaveThePaintUnchanged) {
    ImageCanvas src(4, 4, jint(0xFF00FF00u));
    ImageCanvas c(8, 8);
    c.paint(jint(0xFF0000FFu));
    std::vector<double> shortOne{1, 0, 0, 1, 0};
    WYR(setTexture)(c.env(), nullptr, c.graphics, src.image, c.jni.doubles(shortOne), 0x0101);
    // The array in the next call is a good one; it is this failure, set up just before, that makes
    // the call bad.
    c.jni.failPin(0);
    c.texture(src.image, 0x0101, {1, 0, 0, 1, 0, 0});
    WYR(setTexture)(c.env(), nullptr, c.graphics, 0, nullptr, 0x0101);
    WYR(setTexture)(c.env(), nullptr, c.graphics, c.buffer, nullptr, 0x0101);  // a buffer, not an image
    WYR(setTexture)(c.env(), nullptr, 0, src.image, nullptr, 0x0101);
    c.fillRect(0, 0, 8, 8);
    EXPECT_EQ(c.pixel(4, 4), 0xFF0000FFu);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(TexturePaint, ScaledAnchorStretchesTheImage) {
    ImageCanvas src(2, 2);
    src.fill(patternPixel);
    ImageCanvas c(8, 8);
    c.hintInterpolation(0);
    // Each texture pixel covers 2 x 2 canvas pixels, and with hint 0 they keep their exact
    // colours: x = 5 gives 5 / 2 = 2, which repeats as column 0.
    c.texture(src.image, 0x0101, {2, 0, 0, 2, 0, 0});
    c.fillRect(0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(c.pixel(x, y), patternPixel((x / 2) % 2, (y / 2) % 2)) << x << "," << y;
}

}  // namespace
}  // namespace wyrtest
