// Indexed 16-, 24- and 32-bit readers at the edges of their converted table:
// palettes just under, at and past the table's limit, values at the last
// entry, at the end, just past it and at the top of the depth's range, the
// transparent index inside the palette, at its end and past it, each alpha
// rule. Every level is checked against the pixel rule written out here, on
// rows of 17 and 24 pixels (vector groups and the scalar rest). Images have
// at least as many pixels as the palette has entries (a table is built only
// then, for long palettes); the first two rows are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "imageops/ReaderFixture.h"
#include "wyr/imageops/RowKernels.h"

using namespace wyr;
using namespace wyrtest;

namespace {

struct KernelLevel {
    ~KernelLevel() { setRowKernels(supportedRowKernels()); }
};

void putValue(std::uint8_t* row, int depth, int x, std::uint32_t v) {
    if (depth == 16) {
        row[2 * x] = std::uint8_t(v);
        row[2 * x + 1] = std::uint8_t(v >> 8);
        return;
    }
    const int bytes = depth / 8;
    for (int k = 0; k < bytes; ++k) row[bytes * x + k] = std::uint8_t(v >> (8 * (bytes - 1 - k)));
}

// The rule: colour of the entry, black past the end; alpha: transparent
// value 0, then global alpha's low 8 bits, then alpha data, then 255.
std::uint32_t expectedPixel(std::uint32_t v, const std::vector<std::int32_t>& palette, int alphaMode, int transparent,
                            const std::uint8_t* alpha, int x) {
    const std::uint32_t rgb = v < palette.size() ? std::uint32_t(palette[v]) & 0xFFFFFF : 0;
    std::uint32_t a = 255;
    if (transparent != -1 && v == std::uint32_t(transparent)) a = 0;
    else if (alphaMode != -1) a = std::uint32_t(alphaMode) & 0xFF;
    else if (alpha) a = alpha[x];
    return rgb | (a << 24);
}

}  // namespace

TEST(SwtIndexTableRows, EdgesOfThePaletteAtEveryLevel) {
    KernelLevel restore;
    std::mt19937 rng(77);
    for (int depth : {16, 24, 32}) {
        const std::uint32_t top = depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
        for (std::uint32_t n : {0u, 1u, 255u, 256u, 65535u, 65536u, 65537u, 70000u}) {
            std::vector<std::int32_t> palette(n);
            for (auto& p : palette) p = std::int32_t(rng());
            const std::uint32_t edges[] = {0, n ? n - 1 : 0, n, n + 1, top, top - 1, 0x8000u & top, 0xFFFFu};
            const int transparents[] = {-1, 0, int(n ? n - 1 : 0), int(n), int(n + 1), int(top & 0x7FFFFFFF),
                                        depth == 32 ? -2 : int(top)};
            for (int transparent : transparents) {
                for (int rule = 0; rule < 3; ++rule) {  // none, global alpha, alpha data
                    for (int w : {17, 24}) {
                        const int h = 2, bpl = w * depth / 8;
                        const int imageHeight = std::max(h, int(n / std::uint32_t(w)) + 1);
                        // Exact: an over-read of the last row shows under ASan.
                        std::vector<std::uint8_t> data(std::size_t(bpl) * imageHeight);
                        std::vector<std::uint32_t> values(std::size_t(w) * h);
                        for (std::size_t i = 0; i < values.size(); ++i) {
                            std::uint32_t v = rng() % 3 == 0 ? std::uint32_t(rng()) & top : edges[(i + rng()) % 8] & top;
                            if (transparent != -1 && i % 5 == 0) v = std::uint32_t(transparent) & top;
                            values[i] = v;
                            putValue(data.data() + std::size_t(bpl) * (i / w), depth, int(i % w), v);
                        }
                        std::vector<std::uint8_t> alpha(std::size_t(w) * h);
                        for (auto& b : alpha) b = std::uint8_t(rng());
                        const int alphaMode = rule == 1 ? 0x1C0 : -1;
                        ImageDescriptor d;
                        std::vector<std::uint8_t> alphaImage(std::size_t(w) * imageHeight);
                        std::copy(alpha.begin(), alpha.end(), alphaImage.begin());
                        swt(d, depth, false, w, imageHeight, bpl, data, palette, alphaMode, transparent,
                            rule == 2 ? &alphaImage : nullptr);
                        for (RowKernels level : {RowKernels::Reference, RowKernels::Portable, RowKernels::Avx2}) {
                            if (int(level) > int(supportedRowKernels())) continue;
                            setRowKernels(level);
                            for (int y = 0; y < h; ++y) {
                                const auto row = readRow(d, y);
                                ASSERT_EQ(row.size(), std::size_t(w));
                                for (int x = 0; x < w; ++x)
                                    ASSERT_EQ(row[x], expectedPixel(values[std::size_t(y) * w + x], palette,
                                                                    alphaMode, transparent,
                                                                    rule == 2 ? alpha.data() + std::size_t(y) * w
                                                                              : nullptr,
                                                                    x))
                                        << "depth " << depth << " palette " << n << " transparent " << transparent
                                        << " rule " << rule << " width " << w << " level " << int(level) << " at "
                                        << x << "," << y << " value " << values[std::size_t(y) * w + x];
                            }
                        }
                    }
                }
            }
        }
    }
}
