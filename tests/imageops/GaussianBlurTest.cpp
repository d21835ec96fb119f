// The whole blur: boxes against a float reference, the kernel's arithmetic,
// symmetry, separability and the region's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BlurTestSupport.h"
#include "wyr/imageops/GaussianBlur.h"
#include "wyr/imageops/GaussianKernel.h"

using namespace wyr;
using namespace blurtest;

// Three integer boxes truncate three times: per channel the result lies at
// most 3 levels below the same boxes computed in floating point (never above
// it), and measured on random rows about 1.5 below on average.
TEST(GaussianBlur, BoxesStayWithinTheirTruncationOfAFloatReference) {
    const int width = 400, height = 12;
    for (double sigma : {2.0, 2.5, 3.0, 7.3, 10.0, 20.0}) {
        auto store = randomPixels(std::size_t(width) * height, unsigned(sigma * 10));
        const auto before = store;
        gaussianBlur(regionOver(store, width, 0, 0, width, height), sigma, 0, false);
        const BoxSet boxes = boxSet(sigma);
        double worst = 0, total = 0;
        int count = 0;
        for (int j = 0; j < height; ++j) {
            for (int c = 0; c < 4; ++c) {
                std::vector<float> line(width);
                for (int i = 0; i < width; ++i) line[i] = float(channel(before[std::size_t(j) * width + i], c));
                for (const Box& b : boxes.boxes) floatBox(line, b);
                for (int i = 0; i < width; ++i) {
                    const double below = line[i] - channel(store[std::size_t(j) * width + i], c);
                    ASSERT_GT(below, -1e-3) << sigma << " row " << j << " x " << i;
                    ASSERT_LT(below, 3.0) << sigma << " row " << j << " x " << i;
                    if (i >= boxes.margin && i < width - boxes.margin) {
                        worst = std::max(worst, below);
                        total += below;
                        ++count;
                    }
                }
            }
        }
        EXPECT_GT(total / count, 0.5) << sigma;  // the truncation is there, and it is a bias
        RecordProperty("sigma_" + std::to_string(int(sigma * 10)) + "_mean_bias", std::to_string(total / count));
        RecordProperty("sigma_" + std::to_string(int(sigma * 10)) + "_worst", std::to_string(worst));
    }
}

// A uniform region stays uniform inside; every box whose size is not a power
// of two takes one level off (so an opaque region loses alpha).
TEST(GaussianBlur, UniformRegionStaysUniformUpToTheBoxTruncation) {
    struct {
        double sigma;
        int levelsPerDirection;
    } cases[] = {{2, 1}, {2.5, 3}, {3, 3}, {10, 3}};  // sizes 4,4,5; 5,5,5; 6,6,7; 19,19,19
    for (const auto& c : cases) {
        const int size = 120;
        std::vector<std::uint32_t> store(size * size, 0xFFFFFFFFu);
        gaussianBlur(regionOver(store, size, 0, 0, size, size), c.sigma, c.sigma, false);
        const std::int64_t m = boxSet(c.sigma).margin;
        const std::uint32_t v = 255 - 2 * c.levelsPerDirection, expected = v * 0x01010101u;
        // (Odd boxes leave the margin pixels themselves partly processed.)
        for (std::int64_t y = m + 1; y < size - m - 1; ++y)
            for (std::int64_t x = m + 1; x < size - m - 1; ++x) ASSERT_EQ(store[y * size + x], expected) << c.sigma;
    }
}

