// Every SWT reader against the pixel rules written out one pixel at a time,
// over random data, random masks and shifts (any int) and every alpha rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "imageops/ReaderFixture.h"

using namespace wyr;
using namespace wyrtest;

namespace {
// Below one byte the leftmost pixel sits in the high bits: at depth 2, x = 5 is in byte 1, shifted
// right by 6 - 2 * 1 = 4. Depth 16 is least significant byte first, 24 and 32 most significant
// first.
std::uint32_t pixelValue(const std::vector<std::uint8_t>& data, int bpl, int depth, int x, int y) {
    const std::uint8_t* row = data.data() + std::size_t(y) * bpl;
    switch (depth) {
        case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
        case 2: return (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
        case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15;
        case 8: return row[x];
        case 16: return row[2 * x] | (row[2 * x + 1] << 8);
        case 24: return (row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2];
        default:
            // The cast comes before the shift because a byte of 0x80 or more, promoted to int,
            // does not fit when moved up by 24.
            return (std::uint32_t(row[4 * x]) << 24) | (row[4 * x + 1] << 16) | (row[4 * x + 2] << 8) | row[4 * x + 3];
    }
}

// A negative shift moves right and any other moves left, with the count taken modulo 32, so -40
// acts like -8. Mask 0xFF00 with shift -8 turns 0x123456 into 0x34. Negating in unsigned
// arithmetic keeps INT_MIN defined.
std::uint32_t channel(std::uint32_t v, std::int32_t mask, std::int32_t shift) {
    const std::uint32_t m = v & std::uint32_t(mask);
    const std::uint32_t r = shift < 0 ? m >> ((0u - std::uint32_t(shift)) % 32) : m << (std::uint32_t(shift) % 32);
    return r & 0xFF;
}
}  // namespace

TEST(SwtReferenceModel, ReadersAgreeWithThePixelRules) {
    std::mt19937 rng(11);
    // A width of 29 ends inside a byte at depths 1, 2 and 4.
    const int w = 29, h = 4;
    for (int depth : {1, 2, 4, 8, 16, 24, 32}) {
        for (bool direct : {false, true}) {
            for (int trial = 0; trial < 24; ++trial) {
                const int bpl = (w * depth + 7) / 8 + int(rng() % 5);
                std::vector<std::uint8_t> data(std::size_t(bpl) * h), alpha(std::size_t(w) * h);
                for (auto& b : data) b = std::uint8_t(rng());
                for (auto& b : alpha) b = std::uint8_t(rng());
                std::vector<std::int32_t> palette;
                if (direct && trial % 3 == 1 && depth >= 24) {
                    // Whole-byte channels in some order, the common palettes of 24- and 32-bit data.
                    int order[4] = {0, 1, 2, 3};
                    std::shuffle(order, order + 4, rng);
                    // order[c] = 2 gives mask 0xFF0000 and shift -16. At depth 24 a channel may
                    // draw byte 3, which lies above the value and reads as 0.
                    for (int c = 0; c < 3; ++c) {
                        palette.push_back(std::int32_t(0xFFu << (8 * order[c])));
                        palette.push_back(-8 * order[c]);
                    }
                } else if (direct) {
                    for (int c = 0; c < 3; ++c) {
                        palette.push_back(std::int32_t(rng()));
                        // The four choices are -31 to 31, any int, -39 to 0, and a fixed 24.
                        const int kinds[] = {int(rng() % 63) - 31, int(rng()), -int(rng() % 40), 24};
                        palette.push_back(kinds[rng() % 4]);
                    }
                } else {
                    // Sizes run from 0 to 299, so 8-bit values can fall inside or past the end,
                    // where the colour is black.
                    palette.resize(rng() % 300);
                    for (auto& p : palette) p = std::int32_t(rng());
                }
                const int alphaModes[] = {-1, -1, int(rng() % 512) - 256};
                const int alphaMode = alphaModes[trial % 3];
                const bool withAlpha = trial % 2 == 0;
                // Taken from a pixel of row 0, so unless it equals -1, which means none, at least
                // one pixel matches. The cycles of 3, 2 and 4 trials overlap: trial 2 has a global
                // alpha, alpha data and a transparent value together, which tests their
                // precedence.
                const int transparent = trial % 4 == 0 ? -1 : int(pixelValue(data, bpl, depth, int(rng() % w), 0));
                ImageDescriptor d;
                swt(d, depth, direct, w, h, bpl, data, palette, alphaMode, transparent, withAlpha ? &alpha : nullptr);
                for (int y = 0; y < h; ++y) {
                    const auto row = readRow(d, y);
                    for (int x = 0; x < w; ++x) {
                        const std::uint32_t v = pixelValue(data, bpl, depth, x, y);
                        std::uint32_t rgb;
                        if (direct)
                            rgb = (channel(v, palette[0], palette[1]) << 16) | (channel(v, palette[2], palette[3]) << 8) |
                                  channel(v, palette[4], palette[5]);
                        else
                            rgb = v < palette.size() ? std::uint32_t(palette[v]) & 0xFFFFFF : 0;
                        std::uint32_t a = 255;
                        if (transparent != -1 && v == std::uint32_t(transparent)) a = 0;
                        else if (alphaMode != -1) a = std::uint32_t(alphaMode) & 0xFF;
                        else if (withAlpha) a = alpha[std::size_t(y) * w + x];
                        ASSERT_EQ(row[x], (a << 24) | rgb)
                            << "depth " << depth << " direct " << direct << " trial " << trial << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}
