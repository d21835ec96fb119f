/*
 * Exercises the device blit entry points against an in-memory device context that records its last
 * call and holds the resulting pixels. Each test blits either a native image or a Java array, then
 * compares the recorded bitmap header, source offset and call count, and usually the pixels too.
 * Native images are described as bottom-up bitmaps and arrays as top-down ones, so the expected
 * source y differs between the two paths. A native image must have its pixels allocated before the
 * blit, since the blit skips one that has none.
 */
#include <gtest/gtest.h>

#include "platform/MemoryDeviceContext.h"
#include "support/Spine.h"

using namespace wyr;
using namespace wyrtest;

namespace {
// Owns one device context for the length of a test: the handle made in the constructor is deleted
// in the destructor, so two Dc objects must not share a handle.
struct Dc {
    std::int32_t hdc;
    Dc(int w, int h) : hdc(platform::createMemoryDC(w, h)) {}
    ~Dc() { platform::deleteMemoryDC(hdc); }
    platform::MemoryDeviceContext& dc() { return *platform::memoryDCFrom(hdc); }
    // Reads by row-major index without a bounds check; in a context 20 wide, (0, 10) is element
    // 200.
    std::uint32_t at(int x, int y) { return dc().pixels()[y * dc().width() + x]; }
};

// Writes a distinct colour into every pixel of the canvas: red = x, green = y.
void paintCoordinates(Canvas& c, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each coordinate gets one byte, so values stay distinct only up to 255. Pixel (3, 2)
            // becomes 0xFF030200.
            const std::uint32_t v = 0xFF000000u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8);
            std::memcpy(c.data()->renderingBuffer().row_ptr(y) + 4 * x, &v, 4);
        }
}
}  // namespace