// The kernel form: every interior pixel of a uniform line becomes the sum of
// the table rows at its value, shifted by 16 and clamped, for every value.
TEST(GaussianBlur, KernelOfUniformLinesGivesTheTableSumForEveryValue) {
    for (double sigma : {1.0, 1.5, 1.9, 10.0, 80.0}) {
        const bool exact = sigma >= 2;
        const std::int64_t radius = blurRadius(sigma, exact, 1 << 20);
        GaussianKernel k;
        ASSERT_TRUE(k.build(radius, sigma));
        if (sigma == 80.0) {
            ASSERT_FALSE(k.tabulated());
        }
        const int width = int(2 * radius + 5);
        std::vector<std::uint32_t> store(std::size_t(width) * 256);
        for (int v = 0; v < 256; ++v) std::fill_n(store.begin() + v * width, width, std::uint32_t(v) * 0x01010101u);
        gaussianBlur(regionOver(store, width, 0, 0, width, 256), sigma, 0, exact);
        std::uint32_t spare[256];
        for (int v = 0; v < 256; ++v) {
            std::uint64_t s = 0;
            for (std::int64_t t = 0; t < k.taps(); ++t) s += k.row(t, spare)[v];
            const std::uint32_t out = std::uint32_t(std::min<std::uint64_t>(s >> 16, 255));
            for (int i = 0; i < width; ++i) {
                const bool edge = i < radius || i >= width - radius;
                ASSERT_EQ(store[std::size_t(v) * width + i], (edge ? std::uint32_t(v) : out) * 0x01010101u)
                    << sigma << " value " << v << " x " << i;
            }
        }
        if (sigma == 80.0) {
            // Too many taps to keep the table: down the columns of the
            // transposed store it gives the same.
            std::vector<std::uint32_t> columns(store.size());
            for (int v = 0; v < 256; ++v)
                for (int i = 0; i < width; ++i) columns[std::size_t(i) * 256 + v] = std::uint32_t(v) * 0x01010101u;
            gaussianBlur(regionOver(columns, 256, 0, 0, 256, width), 0, sigma, exact);
            for (int v = 0; v < 256; ++v)
                for (int i = 0; i < width; ++i) ASSERT_EQ(columns[std::size_t(i) * 256 + v], store[std::size_t(v) * width + i]);
        }
        if (sigma == 10.0) {
            // These weights sum above 65536: an opaque line stays opaque.
            EXPECT_EQ(store[255u * width + width / 2], 0xFFFFFFFFu);
        }
    }
}

// Rows of the table: the entries are the rounded products, and wide kernels
// that fill their rows on demand give the same rows.
TEST(GaussianBlur, KernelTableRowsAreRoundedProductsOfNormalisedWeights) {
    for (std::int64_t radius : {std::int64_t(1), std::int64_t(3), std::int64_t(200)}) {
        GaussianKernel k;
        ASSERT_TRUE(k.build(radius, double(radius) / 3 + 0.5));
        double sum = 0;
        std::uint32_t spare[256];
        for (std::int64_t t = 0; t < k.taps(); ++t) {
            sum += k.weight(t);
            EXPECT_EQ(k.weight(t), k.weight(k.taps() - 1 - t));
            const std::uint32_t* row = k.row(t, spare);
            for (int v = 0; v < 256; v += 17) EXPECT_EQ(row[v], std::uint32_t(std::floor(v * double(k.weight(t)) + 0.5)));
        }
        EXPECT_NEAR(sum, 65536, 0.5);
    }
}

TEST(GaussianBlur, AnImpulseSpreadsSymmetrically) {
    struct {
        double sigma;
        bool exact;
    } cases[] = {{1, false}, {1.9, false}, {3, true}, {2.5, false}, {5.2, false}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        const int size = 81, centre = 40;
        std::vector<std::uint32_t> store(size * size, 0);
        // A 5 x 5 block, so that wide blurs keep something above zero.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) store[(centre + dy) * size + centre + dx] = 0xFFC08040u;
        gaussianBlur(regionOver(store, size, 0, 0, size, size), c.sigma, c.sigma, c.exact);
        EXPECT_NE(store[(centre + 3) * size + centre], 0u) << c.sigma;
        // Boxes of an even size pair a window leaning left with one leaning
        // right; their truncations can differ by one level between mirrored pixels.
        const int tolerance = (!c.exact && c.sigma >= 2 && boxSet(c.sigma).d % 2 == 0) ? 1 : 0;
        int worst = 0;
        for (int dy = -centre; dy <= centre; ++dy) {
            for (int dx = -centre; dx <= centre; ++dx) {
                const std::uint32_t p = store[(centre + dy) * size + centre + dx];
                for (std::uint32_t q : {store[(centre + dy) * size + centre - dx], store[(centre - dy) * size + centre + dx]})
                    for (int ch = 0; ch < 4; ++ch) worst = std::max(worst, std::abs(channel(p, ch) - channel(q, ch)));
            }
        }
        EXPECT_LE(worst, tolerance) << c.sigma << (c.exact ? " exact" : "") << " worst " << worst;
    }
}

