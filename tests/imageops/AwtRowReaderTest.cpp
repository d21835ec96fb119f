// AWT layouts and native rows: the bytes of each kind, at any alignment.
#include <gtest/gtest.h>

#include <cstring>

#include "imageops/ReaderFixture.h"

using namespace wyr;
using namespace wyrtest;

// Kinds 1 and 4 force alpha to 255 whatever the top byte holds, and 4 also swaps red and blue.
// Kinds 2 and 3 pass the word through, even colour under zero alpha.
TEST(AwtRowReader, IntKindsMapTheirChannels) {
    // Two pixels starting one byte in: bytesPerLine and offsets need not be multiples of 4.
    const std::uint32_t px[2] = {0x80102030, 0x00A0B0C0};
    std::vector<std::uint8_t> bytes(1 + 8);
    // Copied bytewise because the destination is misaligned for a 32-bit store.
    std::memcpy(bytes.data() + 1, px, 8);
    struct {
        int kind;
        std::uint32_t out[2];
    } cases[] = {
        {1, {0xFF102030, 0xFFA0B0C0}},
        {2, {0x80102030, 0x00A0B0C0}},
        {3, {0x80102030, 0x00A0B0C0}},
        {4, {0xFF302010, 0xFFC0B0A0}},
    };
    for (auto c : cases) {
        ImageDescriptor d;
        awt(d, c.kind, 2, 1, 8, bytes.data() + 1);
        const auto row = readRow(d);
        EXPECT_EQ(row[0], c.out[0]) << c.kind;
        EXPECT_EQ(row[1], c.out[1]) << c.kind;
    }
}

// Kind 5 stores blue, green, red and reads as opaque; kinds 6 and 7 put alpha in front. The second
// pixel keeps its colour 3, 2, 1 although its alpha is 0.
TEST(AwtRowReader, ByteKindsMapTheirChannels) {
    std::vector<std::uint8_t> bgr{0x10, 0x20, 0x30, 0x01, 0x02, 0x03};
    ImageDescriptor d5;
    awt(d5, 5, 2, 1, 6, bgr.data());
    EXPECT_EQ(readRow(d5), (std::vector<std::uint32_t>{argb(255, 0x30, 0x20, 0x10), argb(255, 3, 2, 1)}));
    std::vector<std::uint8_t> abgr{0x80, 0x10, 0x20, 0x30, 0x00, 0x01, 0x02, 0x03};
    for (int kind : {6, 7}) {
        ImageDescriptor d;
        awt(d, kind, 2, 1, 8, abgr.data());
        EXPECT_EQ(readRow(d), (std::vector<std::uint32_t>{argb(0x80, 0x30, 0x20, 0x10), argb(0, 3, 2, 1)}));
    }
}

TEST(AwtRowReader, PremultipliedKindsKeepColourAboveAlpha) {
    // Colour 255 exceeds alpha 16, which valid premultiplied data never does. The reader must hand
    // it on without clamping, so later steps can't assume colour <= alpha.
    const std::uint32_t hostile = 0x10FFFFFF;
    ImageDescriptor d;
    awt(d, 3, 1, 1, 4, &hostile, 1);
    EXPECT_EQ(readRow(d)[0], hostile);
    std::vector<std::uint8_t> abgr{0x10, 0xFF, 0xFF, 0xFF};
    ImageDescriptor e;
    awt(e, 7, 1, 1, 4, abgr.data(), 1);
    EXPECT_EQ(readRow(e)[0], hostile);
}

TEST(AwtRowReader, SixteenBitKindsLeaveLowBitsZero) {
    const std::uint16_t v[4] = {0xF800, 0xFFFF, 0x07E0, 0x001F};
    ImageDescriptor d;
    awt(d, 8, 4, 1, 8, v);
    // Five bits shift left by 3 and six by 2, with no replication into the low bits: 31 becomes
    // 248 and 63 becomes 252, so white is not 255.
    EXPECT_EQ(readRow(d), (std::vector<std::uint32_t>{argb(255, 248, 0, 0), argb(255, 248, 252, 248),
                                                      argb(255, 0, 252, 0), argb(255, 0, 0, 248)}));
    const std::uint16_t w[3] = {0x7FFF, 0x8000, 0x7C00};
    ImageDescriptor e;
    awt(e, 9, 3, 1, 6, w);
    // Kind 9 has five bits per channel and ignores the top bit: 0x8000 is opaque black.
    EXPECT_EQ(readRow(e), (std::vector<std::uint32_t>{argb(255, 248, 248, 248), argb(255, 0, 0, 0),
                                                      argb(255, 248, 0, 0)}));
    // Odd stride: the second row starts at an odd address.
    std::vector<std::uint8_t> odd{0, 0, 0, 0x00, 0xF8};
    ImageDescriptor f;
    // With a stride of 3, row 1 starts at byte 3, where 0x00, 0xF8 form 0xF800 in little-endian
    // order, pure red.
    awt(f, 8, 1, 2, 3, odd.data());
    EXPECT_EQ(readRow(f, 1)[0], argb(255, 248, 0, 0));
}

TEST(NativeRowReader, RowZeroIsTheLastRowInMemory) {
    const std::uint32_t rows[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    ImageDescriptor d;
    d.kind = IMAGE_NATIVE;
    d.width = 2;
    d.height = 3;
    d.bytesPerLine = 8;
    d.alphaMode = 1;
    d.data = reinterpret_cast<const std::uint8_t*>(rows);
    // Rows are stored bottom up: row y starts at (height - 1 - y) * bytesPerLine, so row 0 is at
    // byte 2 * 8 = 16.
    EXPECT_EQ(readRow(d, 0), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(readRow(d, 2), (std::vector<std::uint32_t>{1, 2}));
}
