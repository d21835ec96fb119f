#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "wyr/core/DataBuffer.h"

using namespace wyr;

namespace {
// The four bytes of a pixel at drawing coordinates (x, y).
std::array<std::uint8_t, 4> bytesAt(DataBuffer& b, unsigned x, unsigned y) {
    std::array<std::uint8_t, 4> out;
    std::memcpy(out.data(), b.renderingBuffer().row_ptr(int(y)) + 4 * x, 4);
    return out;
}
}  // namespace

TEST(DataBuffer, PixelsAreAllocatedOnFirstUseWithTheStraightClearColour) {
    DataBuffer b(4, 3);
    b.setClearColor(StraightColor(255, 0, 0, 128));
    EXPECT_FALSE(b.hasPixels());
    EXPECT_EQ(b.renderingBuffer().width(), 4u);
    EXPECT_TRUE(b.hasPixels());
    const std::array<std::uint8_t, 4> expected{0, 0, 255, 128};  // B G R A, not premultiplied
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 4; ++x) EXPECT_EQ(bytesAt(b, x, y), expected);
}

TEST(DataBuffer, ClearingABufferWithPixelsRefillsThem) {
    DataBuffer b(5, 2);
    b.renderingBuffer();
    b.setClearColor(StraightColor(0, 0, 255, 255));
    const std::array<std::uint8_t, 4> blue{255, 0, 0, 255};
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(bytesAt(b, i % 5, i / 5), blue);
}

TEST(DataBuffer, ClearBeforeFirstUseOnlyRecordsTheColour) {
    DataBuffer b(2, 2);
    b.setClearColor(StraightColor(1, 2, 3, 4));
    EXPECT_FALSE(b.hasPixels());
    EXPECT_EQ(b.clearColor().b, 3);
}

TEST(DataBuffer, RowsAreStoredBottomUp) {
    DataBuffer b(3, 2);
    RowBuffer& rows = b.renderingBuffer();
    const auto* mem = reinterpret_cast<const std::uint8_t*>(b.pixels());
    // Drawing row 0 is the last row in memory; the last drawing row is first.
    EXPECT_EQ(rows.row_ptr(0), mem + 3 * 4);
    EXPECT_EQ(rows.row_ptr(1), mem);
    EXPECT_EQ(rows.stride(), -12);
}

TEST(DataBuffer, EmptySizesGetAnEmptyPixelArray) {
    for (auto [w, h] : {std::pair{0u, 0u}, {0u, 5u}, {7u, 0u}}) {
        DataBuffer b(w, h);
        RowBuffer& rows = b.renderingBuffer();
        EXPECT_TRUE(b.hasPixels());
        EXPECT_EQ(rows.width() * rows.height(), 0u);
    }
}

TEST(DataBuffer, SizesThatDoNotFitGetNoPixels) {
    // Negative Java ints arrive as values above INT_MAX.
    const std::uint32_t neg1 = static_cast<std::uint32_t>(-1);
    struct {
        std::uint32_t w, h;
    } cases[] = {
        {neg1, 5},         {5, neg1},           {70000, 70000},      // 4.9e9 pixels: beyond 32 bits
        {INT_MAX, INT_MAX}, {0x80000000u, 2},   {65536, 32768},      // exactly 2^31 pixels
        {(1u << 22) + 1, 1},  {1, (1u << 22) + 1},  {9000000, 1},  // beyond the rasterizer's reach
    };
    for (auto c : cases) {
        DataBuffer b(c.w, c.h);
        RowBuffer& rows = b.renderingBuffer();
        EXPECT_FALSE(b.hasPixels()) << c.w << " x " << c.h;
        EXPECT_EQ(rows.buf(), nullptr);
        EXPECT_EQ(rows.height(), 0u);
    }
    EXPECT_TRUE(DataBuffer::sizeAllowed(65535, 32768));
    EXPECT_FALSE(DataBuffer::sizeAllowed(65536, 32768));
    EXPECT_TRUE(DataBuffer::sizeAllowed(1u << 22, 1));
    EXPECT_TRUE(DataBuffer::sizeAllowed(1, 1u << 22));
}

// Large pages are offered to the kernel on Linux only; elsewhere pixel
// memory is an ordinary allocation.
#if defined(__linux__)
constexpr bool kLargePagePixels = true;
#else
constexpr bool kLargePagePixels = false;
#endif

// Canvas-sized buffers start on a 2 MiB boundary (so whole large pages can
// back them) and still hold every pixel in the clear colour; small ones are
// ordinary allocations.
TEST(DataBuffer, LargeBuffersStartOnALargePageBoundary) {
    if (!kLargePagePixels) GTEST_SKIP() << "large pages are a Linux allocation";
    for (std::uint32_t side : {724u, 1024u, 1500u}) {
        wyr::DataBuffer b(side, side + 3);
        b.setClearColor(wyr::StraightColor(0x10, 0x20, 0x30, 0xFF));
        b.renderingBuffer();
        ASSERT_NE(b.pixels(), nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.pixels()) % (std::uintptr_t(2) << 20), 0u) << side;
        const std::size_t n = std::size_t(side) * (side + 3);
        EXPECT_EQ(b.pixels()[0], 0xFF102030u);
        EXPECT_EQ(b.pixels()[n - 1], 0xFF102030u);
    }
}
