// The faster row loops (whole-byte runs, vector loops) against the reference
// loops, byte for byte: every layout, widths 1 to 33 (every tail of a group of
// eight) and a few long rows, random data at any alignment, every alpha rule.
// Data is sized exactly, so the sanitizer build catches any read past it; the
// output carries guard bytes, so a write past the row shows.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imageops/ReaderFixture.h"
#include "wyr/imageops/RowKernels.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// Restores the CPU's level when a test ends, whatever it set.
struct KernelLevel {
    ~KernelLevel() { setRowKernels(supportedRowKernels()); }
};

std::vector<RowKernels> fasterLevels() {
    std::vector<RowKernels> out;
    for (RowKernels l : {RowKernels::Portable, RowKernels::Avx2})
        if (int(l) <= int(supportedRowKernels())) out.push_back(l);
    return out;
}

std::vector<int> widths() {
    std::vector<int> w;
    for (int i = 1; i <= 33; ++i) w.push_back(i);
    for (int i : {63, 64, 65, 255, 1024, 1031}) w.push_back(i);
    return w;
}

// Writes pixel x of a row at the given depth (16 least significant byte
// first, 24 and 32 most significant first; 1, 2, 4 leftmost in the high bits).
void putValue(std::uint8_t* row, int depth, int x, std::uint32_t v) {
    switch (depth) {
        case 1:
        case 2:
        case 4: {
            const int perByte = 8 / depth, shift = 8 - depth * (x % perByte + 1);
            const unsigned mask = ((1u << depth) - 1) << shift;
            row[x / perByte] = std::uint8_t((row[x / perByte] & ~mask) | ((v << shift) & mask));
            break;
        }
        case 8: row[x] = std::uint8_t(v); break;
        case 16: row[2 * x] = std::uint8_t(v); row[2 * x + 1] = std::uint8_t(v >> 8); break;
        case 24: row[3 * x] = std::uint8_t(v >> 16); row[3 * x + 1] = std::uint8_t(v >> 8); row[3 * x + 2] = std::uint8_t(v); break;
        default:
            for (int k = 0; k < 4; ++k) row[4 * x + k] = std::uint8_t(v >> (24 - 8 * k));
    }
}

// One image's rows through the reader at `level`, every row into one buffer
// with 8 guard bytes after each, written one byte past an aligned start.
std::vector<std::uint8_t> convertAll(const ImageDescriptor& d, RowKernels level) {
    EXPECT_EQ(setRowKernels(level), level);
    std::unique_ptr<RowReader> reader(createRowReader(d));
    EXPECT_TRUE(reader);
    if (!reader) return {};
    const std::size_t row = reader->rowBytes(d) + 8;
    std::vector<std::uint8_t> out(1 + row * std::size_t(d.height), 0xA5);
    for (int y = 0; y < d.height; ++y) reader->convertRow(y, out.data() + 1 + row * std::size_t(y), d);
    return out;
}

struct Image {
    std::vector<std::uint8_t> storage, alpha;
    std::vector<std::int32_t> palette;
    ImageDescriptor d;
};

}  // namespace

