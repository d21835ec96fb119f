// SWT image data: bit order per depth, direct and indexed colour, the alpha
// rule in its order, and hostile palettes, shifts and alpha values.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "imageops/ReaderFixture.h"

using namespace wyr;
using namespace wyrtest;

namespace {
// Masks and shifts come in pairs for red, green and blue; a negative shift moves the masked bits
// right, a positive one left. Red 0x7C00 >> 7 and blue 0x1F << 3 both end at 0xF8, so a full
// five-bit channel reads 248, not 255.
const std::vector<std::int32_t> k555{0x7C00, -7, 0x03E0, -2, 0x001F, 3};
const std::vector<std::int32_t> k888{0xFF0000, -16, 0x00FF00, -8, 0x0000FF, 0};
}  // namespace

// Bit 7 is set, so pixel 0 takes palette entry 1 and the other seven take entry 0. Palette entries
// hold no alpha; the opaque 0xFF on top is added by the reader.
TEST(SwtRowReader, OneBitLeftmostPixelIsTheHighBit) {
    std::vector<std::uint8_t> data{0x80};
    std::vector<std::int32_t> palette{0x000000, 0xFFFFFF};
    ImageDescriptor d;
    // After the descriptor come depth, direct flag, width, height, bytes per line, pixel data and
    // then either the palette or the mask and shift pairs.
    swt(d, 1, false, 8, 1, 1, data, palette);
    const auto row = readRow(d);
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0], 0xFFFFFFFFu);
    for (int x = 1; x < 8; ++x) EXPECT_EQ(row[x], 0xFF000000u) << x;
}

TEST(SwtRowReader, FourBitHighNibbleFirst) {
    std::vector<std::uint8_t> data{0x1F};
    std::vector<std::int32_t> palette(16);
    // Each entry is a grey whose bytes equal its own index, so the colour read back tells which
    // index was used: 0x1F must give 1 and then 15.
    for (int i = 0; i < 16; ++i) palette[i] = i * 0x010101;
    ImageDescriptor d;
    swt(d, 4, false, 2, 1, 1, data, palette);
    const auto row = readRow(d);
    EXPECT_EQ(row[0], 0xFF010101u);
    EXPECT_EQ(row[1], 0xFF0F0F0Fu);
}

TEST(SwtRowReader, TwoBitPairsFromTheTop) {
    std::vector<std::uint8_t> data{0x1B};  // 00 01 10 11
    std::vector<std::int32_t> palette{0x000010, 0x000020, 0x000030, 0x000040};
    ImageDescriptor d;
    swt(d, 2, false, 4, 1, 1, data, palette);
    const auto row = readRow(d);
    EXPECT_EQ(row, (std::vector<std::uint32_t>{0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040}));
}

// The first pixel, 0x7FFF, has all fifteen colour bits set, and the second, 0x7C00, only the red
// ones. Swapped bytes would give 0xFF7F and 0x007C, so the second pixel would lose its red.
TEST(SwtRowReader, SixteenBitDirectFiveFiveFiveIsLeastSignificantByteFirst) {
    std::vector<std::uint8_t> data{0xFF, 0x7F, 0x00, 0x7C};  // 0x7FFF, 0x7C00
    ImageDescriptor d;
    swt(d, 16, true, 2, 1, 4, data, k555);
    const auto row = readRow(d);
    EXPECT_EQ(row[0], argb(255, 248, 248, 248));
    EXPECT_EQ(row[1], argb(255, 248, 0, 0));
}

TEST(SwtRowReader, TwentyFourAndThirtyTwoBitAreMostSignificantByteFirst) {
    std::vector<std::uint8_t> data{0x11, 0x22, 0x33};
    ImageDescriptor d;
    swt(d, 24, true, 1, 1, 3, data, k888);
    EXPECT_EQ(readRow(d)[0], argb(255, 0x11, 0x22, 0x33));

    std::vector<std::uint8_t> data32{0x11, 0x22, 0x33, 0x44};
    // The channels sit in the upper three bytes here, so the last byte, 0x44, is under no mask. It
    // must show up neither in a colour nor as alpha.
    const std::vector<std::int32_t> masks{int(0xFF000000), -24, 0x00FF0000, -16, 0x0000FF00, -8};
    ImageDescriptor d32;
    swt(d32, 32, true, 1, 1, 4, data32, masks);
    EXPECT_EQ(readRow(d32)[0], argb(255, 0x11, 0x22, 0x33));
}

// Index 258 is 0x0102: bytes 02 01 at depth 16, but 00 01 02 at depth 24 and 00 00 01 02 at depth
// 32. A reader that kept just the low byte would fetch entry 2, which is zero, and fail.
TEST(SwtRowReader, IndexedWideDepthsLookUpTheWholeValue) {
    std::vector<std::int32_t> palette(300);
    palette[258] = 0x123456;
    palette[1] = 0x654321;
    std::vector<std::uint8_t> d16{0x02, 0x01, 0x01, 0x00};  // 258, 1
    ImageDescriptor a;
    swt(a, 16, false, 2, 1, 4, d16, palette);
    EXPECT_EQ(readRow(a), (std::vector<std::uint32_t>{0xFF123456, 0xFF654321}));
    std::vector<std::uint8_t> d24{0x00, 0x01, 0x02};
    ImageDescriptor b;
    swt(b, 24, false, 1, 1, 3, d24, palette);
    EXPECT_EQ(readRow(b)[0], 0xFF123456u);
    std::vector<std::uint8_t> d32{0x00, 0x00, 0x01, 0x02};
    ImageDescriptor c;
    swt(c, 32, false, 1, 1, 4, d32, palette);
    EXPECT_EQ(readRow(c)[0], 0xFF123456u);
}

