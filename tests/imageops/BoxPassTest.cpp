// The running-sum box passes: exact bytes against the definition of a box,
// along rows and down columns, in cascades of three.
#include <gtest/gtest.h>

#include "BlurTestSupport.h"
#include "support/FailingAllocation.h"
#include "wyr/imageops/BoxPass.h"

using namespace wyr;
using namespace blurtest;

namespace {

std::vector<std::uint32_t> column(const std::vector<std::uint32_t>& store, int scan, int x, int y, int h) {
    std::vector<std::uint32_t> c(h);
    for (int j = 0; j < h; ++j) c[j] = store[std::size_t(y + j) * scan + x];
    return c;
}

const Box kBoxSets[][3] = {
    {{0, 4, 2}, {2, 4, 1}, {3, 5, 2}},       // sigma 2
    {{0, 5, 2}, {2, 5, 2}, {3, 5, 2}},       // sigma 2.5
    {{0, 19, 9}, {9, 19, 9}, {17, 19, 9}},   // sigma 10
    {{0, 94, 47}, {47, 94, 46}, {93, 95, 47}},  // sigma 50
    {{1, 3, 0}, {0, 7, 6}, {2, 1, 0}},       // odd offsets, a box of one pixel
    {{0, 258, 129}, {1, 257, 128}, {0, 300, 150}},  // sums beyond 16 bits, and just within
};

}  // namespace

// Every size in the whole range of values: a uniform line stays uniform only
// through power-of-two boxes, every other size truncates it by one.
TEST(BoxPass, UniformValueLosesOneLevelUnlessTheSizeIsAPowerOfTwo) {
    for (std::int64_t size = 1; size <= 300; ++size) {
        const std::uint32_t q = boxReciprocal(size);
        const bool power = (size & (size - 1)) == 0;
        for (std::uint32_t v = 1; v <= 255; ++v) {
            ASSERT_EQ(boxMean(std::uint32_t(size) * v, q), power ? v : v - 1) << size << " " << v;
        }
        ASSERT_EQ(boxMean(0, q), 0u);
    }
    // Through the pass itself: boxes of size 5 turn 255 into 254, size 4 keeps it.
    std::vector<std::uint32_t> row(12, 0xFFFFFFFFu);
    const Region r = regionOver(row, 12, 0, 0, 12, 1);
    horizontalBoxPass(r, 0, {0, 5, 2});
    for (int i = 0; i < 12; ++i) EXPECT_EQ(row[i], i >= 2 && i <= 9 ? 0xFEFEFEFEu : 0xFFFFFFFFu) << i;
    std::fill(row.begin(), row.end(), 0xFFFFFFFFu);
    horizontalBoxPass(r, 0, {0, 4, 2});
    for (int i = 0; i < 12; ++i) EXPECT_EQ(row[i], 0xFFFFFFFFu) << i;
}

TEST(BoxPass, RowsMatchTheDefinitionOfEachBox) {
    for (int width : {1, 3, 4, 5, 9, 10, 11, 40, 301}) {
        for (const auto& set : kBoxSets) {
            auto store = randomPixels(std::size_t(width + 4) * 3, unsigned(width));
            const auto before = store;
            // Two rows of a region that starts at x = 2 in a wider store.
            const Region r = regionOver(store, width + 4, 2, 1, width, 2);
            horizontalBoxPasses(r, 0, set, 3);
            for (int j = 0; j < 3; ++j) {
                std::vector<std::uint32_t> line(before.begin() + j * (width + 4), before.begin() + (j + 1) * (width + 4));
                if (j >= 1) {
                    std::vector<std::uint32_t> inner(line.begin() + 2, line.begin() + 2 + width);
                    for (const Box& b : set) modelBox(inner, b);
                    std::copy(inner.begin(), inner.end(), line.begin() + 2);
                }
                for (int i = 0; i < width + 4; ++i) {
                    ASSERT_EQ(store[std::size_t(j) * (width + 4) + i], line[i])
                        << "width " << width << " row " << j << " x " << i << " box " << set[0].size;
                }
            }
        }
    }
}