TEST(RowKernelsDifferential, SwtLayoutsMatchTheReferenceLoops) {
    KernelLevel restore;
    std::mt19937 rng(2026);
    const int h = 3;
    for (int depth : {1, 2, 4, 8, 16, 24, 32}) {
        for (bool direct : {false, true}) {
            for (int w : widths()) {
                for (int rule = 0; rule < 5; ++rule) {  // none, global alpha, alpha data, transparent, both
                    Image im;
                    const int rowBytes = (w * depth + 7) / 8;
                    const int bpl = rowBytes + int(rng() % 4);
                    const std::size_t offset = rng() % 4, bytes = std::size_t(bpl) * (h - 1) + rowBytes;
                    im.storage.resize(offset + bytes);
                    for (auto& b : im.storage) b = std::uint8_t(rng());
                    std::uint8_t* data = im.storage.data() + offset;
                    if (direct) {
                        if (rng() % 2) {  // whole-byte channels, the common palettes
                            for (int c = 0; c < 3; ++c) {
                                const int at = int(rng() % 4);
                                im.palette.push_back(std::int32_t(0xFFu << (8 * at)));
                                im.palette.push_back(-8 * at);
                            }
                        } else {
                            for (int c = 0; c < 3; ++c) {
                                im.palette.push_back(std::int32_t(rng()));
                                const int shifts[] = {int(rng() % 63) - 31, int(rng()), -int(rng() % 40), INT32_MIN};
                                im.palette.push_back(shifts[rng() % 4]);
                            }
                        }
                    } else {
                        const int lengths[] = {0, 1, 3, 16, 256, 300, 70000};
                        im.palette.resize(lengths[rng() % 7]);
                        for (auto& p : im.palette) p = std::int32_t(rng());
                        // Wide values: many inside the palette, the rest past it.
                        if (depth >= 16)
                            for (int y = 0; y < h; ++y)
                                for (int x = 0; x < w; ++x)
                                    if (rng() % 2)
                                        putValue(data + std::size_t(bpl) * y, depth, x,
                                                 std::uint32_t(rng() % (im.palette.size() + 2)));
                    }
                    int transparent = -1;
                    if (rule >= 3) {
                        transparent = int(rng() % (depth >= 16 ? 1024 : (1u << depth)));
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; x += 1 + int(rng() % 3))
                                putValue(data + std::size_t(bpl) * y, depth, x, std::uint32_t(transparent));
                    }
                    const int alphaMode = rule == 1 ? int(rng() % 600) - 300 : -1;
                    if (rule == 2 || rule == 4) {
                        im.alpha.resize(std::size_t(w) * h);
                        for (auto& b : im.alpha) b = std::uint8_t(rng());
                    }
                    const std::int32_t info[7] = {direct ? 1 : 0, w, h, depth, bpl, alphaMode, transparent};
                    im.d.palette = im.palette.data();
                    im.d.paletteLength = int(im.palette.size());
                    im.d.data = data;
                    im.d.alphaData = im.alpha.empty() ? nullptr : im.alpha.data();
                    describeImageData(im.d, info, nullptr, true);

                    const auto expected = convertAll(im.d, RowKernels::Reference);
                    for (RowKernels level : fasterLevels())
                        ASSERT_EQ(convertAll(im.d, level), expected)
                            << "depth " << depth << (direct ? " direct" : " indexed") << " width " << w << " rule "
                            << rule << " level " << int(level);
                }
            }
        }
    }
}

TEST(RowKernelsDifferential, AwtLayoutsMatchTheReferenceLoops) {
    KernelLevel restore;
    std::mt19937 rng(10);
    const int h = 3;
    for (int kind = 1; kind <= 9; ++kind) {
        for (int w : widths()) {
            const int rowBytes = int(imageRowBytes(kind, 0, w));
            const int bpl = rowBytes + int(rng() % 4);
            const std::size_t offset = rng() % 4;
            std::vector<std::uint8_t> storage(offset + std::size_t(bpl) * (h - 1) + rowBytes);
            for (auto& b : storage) b = std::uint8_t(rng());
            ImageDescriptor d;
            awt(d, kind, w, h, bpl, storage.data() + offset, int(rng() % 2));
            const auto expected = convertAll(d, RowKernels::Reference);
            for (RowKernels level : fasterLevels())
                ASSERT_EQ(convertAll(d, level), expected) << "kind " << kind << " width " << w << " level " << int(level);
        }
    }
}

TEST(RowKernelsDifferential, LevelsClampToTheCpu) {
    KernelLevel restore;
    EXPECT_EQ(setRowKernels(RowKernels::Reference), RowKernels::Reference);
    EXPECT_EQ(activeRowKernels(), RowKernels::Reference);
    EXPECT_EQ(setRowKernels(RowKernels::Avx2), supportedRowKernels());
    EXPECT_EQ(activeRowKernels(), supportedRowKernels());
}
