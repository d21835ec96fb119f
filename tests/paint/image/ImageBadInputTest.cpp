// Hostile input to the image and texture entry points: every case finishes
// at once, stays in its memory (run under the sanitizers) and draws nothing
// or the sound clipped part.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "paint/image/ImageFixture.h"

namespace wyrtest {
namespace {

// Passes the image and texture calls bad handles, matrices, sizes and arrays, then compares the
// canvas with its clear colour. A texture only shows through a later fill, so texture calls are
// followed by fillRect. At the end balanced() checks that the arrays pinned on the way were
// released. Where a matrix has no useful picture, finishing the calls is itself the result.
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The clear value must be the one the canvas was built with, which is 0 if only a size was given.
bool untouched(ImageCanvas& c, std::uint32_t clear) {
    for (std::uint32_t p : c.pixels())
        if (p != clear) return false;
    return true;
}

TEST(ImageBadInput, HandlesThatAreNotImagesDrawNothing) {
    ImageCanvas src(4, 4, jint(0xFFFF0000u));
    ImageCanvas c(8, 8);
    const jint stale = [] {
        Canvas gone(2, 2);
        return gone.image;
    }();
    // Some entries are live handles of another kind, so being alive is not enough: the handle must
    // belong to an image.
    for (jint image : {jint(0), stale, c.buffer, c.graphics, jint(0x7FFFFFFF), jint(-1)}) {
        c.draw(image);
        c.texture(image, 0x0101);
    }
    // A refused texture call must leave the paint alone, and the graphics must still work after
    // being passed as an image.
    c.fillRect(0, 0, 8, 8);  // still the default black paint
    EXPECT_EQ(c.pixel(3, 3), 0xFF000000u);
    WYR(drawImage)(c.env(), nullptr, 0, src.image, nullptr);
    WYR(drawImage)(c.env(), nullptr, src.image, src.image, nullptr);  // an image handle as graphics
    EXPECT_TRUE(c.jni.balanced());
}

TEST(ImageBadInput, HostileTransformsFinishAndStayInMemory) {
    ImageCanvas src(7, 5);
    src.fill(patternPixel);
    // Values a, b, c, d, e, f map x to a*x + c*y + e and y to b*x + d*y + f. The list mixes
    // non-finite values, zero determinants (1*4 - 2*2 = 0), extreme scales and shifts beyond 32
    // bits.
    const std::vector<std::vector<double>> transforms = {
        {nan, 0, 0, 1, 0, 0},      {1, 0, 0, 1, inf, 0},  {1, 0, 0, -inf, 0, 0}, {1e300, 0, 0, 1e300, 0, 0},
        {1, 0, 0, 1, 1e300, 0},    {0, 0, 0, 0, 3, 3},    {1, 2, 2, 4, 0, 0},    {1e-9, 0, 0, 1e-9, 4, 4},
        {1, 0, 0, 1, 1e12, 1e12},  {1, 0, 0, 1, -1e12, 2}, {1, 0, 0, 1, 1e12 + 0.5, 3},
        {1e-6, 0, 0, 1e-6, 0, 0},  {1e6, 0, 0, 1e6, -3e6, -2e6}, {1e-300, 0, 0, 1e-300, 0, 0},
        {1, 1e-200, 0, 1, 0, 0},   {2147483648.0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 2147483647.0, -2147483648.0},
        {1, 0, 0, 1, 4.5e15, 0},
    };
    for (const auto& t : transforms) {
        // Picks nearest (0, 17, 31), bilinear (1), the first and last filter tables (2, 16), a 2x2
        // kernel (5) and the widest kernel (12).
        for (int hint : {0, 1, 2, 5, 12, 16, 17, 31, 33}) {
            ImageCanvas c(12, 10, 0x10203040);
            c.hintInterpolation(hint);
            c.draw(src.image, t);
            c.texture(src.image, 0x0101, t);
            c.fillRect(0, 0, 12, 10);
            c.texture(src.image, 0x0000, t);
            c.fillRect(0, 0, 12, 10);
            c.texture(src.image, 0x0202, t);
            c.fillRect(0, 0, 12, 10);
            // The same values now arrive through the graphics transform, and the last fill meets
            // them there as well as in the texture's matrix.
            c.transform(t);
            c.draw(src.image);
            c.fillRect(0, 0, 12, 10);
            EXPECT_TRUE(c.jni.balanced());
        }
    }
}

TEST(ImageBadInput, SingularOrNonFiniteMatricesDrawNothing) {
    ImageCanvas src(6, 6);
    src.fill(patternPixel);
    // The 1e-30 matrix has an inverse on paper, but the image would be 6e-30 pixels high, so it
    // must count as singular.
    for (const std::vector<double>& t : std::vector<std::vector<double>>{
             {0, 0, 0, 0, 3, 3}, {1, 2, 2, 4, 0, 0}, {1, 0, 0, 1e-30, 0, 0}, {nan, 0, 0, 1, 0, 0}, {1, 0, 0, 1, inf, 0}}) {
        ImageCanvas c(10, 10, 0x10203040);
        c.draw(src.image, t);
        EXPECT_TRUE(untouched(c, 0x10203040)) << t[0] << " " << t[3];
        // Unlike a bad handle, a texture with such a matrix must not leave the default black paint
        // in force, or the fill would show.
        c.texture(src.image, 0x0101, t);
        c.fillRect(0, 0, 10, 10);
        EXPECT_TRUE(untouched(c, 0x10203040)) << t[0] << " " << t[3];
    }
}

TEST(ImageBadInput, TinyAndEmptyImagesUnderEverySampling) {
    const int sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {1, 1}, {1, 9}, {9, 1}, {2, 2}};
    for (const auto& sz : sizes) {
        ImageCanvas src(sz[0], sz[1], jint(0xFF336699u));
        for (int hint = 0; hint <= 31; ++hint) {
            ImageCanvas c(10, 10);
            c.hintInterpolation(hint);
            c.draw(src.image, {2.5, 0.5, -0.5, 2.5, 3, 1});
            c.draw(src.image, {1, 0, 0, 1, 2, 2});
            // The fill colours (5, 5) even for a 1x1 image. The draws above miss that pixel: the
            // first ends at y = 1 + 0.5 + 2.5 = 4, the second covers only (2, 2).
            c.texture(src.image, 0x0102, {1.3, 0, 0, 1.3, 0.5, 0});
            c.fillRect(0, 0, 10, 10);
            if (sz[0] == 0 || sz[1] == 0) {
                EXPECT_TRUE(untouched(c, 0)) << sz[0] << "x" << sz[1] << " " << hint;
            } else {
                // One colour, drawn through any sampling, stays that colour.
                EXPECT_EQ(c.pixel(5, 5), 0xFF336699u) << sz[0] << "x" << sz[1] << " " << hint;
            }
        }
    }
}

TEST(ImageBadInput, ShortOrUnpinnableTransformArraysDrawNothing) {
    ImageCanvas src(4, 4, jint(0xFFFF0000u));
    ImageCanvas c(8, 8);
    std::vector<double> five{1, 0, 0, 1, 0};
    WYR(drawImage)(c.env(), nullptr, c.graphics, src.image, c.jni.doubles(five));
    // The six doubles of the next draw are valid, so only the failed pin can stop it.
    c.jni.failPin(0);
    c.draw(src.image, {1, 0, 0, 1, 0, 0});
    EXPECT_TRUE(untouched(c, 0));
    EXPECT_TRUE(c.jni.balanced());
}

TEST(ImageBadInput, ForeignDataThatDoesNotFitDrawsNothing) {
    ImageCanvas c(8, 8);
    std::vector<jint> px(16, jint(0xFFFF0000u));
    std::vector<double> t{1, 0, 0, 1, 0, 0};
    // After the first entry come width, height, bits per pixel, bytes per row, alpha mode and
    // kind. The 16 ints fit 4x4 exactly, so 5 rows would need 20. In the last record 4 rows of 1
    // << 29 bytes make 2^31, too much for a signed 32-bit product.
    const std::vector<std::vector<jint>> infos = {
        {0, 4, 4, 32, 16, 0},            // six ints
        {0, 4, 4, 32, 16, 0, 0},         // kind 0 is SWT's
        {0, 4, 4, 32, 16, 0, 10},        // gray: no reader
        {0, 4, 4, 32, 16, 0, 14},        // kind 14 never comes from Java
        {0, 4, 4, 32, 16, 0, -1},
        {0, 4, 5, 32, 16, 0, 2},         // one row more than the array
        {0, 5, 4, 32, 16, 0, 2},         // a row wider than its stride
        {0, -4, 4, 32, 16, 0, 2},
        {0, 4, -4, 32, 16, 0, 2},
        {0, 4, 4, 32, -16, 0, 2},
        {0, 4, 4, 32, 0, 0, 2},
        {0, 1 << 23, 1, 32, 16, 0, 2},   // beyond the side limit
        {0, 4, 4, 32, 1 << 29, 0, 2},
    };
    for (const auto& i : infos) {
        std::vector<jint> info = i;
        WYR(drawAWTImage__I_3I_3D_3I)(c.env(), nullptr, c.graphics, c.jni.ints(info), c.jni.doubles(t), c.jni.ints(px));
        EXPECT_TRUE(untouched(c, 0)) << i.size() << " " << (i.size() > 6 ? i[6] : 99);
    }
    // Bytes and shorts are counted in their own sizes.
    std::vector<jbyte> bytes(4 * 4 * 3 - 1);
    // Three bytes a pixel make 12 a row and 48 in all; the array has 47.
    std::vector<jint> bgr{0, 4, 4, 24, 12, 0, 5};
    WYR(drawAWTImage__I_3I_3D_3B)(c.env(), nullptr, c.graphics, c.jni.ints(bgr), nullptr, c.jni.bytes(bytes));
    std::vector<jshort> shorts(4 * 4 - 1);
    // Four rows of 8 bytes are 32 bytes, or 16 shorts; the array has 15.
    std::vector<jint> u565{0, 4, 4, 16, 8, 0, 8};
    WYR(drawAWTImage__I_3I_3D_3S)(c.env(), nullptr, c.graphics, c.jni.ints(u565), nullptr, c.jni.shorts(shorts));
    // SWT: null palette, short direct palette, short alpha data, depth 12.
    std::vector<jbyte> swt(4 * 4, 1);
    std::vector<jint> swtInfo{0, 4, 4, 8, 4, -1, -1};
    std::vector<jint> pal5{0xFF, 0, 0xFF00, 0, 0xFF0000};
    std::vector<jbyte> alpha(15);
    WYR(drawSWTImage)(c.env(), nullptr, c.graphics, c.jni.ints(swtInfo), nullptr, c.jni.bytes(swt), nullptr, nullptr);
    std::vector<jint> direct{1, 4, 4, 8, 4, -1, -1};
    WYR(drawSWTImage)(c.env(), nullptr, c.graphics, c.jni.ints(direct), nullptr, c.jni.bytes(swt), c.jni.ints(pal5),
                      nullptr);
    // All data bytes are index 1, which this palette has, so the next call fails only for its 15
    // alpha bytes for 16 pixels.
    std::vector<jint> pal{0xFFFFFF, 0xFF0000};
    WYR(drawSWTImage)(c.env(), nullptr, c.graphics, c.jni.ints(swtInfo), nullptr, c.jni.bytes(swt), c.jni.ints(pal),
                      c.jni.bytes(alpha));
    std::vector<jint> depth12{0, 4, 4, 12, 8, -1, -1};
    WYR(drawSWTImage)(c.env(), nullptr, c.graphics, c.jni.ints(depth12), nullptr, c.jni.bytes(swt), c.jni.ints(pal),
                      nullptr);
    WYR(drawAWTImage__I_3I_3D_3I)(c.env(), nullptr, c.graphics, nullptr, nullptr, c.jni.ints(px));
    EXPECT_TRUE(untouched(c, 0));
    EXPECT_TRUE(c.jni.balanced());
}

TEST(ImageBadInput, ForeignImagesDrawThroughATransform) {
    // A 2x2 indexed SWT image (palette black, white, red) scaled by 3.
    ImageCanvas c(8, 8);
    std::vector<jint> info{0, 2, 2, 8, 2, -1, -1};
    std::vector<jbyte> data{0, 1, 2, 1};
    std::vector<jint> pal{0x000000, 0xFFFFFF, 0xFF0000};
    // Each source pixel becomes a 3x3 block, with middles at 2 and 5. Centre 5.5 maps to (5.5 - 1)
    // / 3 = 1.5, the centre of source column 1.
    std::vector<double> t{3, 0, 0, 3, 1, 1};
    WYR(drawSWTImage)(c.env(), nullptr, c.graphics, c.jni.ints(info), c.jni.doubles(t), c.jni.bytes(data),
                      c.jni.ints(pal), nullptr);
    EXPECT_EQ(c.pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(c.pixel(5, 2), 0xFFFFFFFFu);
    EXPECT_EQ(c.pixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(c.pixel(0, 0), 0u);
    EXPECT_TRUE(c.jni.balanced());
    // Every pin failing in turn draws nothing and leaves nothing pinned.
    for (int k = 0; k < 4; ++k) {
        // Four arrays go in (info, matrix, data, palette) and alpha is null, so k stops at 3.
        ImageCanvas d(8, 8);
        d.jni.failPin(k);
        WYR(drawSWTImage)(d.env(), nullptr, d.graphics, d.jni.ints(info), d.jni.doubles(t), d.jni.bytes(data),
                          d.jni.ints(pal), nullptr);
        EXPECT_TRUE(untouched(d, 0)) << k;
        EXPECT_TRUE(d.jni.balanced()) << k;
    }
}

TEST(ImageBadInput, VeryWideTarget) {
    ImageCanvas src(64, 4);
    src.fill(patternPixel);
    ImageCanvas c(40000, 3);
    c.hintInterpolation(1);
    // The image runs past both side edges, from -100 to 64 * 700 - 100 = 44700.
    c.draw(src.image, {700, 0, 0, 0.5, -100, 0});
    c.texture(src.image, 0x0201, {0.8, 0.1, 0, 1, 0, 0});
    c.fillRect(-10, 0, 40020, 3);
    c.texture(src.image, 0x0101);
    c.fillRect(0, 0, 40000, 3);
    // 40000 is 625 * 64, so the last pixel shows the last image column, 63.
    EXPECT_EQ(c.pixel(39999, 2), patternPixel(39999 % 64, 2));
    c.hintInterpolation(0);
    // A quarter turn: the four image rows lie along x, 625 pixels each, from 40000 back to 37500.
    c.draw(src.image, {0, 1, -625, 0, 40000, 0});
    EXPECT_TRUE(c.jni.balanced());
}

}  // namespace
}  // namespace wyrtest