TEST(DisplayBlit, NativeImageTopLeftCornerIsShownUpright) {
    Canvas c(100, 50);
    paintCoordinates(c, 100, 50);
    Dc dc(20, 20);
    WYR(SetDIBitsToDevice)(c.env(), nullptr, dc.hdc, c.image, 0, 0, 10, 10, 0, 0);
    const auto& call = dc.dc().lastCall();
    // 50 rows of image, less 10 rows copied, less a top of 0, gives 40.
    EXPECT_EQ(call.ySrc, 40);  // measured from the bottom of a bottom-up bitmap
    EXPECT_EQ(call.startScan, 0u);
    EXPECT_EQ(call.scanLines, 50u);
    EXPECT_EQ(call.info.bmiHeader.biSize, 40u);
    EXPECT_EQ(call.info.bmiHeader.biWidth, 100);
    // A positive height tells GDI that the rows run bottom-up; the array variants below pass a
    // negative one.
    EXPECT_EQ(call.info.bmiHeader.biHeight, 50);
    EXPECT_EQ(call.info.bmiHeader.biPlanes, 1);
    EXPECT_EQ(call.info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(call.info.bmiHeader.biCompression, 0u);
    EXPECT_EQ(call.info.bmiHeader.biSizeImage, 0u);
    EXPECT_EQ(call.info.bmiColors[0], 0u);
    // The expected value has no alpha byte: a pixel stored as 0xFF030200 reads back as 0x00030200.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(dc.at(x, y), (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8));
    EXPECT_EQ(dc.at(10, 0), 0u);  // outside the copied rectangle
    EXPECT_EQ(dc.at(0, 10), 0u);
}

TEST(DisplayBlit, WholeImageAndOffsetsPassTheRightSourceY) {
    Canvas c(100, 50);
    paintCoordinates(c, 100, 50);
    Dc dc(120, 60);
    WYR(SetDIBitsToDevice)(c.env(), nullptr, dc.hdc, c.image, 0, 0, 100, 50, 0, 0);
    // With all 50 rows copied, 50 - 50 - 0 leaves no offset, so a wrong flip could hide here; the
    // partial rectangle below exposes it.
    EXPECT_EQ(dc.dc().lastCall().ySrc, 0);
    EXPECT_EQ(dc.at(99, 49), (99u << 16) | (49u << 8));
    // A rectangle from (30, 20) of the image shown at (5, 7).
    WYR(SetDIBitsToDevice)(c.env(), nullptr, dc.hdc, c.image, 5, 7, 4, 3, 30, 20);
    EXPECT_EQ(dc.dc().lastCall().ySrc, 50 - 3 - 20);
    EXPECT_EQ(dc.at(5, 7), (30u << 16) | (20u << 8));
    // The last pixel of the 4 x 3 rectangle: (5 + 3, 7 + 2) on the device comes from (30 + 3, 20 +
    // 2) in the image.
    EXPECT_EQ(dc.at(8, 9), (33u << 16) | (22u << 8));
}

TEST(DisplayBlit, PremultipliedPixelShownAsStoredAlphaIgnored) {
    Canvas c(2, 2, static_cast<jint>(0x80808080u));
    // Called for its side effect: it allocates the pixels, without which the blit would draw
    // nothing.
    c.data()->renderingBuffer();
    Dc dc(2, 2);
    WYR(SetDIBitsToDevice)(c.env(), nullptr, dc.hdc, c.image, 0, 0, 2, 2, 0, 0);
    // Dividing the colour by its alpha of 0x80 would have given 0xFFFFFF instead.
    EXPECT_EQ(dc.at(1, 1), 0x808080u);
}

TEST(DisplayBlit, ImageWithoutPixelsOrBadHandlesIsNotDrawn) {
    Canvas c(10, 10, static_cast<jint>(0xFFFFFFFFu));
    Dc dc(10, 10);
    WYR(SetDIBitsToDevice)(c.env(), nullptr, dc.hdc, c.image, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(dc.dc().lastCall().calls, 0);
    EXPECT_FALSE(c.data()->hasPixels());  // the blit does not allocate
    c.data()->renderingBuffer();
    // A null handle, live handles of the wrong kind and a number far from the image's own handle
    // must all be turned away before the device context is reached.
    for (jint image : {jint(0), c.buffer, c.graphics, c.image + (1 << 20)})
        WYR(SetDIBitsToDevice)(c.env(), nullptr, dc.hdc, image, 0, 0, 10, 10, 0, 0);
    WYR(SetDIBitsToDevice)(c.env(), nullptr, 0, c.image, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(dc.dc().lastCall().calls, 0);
    // The same call as the first one now draws, which shows that only the missing pixels held it
    // back.
    WYR(SetDIBitsToDevice)(c.env(), nullptr, dc.hdc, c.image, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(dc.at(9, 9), 0xFFFFFFu);
}

TEST(DisplayBlit, ArrayVariantsDescribeTopDownRowsOfTheirDepth) {
    FakeJni jni;
    Dc dc(8, 8);
    // 32 bits: a 3 x 2 image.
    std::vector<jint> ints{0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
    WYR(SetDIBitsToDeviceInt)(jni.env(), nullptr, dc.hdc, 1, 1, 3, 2, 0, 0, jni.ints(ints), 3, 2);
    // The negative height marks the rows as top-down, so the source y needs no flip and stays 0.
    EXPECT_EQ(dc.dc().lastCall().info.bmiHeader.biHeight, -2);
    EXPECT_EQ(dc.dc().lastCall().ySrc, 0);
    EXPECT_EQ(dc.at(1, 1), 0x010203u);
    EXPECT_EQ(dc.at(3, 2), 0x101112u);
    // 24 bits, width 3: rows of 12 bytes (9 of pixels, 3 of padding).
    std::vector<jbyte> bytes(24, 0);
    // Stores a pixel in blue, green, red order. For row 1, x 2 the blue byte lands at 1 * 12 + 3 *
    // 2 = 18.
    auto put = [&](int row, int x, int r, int g, int b) {
        bytes[row * 12 + 3 * x] = jbyte(b);
        bytes[row * 12 + 3 * x + 1] = jbyte(g);
        bytes[row * 12 + 3 * x + 2] = jbyte(r);
    };
    put(0, 0, 0x11, 0x22, 0x33);
    put(1, 2, 0x44, 0x55, 0x66);
    // Clears what the 32-bit blit left, so that the 24-bit checks can't pass on old pixels.
    dc.dc().fill(0);
    WYR(SetDIBitsToDeviceByte)(jni.env(), nullptr, dc.hdc, 0, 0, 3, 2, 0, 0, jni.bytes(bytes), 3, 2);
    EXPECT_EQ(dc.dc().lastCall().info.bmiHeader.biBitCount, 24);
    EXPECT_EQ(dc.at(0, 0), 0x112233u);
    EXPECT_EQ(dc.at(2, 1), 0x445566u);
    // 16 bits 5-5-5: width 1 pads each row to 4 bytes (2 shorts).
    std::vector<jshort> shorts{jshort(0x7C00), 0, jshort(0x001F), 0};
    WYR(SetDIBitsToDeviceShort)(jni.env(), nullptr, dc.hdc, 5, 5, 1, 2, 0, 0, jni.shorts(shorts), 1, 2);
    // 0x7C00 has all five red bits set, and full 5-bit red must widen to 0xFF rather than 0xF8.
    EXPECT_EQ(dc.at(5, 5), 0xFF0000u);
    EXPECT_EQ(dc.at(5, 6), 0x0000FFu);
    EXPECT_TRUE(jni.balanced());
    for (const auto& e : jni.events())
        if (e.kind == FakeJni::Event::Release) {
            // The arrays are only read, so they are released without copying anything back.
            EXPECT_EQ(e.mode, JNI_ABORT);
        }
}

TEST(DisplayBlit, ArrayVariantsDrawNothingForNullShortOrUnpinnableArrays) {
    FakeJni jni;
    Dc dc(8, 8);
    dc.dc().fill(0x123456);
    WYR(SetDIBitsToDeviceInt)(jni.env(), nullptr, dc.hdc, 0, 0, 4, 4, 0, 0, nullptr, 4, 4);
    EXPECT_EQ(dc.dc().lastCall().calls, 1);  // GDI gets null bits and draws nothing
    EXPECT_FALSE(dc.dc().lastCall().bitsPresent);
    std::vector<jint> few(10, 0);
    // 4 x 4 at 32 bits needs 16 ints; a 24-bit 3 x 4 image needs 48 bytes.
    WYR(SetDIBitsToDeviceInt)(jni.env(), nullptr, dc.hdc, 0, 0, 4, 4, 0, 0, jni.ints(few), 4, 4);
    // One byte less than the four padded rows of 12 need.
    std::vector<jbyte> bytes(47, 0);
    WYR(SetDIBitsToDeviceByte)(jni.env(), nullptr, dc.hdc, 0, 0, 3, 4, 0, 0, jni.bytes(bytes), 3, 4);
    std::vector<jint> enough(16, 0);
    // The array is long enough for 4 x 4, so from here the dimensions alone must stop the call: a
    // negative width, a height whose negation overflows, and a product too large for an int.
    WYR(SetDIBitsToDeviceInt)(jni.env(), nullptr, dc.hdc, 0, 0, 4, 4, 0, 0, jni.ints(enough), -4, 4);
    WYR(SetDIBitsToDeviceInt)(jni.env(), nullptr, dc.hdc, 0, 0, 4, 4, 0, 0, jni.ints(enough), 4, INT_MIN);
    WYR(SetDIBitsToDeviceInt)(jni.env(), nullptr, dc.hdc, 0, 0, 4, 4, 0, 0, jni.ints(enough), INT_MAX, INT_MAX);
    // Array and size are both valid this time, leaving the failed pin as the only reason not to
    // draw.
    jni.failPin(0);
    WYR(SetDIBitsToDeviceInt)(jni.env(), nullptr, dc.hdc, 0, 0, 4, 4, 0, 0, jni.ints(enough), 4, 4);
    // Still the single call made for the null array: the six calls after it returned before
    // reaching the device context.
    EXPECT_EQ(dc.dc().lastCall().calls, 1);
    EXPECT_EQ(dc.at(0, 0), 0x123456u);
    EXPECT_TRUE(jni.balanced());
}