TEST(BoxPass, RowMarginsSkipRowsAtBothEnds) {
    auto store = randomPixels(20 * 6, 7);
    const auto before = store;
    const Region r = regionOver(store, 20, 0, 0, 20, 6);
    horizontalBoxPass(r, 2, {0, 4, 2});
    for (int j = 0; j < 6; ++j) {
        const bool touched = j == 2 || j == 3;
        EXPECT_EQ(std::equal(store.begin() + j * 20, store.begin() + j * 20 + 20, before.begin() + j * 20), !touched) << j;
    }
    // A margin that leaves no rows, or a negative one, does nothing.
    const auto after = store;
    horizontalBoxPass(r, 4, {0, 4, 2});
    horizontalBoxPass(r, -1, {0, 4, 2});
    EXPECT_EQ(store, after);
}

// The cascade down the columns gives what the boxes give one after another,
// for region heights around every box size and widths around the strip of
// columns summed at once.
TEST(BoxPass, ColumnsMatchTheDefinitionOfEachBox) {
    struct {
        int width, height, margin;
    } shapes[] = {{7, 1, 0}, {5, 9, 0}, {6, 10, 1}, {9, 11, 2}, {3, 40, 0}, {257, 41, 0}, {515, 60, 3},
                  {10, 301, 4}, {4, 200, 2}, {4, 200, 3}};
    for (const auto& s : shapes) {
        for (const auto& set : kBoxSets) {
            const int scan = s.width + 3;
            auto store = randomPixels(std::size_t(scan) * (s.height + 2), unsigned(s.width * 131 + s.height));
            const auto before = store;
            const Region r = regionOver(store, scan, 1, 1, s.width, s.height);
            verticalBoxPasses(r, s.margin, set, 3);
            for (int x = 0; x < scan; ++x) {
                auto expected = column(before, scan, x, 0, s.height + 2);
                if (x >= 1 + s.margin && x < 1 + s.width - s.margin) {
                    std::vector<std::uint32_t> inner(expected.begin() + 1, expected.begin() + 1 + s.height);
                    for (const Box& b : set) modelBox(inner, b);
                    std::copy(inner.begin(), inner.end(), expected.begin() + 1);
                }
                ASSERT_EQ(column(store, scan, x, 0, s.height + 2), expected)
                    << s.width << " x " << s.height << " margin " << s.margin << " column " << x << " box "
                    << set[0].size;
            }
        }
    }
}

// The third box of an odd size starts inside the second box's margin: the
// pixel at the margin sees one pixel that only the first box reached, so it
// differs from the same pixel in a longer line; the next one does not.
TEST(BoxPass, OddBoxesLeaveTheMarginPixelPartlyProcessed) {
    const BoxSet s = boxSet(2.5);  // d = 5, margin 5
    ASSERT_EQ(s.margin, 5);
    const int width = 24, extra = 8;
    std::vector<std::uint32_t> longer(width + extra, 0);
    longer[extra + s.d - 2] = 0xFFFFFFFFu;  // the pixel the second box skips
    std::vector<std::uint32_t> row(longer.begin() + extra, longer.end());
    horizontalBoxPasses(regionOver(row, width, 0, 0, width, 1), 0, s.boxes, 3);
    horizontalBoxPasses(regionOver(longer, width + extra, 0, 0, width + extra, 1), 0, s.boxes, 3);
    EXPECT_NE(row[s.margin], longer[extra + s.margin]);
    for (int i = int(s.margin) + 1; i < width - s.margin - 1; ++i) EXPECT_EQ(row[i], longer[extra + i]) << i;
}

TEST(BoxPass, BoxesWiderThanTheLineAreSkippedAndTheOthersRun) {
    auto store = randomPixels(10 * 10, 3);
    const auto before = store;
    const Region r = regionOver(store, 10, 0, 0, 10, 10);
    const Box wide[3] = {{0, 11, 2}, {3, 5, 2}, {0, kHugeBox, 0}};
    horizontalBoxPasses(r, 0, wide, 3);
    verticalBoxPasses(r, 0, wide, 3);
    EXPECT_EQ(store, before);  // 3 + 5 + 3 > 10 as well
    const Box mixed[3] = {{0, 11, 2}, {2, 5, 2}, {0, kHugeBox, 0}};
    verticalBoxPasses(r, 0, mixed, 3);
    for (int x = 0; x < 10; ++x) {
        auto expected = column(before, 10, x, 0, 10);
        modelBox(expected, mixed[1]);
        EXPECT_EQ(column(store, 10, x, 0, 10), expected) << x;
    }
    // A column margin beyond half the width leaves every column alone.
    const auto after = store;
    verticalBoxPasses(r, 6, mixed, 3);
    verticalBoxPasses(r, kHugeReach, mixed, 3);
    EXPECT_EQ(store, after);
}