// Transparent pixel first, then global alpha, then alpha data, then opaque.
TEST(SwtRowReader, AlphaRulesApplyInTheirOrder) {
    // Value 5 stands at pixels 0 and 2 and value 7 at pixel 3, so the transparent values in the
    // table hit two pixels, one or none.
    std::vector<std::uint8_t> data{5, 6, 5, 7};
    std::vector<std::int32_t> palette(256, 0x102030);
    std::vector<std::uint8_t> alpha{10, 20, 30, 40};
    // For both settings -1 means none. Other negative global alphas still count: -2 gives its low
    // byte, 0xFE or 254, and so overrides the alpha data, while INT_MIN gives 0.
    struct {
        int alphaMode, transparent;
        bool withAlpha;
        std::uint32_t a[4];
    } cases[] = {
        {128, 5, true, {0, 128, 0, 128}},    // transparent beats global, global beats alpha data
        {128, -1, true, {128, 128, 128, 128}},
        {-1, 5, true, {0, 20, 0, 40}},
        {-1, -1, true, {10, 20, 30, 40}},
        {-1, -1, false, {255, 255, 255, 255}},
        {-1, 7, false, {255, 255, 255, 0}},
        {300, -1, false, {44, 44, 44, 44}},  // low 8 bits of a global alpha outside 0..255
        {-2, -1, true, {254, 254, 254, 254}},
        {INT_MIN, -1, false, {0, 0, 0, 0}},
        {-1, 300, false, {255, 255, 255, 255}},  // an index no 8-bit pixel has
        {-1, -2, false, {255, 255, 255, 255}},
    };
    // The transparent value is compared with the pixel value itself, so one table of expected
    // alphas serves indexed and direct images alike.
    for (bool direct : {false, true}) {
        for (const auto& c : cases) {
            ImageDescriptor d;
            // The colours these masks produce are not checked, as just the top byte of each result
            // is compared.
            const std::vector<std::int32_t> masks{0xE0, 16, 0x1C, 11, 0x03, 6};
            swt(d, 8, direct, 4, 1, 4, data, direct ? masks : palette, c.alphaMode, c.transparent,
                c.withAlpha ? &alpha : nullptr);
            const auto row = readRow(d);
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(row[x] >> 24, c.a[x]) << "direct " << direct << " alphaMode " << c.alphaMode
                                                << " transparent " << c.transparent << " x " << x;
        }
    }
}

// Every depth follows the same rule: the alpha data row is that of row y.
TEST(SwtRowReader, AlphaDataAndTransparencyAtEveryDepth) {
    std::mt19937 rng(7);
    for (int depth : {1, 2, 4, 8, 16, 24, 32}) {
        for (bool direct : {false, true}) {
            // Bits are rounded up to whole bytes and one byte of padding is added: at depth 1 that
            // is (13 + 7) / 8 + 1 = 3 bytes. Thirteen pixels also end in the middle of a byte at
            // depths 1, 2 and 4.
            const int w = 13, h = 3, bpl = (w * depth + 7) / 8 + 1;
            // The alpha data has one byte per pixel and no padding, so its rows are w bytes apart
            // whatever the depth. Using the image stride for it would go wrong from row 1 on.
            std::vector<std::uint8_t> data(std::size_t(bpl) * h), alpha(std::size_t(w) * h);
            for (auto& b : data) b = std::uint8_t(rng());
            for (auto& b : alpha) b = std::uint8_t(rng());
            // Random values at depths 16 and up mostly lie past these 256 entries. Such pixels
            // must still take their alpha from the alpha data.
            std::vector<std::int32_t> palette(256, 0x445566);
            const std::vector<std::int32_t> masks{0xFF, 16, 0xFF00, 0, int(0xFF0000u), -16};
            ImageDescriptor d;
            swt(d, depth, direct, w, h, bpl, data, direct ? masks : palette, -1, -1, &alpha);
            for (int y = 0; y < h; ++y) {
                const auto row = readRow(d, y);
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(row[x] >> 24, alpha[y * w + x]) << depth << " " << direct << " " << x << "," << y;
            }
        }
    }
}