// sigmaX blurs each row on its own and sigmaY each column: the same as
// blurring every row (column) as a region of its own.
TEST(GaussianBlur, EachDirectionBlursItsLinesIndependently) {
    const int w = 70, h = 50;
    for (double sigma : {1.0, 1.9, 2.0, 3.0, 9.0}) {
        for (bool exact : {false, true}) {
            const auto original = randomPixels(std::size_t(w) * h, 11);
            auto whole = original, lines = original;
            gaussianBlur(regionOver(whole, w, 0, 0, w, h), sigma, 0, exact);
            for (int j = 0; j < h; ++j) gaussianBlur(regionOver(lines, w, 0, j, w, 1), sigma, 0, exact);
            EXPECT_EQ(whole, lines) << "rows, sigma " << sigma;
            whole = lines = original;
            gaussianBlur(regionOver(whole, w, 0, 0, w, h), 0, sigma, exact);
            for (int i = 0; i < w; ++i) gaussianBlur(regionOver(lines, w, i, 0, 1, h), 0, sigma, exact);
            EXPECT_EQ(whole, lines) << "columns, sigma " << sigma;
            // Down the columns is along the rows of the transposed picture.
            std::vector<std::uint32_t> transposed(original.size());
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) transposed[std::size_t(i) * h + j] = original[std::size_t(j) * w + i];
            gaussianBlur(regionOver(transposed, h, 0, 0, h, w), sigma, 0, exact);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    ASSERT_EQ(whole[std::size_t(j) * w + i], transposed[std::size_t(i) * h + j]) << sigma;
        }
    }
}

// The vertical boxes skip the columns the horizontal boxes left unfinished;
// after a horizontal kernel they skip its radius; alone they take every column.
TEST(GaussianBlur, VerticalBoxesSkipTheColumnsTheRowsLeftUnfinished) {
    const int w = 40, h = 40;
    struct {
        double sigmaX;
        bool exact;
        int margin;
    } cases[] = {{0, false, 0}, {2, false, 5}, {2.5, false, 5}, {3, false, 8}, {1.9, false, 3}, {1, false, 1}};
    for (const auto& c : cases) {
        const auto original = randomPixels(std::size_t(w) * h, 5);
        auto both = original, rows = original;
        gaussianBlur(regionOver(both, w, 0, 0, w, h), c.sigmaX, 3, c.exact);
        gaussianBlur(regionOver(rows, w, 0, 0, w, h), c.sigmaX, 0, c.exact);
        for (int i = 0; i < w; ++i) {
            bool same = true;
            for (int j = 0; j < h; ++j) same = same && both[std::size_t(j) * w + i] == rows[std::size_t(j) * w + i];
            EXPECT_EQ(same, i < c.margin || i >= w - c.margin) << "sigma x " << c.sigmaX << " column " << i;
        }
    }
    // A vertical kernel runs over every column, margins included.
    const auto original = randomPixels(std::size_t(w) * h, 6);
    auto store = original, rows = original;
    gaussianBlur(regionOver(store, w, 0, 0, w, h), 3, 1.5, false);
    gaussianBlur(regionOver(rows, w, 0, 0, w, h), 3, 0, false);
    for (int i = 0; i < w; ++i) EXPECT_NE(store[std::size_t(h / 2) * w + i], rows[std::size_t(h / 2) * w + i]) << i;
}

TEST(GaussianBlur, NothingOutsideTheRegionChanges) {
    struct {
        int x, y, w, h;
        double sx, sy;
        bool exact;
    } cases[] = {
        {3, 2, 30, 20, 2, 2, false}, {1, 1, 5, 40, 10, 10, false}, {0, 5, 47, 3, 1, 1.9, false},
        {7, 0, 13, 13, 3, 3, true},  {2, 3, 3, 3, 2, 2, false},    {4, 4, 1, 1, 1, 1, false},
        {0, 0, 48, 30, 50, 1, false}, {5, 6, 9, 17, 1.5, 25, false},
    };
    const int scan = 48, rows = 30;
    for (const auto& c : cases) {
        auto store = randomPixels(std::size_t(scan) * rows, unsigned(c.x + 7 * c.w));
        const auto before = store;
        gaussianBlur(regionOver(store, scan, c.x, c.y, c.w, c.h), c.sx, c.sy, c.exact);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < scan; ++i) {
                const bool inside = i >= c.x && i < c.x + c.w && j >= c.y && j < c.y + c.h;
                if (!inside) {
                    ASSERT_EQ(store[std::size_t(j) * scan + i], before[std::size_t(j) * scan + i]) << i << "," << j;
                }
            }
    }
}