#if defined(__SSE2__)
// The 16-bit mean of narrow boxes against the 32-bit one, for every size it
// serves and every sum a box of that size can have.
TEST(BoxPass, SixteenBitMeansEqualTheThirtyTwoBitOnes) {
    for (std::int64_t size = 2; size <= kNarrowBox; ++size) {
        const std::uint32_t q = boxReciprocal(size);
        const __m128i a = _mm_set1_epi16(short(q >> 8)), b = _mm_set1_epi16(short((q & 0xFF) << 8));
        const std::uint32_t top = 255 * std::uint32_t(size);
        for (std::uint32_t s = 0; s <= top; s += 8) {
            alignas(16) std::uint16_t in[8], out[8];
            for (int k = 0; k < 8; ++k) in[k] = std::uint16_t(std::min(s + k, top));
            _mm_store_si128(reinterpret_cast<__m128i*>(out),
                            boxMean8(_mm_load_si128(reinterpret_cast<const __m128i*>(in)), a, b));
            for (int k = 0; k < 8; ++k) ASSERT_EQ(out[k], boxMean(in[k], q)) << size << " " << in[k];
        }
    }
}
#endif

namespace {

// One box over one line through prefix sums: the definition, in time linear
// in the line whatever the box size.
void prefixBox(std::vector<std::uint32_t>& line, const Box& b) {
    const std::int64_t n = std::int64_t(line.size());
    if (!boxFits(b, n)) return;
    std::vector<std::uint64_t> prefix(std::size_t(4 * (n + 1)), 0);
    for (std::int64_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) prefix[4 * (i + 1) + c] = prefix[4 * i + c] + std::uint64_t(channel(line[i], c));
    const std::uint32_t q = boxReciprocal(b.size);
    for (std::int64_t k = b.start; k <= n - b.start - b.size; ++k) {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c)
            v |= boxMean(std::uint32_t(prefix[4 * (k + b.size) + c] - prefix[4 * k + c]), q) << (8 * c);
        line[k + b.offset] = v;
    }
}

}  // namespace

// A single column at a large deviation: its rings are one pixel wide, not a
// whole strip's (256 columns of 37,000-row rings would ask for over 100 MB),
// and the bytes are those of the boxes' definition.
TEST(BoxPass, ANarrowRegionAllocatesRingsOfItsOwnWidth) {
    struct {
        int width, height;
        double sigma;
    } cases[] = {{1, 200000, 20000}, {1, 1000000, 100000}, {3, 200000, 20000}};
    for (const auto& c : cases) {
        const int scan = c.width + 2;
        auto store = randomPixels(std::size_t(scan) * c.height, unsigned(c.height));
        // Smooth enough that the means differ from row to row.
        for (std::size_t i = 0; i < store.size(); ++i) store[i] = (store[i] & 0x0F0F0F0F) + std::uint32_t(i / 997) * 0x01010101u;
        const auto before = store;
        const Region r = regionOver(store, scan, 1, 0, c.width, c.height);
        const BoxSet set = boxSet(c.sigma);
        std::size_t bytes = 0;
        {
            wyrtest::AllocationCount count;
            verticalBoxPasses(r, 0, set.boxes, 3);
            bytes = count.bytes();
        }
        std::int64_t ringRows = 0;
        for (const Box& b : set.boxes) ringRows += b.size;
        // The rings, four sums and a row of means per stage and column.
        EXPECT_LE(bytes, std::size_t(ringRows + 3 * 9) * 4 * std::size_t(c.width) + 4096)
            << c.width << " x " << c.height;
        for (int x = 0; x < scan; ++x) {
            auto expected = column(before, scan, x, 0, c.height);
            if (x >= 1 && x <= c.width)
                for (const Box& b : set.boxes) prefixBox(expected, b);
            ASSERT_EQ(column(store, scan, x, 0, c.height), expected) << c.width << " x " << c.height << " column " << x;
        }
    }
}
