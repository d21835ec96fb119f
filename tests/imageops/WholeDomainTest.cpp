// Every value of the small pixel domains, through the readers, against the
// formulas written out per channel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "imageops/ReaderFixture.h"

using namespace wyr;
using namespace wyrtest;

namespace {
// Element i holds the value i, so in an image 65536 pixels wide the column number is also the
// pixel value. The counter is an int because a 16-bit one would wrap to 0 before reaching the
// limit.
std::vector<std::uint16_t> everyShort() {
    std::vector<std::uint16_t> v(65536);
    for (int i = 0; i < 65536; ++i) v[i] = std::uint16_t(i);
    return v;
}
}  // namespace

TEST(WholeDomain, EverySixteenBitValueThroughFiveSixFive) {
    const auto v = everyShort();
    ImageDescriptor d;
    // The stride is in bytes, two for each pixel.
    awt(d, 8, 65536, 1, 2 * 65536, v.data());
    const auto row = readRow(d);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        // Fields are moved to the top of their byte and the low bits stay zero, so 0xFFFF gives
        // 248, 252, 248. Green has six bits, hence the mask 0xFC.
        const std::uint32_t b = (i << 3) & 0xFF, g = (i >> 3) & 0xFC, r = (i >> 8) & 0xF8;
        ASSERT_EQ(row[i], argb(255, r, g, b)) << i;
    }
}

TEST(WholeDomain, EverySixteenBitValueThroughFiveFiveFive) {
    const auto v = everyShort();
    ImageDescriptor d;
    awt(d, 9, 65536, 1, 2 * 65536, v.data());
    const auto row = readRow(d);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        // Bit 15 belongs to no channel: 0x8000 must read as opaque black, just like 0.
        const std::uint32_t b = (i << 3) & 0xFF, g = (i >> 2) & 0xF8, r = (i >> 7) & 0xF8;
        ASSERT_EQ(row[i], argb(255, r, g, b)) << i;
    }
}

// SWT 16-bit direct with the 5-5-5 masks agrees with the AWT 5-5-5 reader.
TEST(WholeDomain, EverySixteenBitValueThroughSwtDirectFiveFiveFive) {
    const auto v = everyShort();
    std::vector<std::uint8_t> bytes(2 * 65536);
    // The copy keeps the host's byte order, which agrees with the low-byte-first SWT data on a
    // little-endian host.
    std::memcpy(bytes.data(), v.data(), bytes.size());
    const std::vector<std::int32_t> masks{0x7C00, -7, 0x03E0, -2, 0x001F, 3};
    ImageDescriptor s;
    // The value 0x1234 is made transparent. That one pixel must lose its alpha but keep its
    // colour, which is why the comparison masks off the top byte alone.
    swt(s, 16, true, 65536, 1, 2 * 65536, bytes, masks, -1, 0x1234);
    ImageDescriptor a;
    awt(a, 9, 65536, 1, 2 * 65536, v.data());
    const auto swtRow = readRow(s), awtRow = readRow(a);
    for (std::uint32_t i = 0; i < 65536; ++i)
        ASSERT_EQ(swtRow[i], i == 0x1234 ? awtRow[i] & 0xFFFFFF : awtRow[i]) << i;
}

TEST(WholeDomain, EveryEightBitIndexAndDirectValue) {
    std::vector<std::uint8_t> data(256);
    std::vector<std::int32_t> palette(256);
    std::mt19937 rng(3);
    for (int i = 0; i < 256; ++i) {
        data[i] = std::uint8_t(i);
        // The random entries also have bits set in their top byte. The expected value drops them,
        // so they must not leak into the alpha.
        palette[i] = std::int32_t(rng());
    }
    ImageDescriptor d;
    swt(d, 8, false, 256, 1, 256, data, palette);
    auto row = readRow(d);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(row[i], 0xFF000000u | (std::uint32_t(palette[i]) & 0xFFFFFF)) << i;

    // 3-3-2 direct: red bits 5-7, green 2-4, blue 0-1.
    const std::vector<std::int32_t> masks{0xE0, 0, 0x1C, 3, 0x03, 6};
    ImageDescriptor e;
    swt(e, 8, true, 256, 1, 256, data, masks);
    row = readRow(e);
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(row[i], argb(255, i & 0xE0, (i & 0x1C) << 3, (i & 3) << 6)) << i;
}

// Every byte at depths 1, 2 and 4: pixel x of the byte is bits
// 8 - depth (x + 1) ... 7 - depth x, the leftmost pixel the highest bits.
TEST(WholeDomain, EveryBitPatternOfAByteAtPackedDepths) {
    std::vector<std::uint8_t> data(256);
    for (int i = 0; i < 256; ++i) data[i] = std::uint8_t(i);
    for (int depth : {1, 2, 4}) {
        // One row covers all 256 bytes with no bits left over: at depth 1 it is 2048 pixels wide,
        // at depth 4 it is 512.
        const int perByte = 8 / depth, w = 256 * perByte;
        std::vector<std::int32_t> palette(1 << depth);
        // Adding 1 keeps entry 0 from being black, so a lookup that missed the palette can't pass
        // for index 0.
        for (int i = 0; i < (1 << depth); ++i) palette[i] = 0x010203 * (i + 1);
        for (bool direct : {false, true}) {
            const std::vector<std::int32_t> masks{0, 0, 0, 0, 0xFF, 0};  // blue = the value itself
            ImageDescriptor d;
            swt(d, depth, direct, w, 1, 256, data, direct ? masks : palette);
            const auto row = readRow(d);
            for (int byte = 0; byte < 256; ++byte) {
                for (int x = 0; x < perByte; ++x) {
                    // At depth 2, pixel 1 of byte 0x1B is shifted right by 8 - 2 x 2 = 4 and
                    // masked with 3, which gives 1.
                    const std::uint32_t v = (std::uint32_t(byte) >> (8 - depth * (x + 1))) & ((1u << depth) - 1);
                    const std::uint32_t want = direct ? (0xFF000000u | v) : (0xFF000000u | std::uint32_t(palette[v]));
                    ASSERT_EQ(row[byte * perByte + x], want) << depth << " " << direct << " byte " << byte << " x " << x;
                }
            }
        }
    }
}