// The two pixels are 0xFFFFFFFE and 0xFFFFFFFF. The value 300 matches neither, so both stay opaque
// in that pass.
TEST(SwtRowReader, TransparentPixelAtDepth32ComparesTheRawValue) {
    std::vector<std::uint8_t> data{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF};
    for (std::int64_t tp : {-2LL, 300LL, 0xFFFFFFFFLL}) {
        ImageDescriptor d;
        // Going through uint32_t keeps the low 32 bits, so 0xFFFFFFFF arrives as the int -1 and -2
        // stays -2.
        swt(d, 32, true, 2, 1, 8, data, k888, -1, int(std::uint32_t(tp)));
        const auto row = readRow(d);
        // -2 is the value 0xFFFFFFFE; 0xFFFFFFFF is -1, which means none.
        EXPECT_EQ(row[0] >> 24, tp == -2 ? 0u : 255u) << tp;
        EXPECT_EQ(row[1] >> 24, 255u) << tp;
    }
}

// Indexes past the palette's end read black, with the usual alpha.
TEST(SwtRowReader, IndexBeyondThePaletteIsBlack) {
    // The sizes include an empty palette and one that lacks just the last index, 255.
    for (int entries : {0, 1, 4, 255}) {
        std::vector<std::int32_t> palette(std::size_t(entries), 0x7F7F7F);
        std::vector<std::uint8_t> data(256);
        for (int i = 0; i < 256; ++i) data[i] = std::uint8_t(i);
        ImageDescriptor d;
        // Index 3 is transparent and the global alpha is 200. With 0 or 1 entries, index 3 lies
        // past the palette's end and must still come out transparent.
        swt(d, 8, false, 256, 1, 256, data, palette, 200, 3);
        const auto row = readRow(d);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t rgb = i < entries ? 0x7F7F7F : 0;
            EXPECT_EQ(row[i], rgb | (std::uint32_t(i == 3 ? 0 : 200) << 24)) << entries << " " << i;
        }
        // Low byte first, these are the indexes 65535 and 256, both beyond the largest palette
        // tried here.
        std::vector<std::uint8_t> wide{0xFF, 0xFF, 0x00, 0x01};
        ImageDescriptor d16;
        swt(d16, 16, false, 2, 1, 4, wide, palette);
        EXPECT_EQ(readRow(d16)[0], 0xFF000000u);
        EXPECT_EQ(readRow(d16)[1], entries > 256 ? 0xFF7F7F7Fu : 0xFF000000u);
    }
}

// Shift counts are taken modulo 32, on unsigned values.
TEST(SwtRowReader, ShiftCountsOfAnySizeAreModuloThirtyTwo) {
    // The top bit is set to tell shifts apart: moving right by 31 gives 1 on an unsigned value,
    // where a sign-extending shift would give 0xFF.
    std::vector<std::uint8_t> data{0x80, 0x00, 0x00, 0x81};  // 0x80000081
    struct {
        int shift;
        std::uint32_t blue;
    } cases[] = {
        {31, (0x80000081u << 31) & 0xFF},  // 0
        {-31, (0x80000081u >> 31) & 0xFF}, // 1
        {32, 0x81},                        // same as 0
        {-32, 0x81},
        {INT_MIN, 0x81},                   // -INT_MIN overflows an int: taken as 0
        {INT_MAX, 0},                      // 31
        {33, (0x81u << 1) & 0xFF},
        {-33, 0x81u >> 1},
        {-7, 1},
    };
    for (auto c : cases) {
        // Zero masks keep red and green at 0, and the blue mask -1 lets all 32 bits through, so
        // the shift alone decides the result. Its low 8 bits are kept: a shift of 33 acts as 1,
        // and 0x81 << 1 = 0x102 becomes 2.
        const std::vector<std::int32_t> masks{0, 0, 0, 0, -1, c.shift};
        ImageDescriptor d;
        swt(d, 32, true, 1, 1, 4, data, masks);
        EXPECT_EQ(readRow(d)[0], 0xFF000000u | c.blue) << c.shift;
    }
}

// Row y starts y x bytesPerLine bytes in, whatever padding a row carries.
TEST(SwtRowReader, RowsStartAtBytesPerLineStrides) {
    // The 99s are padding. Row 2 starts at byte 2 x 3 = 6 and so reads 5 and 6; a stride taken
    // from the width would start at byte 4.
    std::vector<std::uint8_t> data{1, 2, 99, 3, 4, 99, 5, 6, 99};
    std::vector<std::int32_t> palette(7);
    for (int i = 0; i < 7; ++i) palette[i] = i;
    ImageDescriptor d;
    swt(d, 8, false, 2, 3, 3, data, palette);
    EXPECT_EQ(readRow(d, 2), (std::vector<std::uint32_t>{0xFF000005, 0xFF000006}));
    std::vector<std::uint8_t> odd{0xAA, 0xBB, 0, 0x11, 0x22, 0};  // 16 bit, 3-byte rows: unaligned
    ImageDescriptor e;
    swt(e, 16, true, 1, 2, 3, odd, k555);
    // Row 1 starts at byte 3, where 0x11 0x22 makes 0x2211. Its channels come out as red 0x40,
    // green 0x80 and blue 0x88.
    const std::uint32_t v = 0x2211;
    EXPECT_EQ(readRow(e, 1)[0], argb(255, (v & 0x7C00) >> 7, (v & 0x3E0) >> 2, (v & 0x1F) << 3));
}
