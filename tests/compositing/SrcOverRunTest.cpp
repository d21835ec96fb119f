#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "wyr/core/LookupTables.h"
#include "wyr/compositing/SrcOverRun.h"

using namespace wyr;

// The vectorised run must give the very bytes of the table formula, for every
// alpha, run lengths around the vector width, and any destination bytes
// (also colours above their alpha, which unchecked image data can hold).
TEST(SrcOverRun, MatchesTheTableFormulaByteForByte) {
    std::mt19937 rng(7);
    for (unsigned alpha = 1; alpha < 255; ++alpha) {
        for (unsigned len : {1u, 3u, 4u, 5u, 8u, 13u, 64u}) {
            std::vector<std::uint8_t> px(4 * len);
            for (auto& b : px) b = std::uint8_t(rng());
            const std::uint8_t add[3] = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
            std::vector<std::uint8_t> expected = px;
            for (unsigned i = 0; i < len; ++i) {
                std::uint8_t* e = &expected[4 * i];
                for (int c = 0; c < 3; ++c) e[c] = std::uint8_t(std::min(255u, unsigned(mulTable[255 - alpha][e[c]]) + add[c]));
                e[3] = std::uint8_t(e[3] + alpha - mulTable[alpha][e[3]]);
            }
            srcOverRun(px.data(), len, alpha, add);
            ASSERT_EQ(px, expected) << "alpha " << alpha << " length " << len;
        }
    }
}

TEST(SrcOverRun, RoundedProductIdentityHoldsForAllPairs) {
    for (unsigned x = 0; x < 256; ++x)
        for (unsigned y = 0; y < 256; ++y) {
            const unsigned t = x * y + 128;
            ASSERT_EQ((t + (t >> 8)) >> 8, mulTable[x][y]) << x << " " << y;
        }
}

// Each kernel this processor can run, for every alpha a run can have, with
// every channel meeting every (destination byte, colour contribution) pair
// and the alpha every destination alpha.
TEST(SrcOverRun, EveryKernelMatchesTheTablesOnTheWholeDomain) {
    using Kernel = void (*)(std::uint8_t*, unsigned, unsigned, const std::uint8_t*) noexcept;
    std::vector<std::pair<const char*, Kernel>> kernels{{"sse2", srcover::runSse2}, {"dispatched", srcOverRun}};
    if (srcover::hasAvx2()) kernels.push_back({"avx2", srcover::runAvx2});
    std::vector<std::uint8_t> px(4 * 256 + 4 * 7);
    for (unsigned alpha = 1; alpha < 255; ++alpha) {
        for (unsigned add = 0; add < 256; ++add) {
            // The contribution of a colour is at most alpha for valid data, but
            // premultiplied image data may bring any byte: saturation is tested.
            const std::uint8_t adds[3] = {std::uint8_t(add), std::uint8_t(255 - add), std::uint8_t(add * 7)};
            for (unsigned i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i / 4 + (i % 4) * 85);
            std::vector<std::uint8_t> expected = px;
            srcover::runScalar(expected.data(), unsigned(px.size() / 4), alpha, adds);
            for (const auto& [name, run] : kernels) {
                std::vector<std::uint8_t> got = px;
                run(got.data(), unsigned(px.size() / 4), alpha, adds);
                ASSERT_EQ(got, expected) << name << " alpha " << alpha << " add " << add;
            }
        }
    }
}

// The rows of a rectangle in one call: the bytes of the run kernel row by row,
// for every run length up to a few vector widths (all masked tails), rows
// stored upwards (negative stride) and downwards, and the pixels beside each
// run and between the rows left untouched.
TEST(SrcOverRun, RowsInOneCallMatchTheRunRowByRow) {
    using Rows = void (*)(std::uint8_t*, std::ptrdiff_t, unsigned, unsigned, unsigned, const std::uint8_t*) noexcept;
    std::vector<std::pair<const char*, Rows>> kernels{{"dispatched", srcOverRows}};
    if (srcover::hasAvx2()) kernels.push_back({"avx2", srcover::rowsAvx2});
    constexpr unsigned kWidth = 40, kRows = 5;
    constexpr std::ptrdiff_t kStride = 4 * kWidth;
    std::vector<std::uint8_t> px(std::size_t(kStride) * kRows);
    for (unsigned i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i * 37 + (i >> 8));
    for (unsigned alpha : {1u, 2u, 77u, 128u, 200u, 254u}) {
        const std::uint8_t adds[3] = {std::uint8_t(alpha / 3), std::uint8_t(255 - alpha), std::uint8_t(alpha * 5)};
        for (unsigned len = 0; len <= kWidth - 3; ++len)
            for (unsigned rows = 1; rows <= kRows; ++rows)
                for (bool upwards : {false, true}) {
                    const std::ptrdiff_t stride = upwards ? -kStride : kStride;
                    const std::size_t first = std::size_t(upwards ? kStride * (kRows - 1) : 0) + 4 * 3;
                    std::vector<std::uint8_t> expected = px;
                    for (unsigned r = 0; r < rows; ++r) srcover::runScalar(&expected[first + r * stride], len, alpha, adds);
                    for (const auto& [name, run] : kernels) {
                        std::vector<std::uint8_t> got = px;
                        run(&got[first], stride, rows, len, alpha, adds);
                        ASSERT_EQ(got, expected) << name << " alpha " << alpha << " len " << len << " rows " << rows
                                                 << (upwards ? " upwards" : " downwards");
                    }
                }
    }
}

// Every run length up to a few vector widths, from every start within a
// vector: the bytes of the table form, the pixels on either side untouched
// (short runs are one masked step, longer ones end in an overlapping step).
TEST(SrcOverRun, EveryLengthAndStartTouchesOnlyItsRun) {
    using Kernel = void (*)(std::uint8_t*, unsigned, unsigned, const std::uint8_t*) noexcept;
    std::vector<std::pair<const char*, Kernel>> kernels{{"sse2", srcover::runSse2}, {"dispatched", srcOverRun}};
    if (srcover::hasAvx2()) kernels.push_back({"avx2", srcover::runAvx2});
    const std::uint8_t adds[3] = {17, 140, 3};
    constexpr unsigned kPixels = 64;
    for (unsigned alpha : {1u, 77u, 128u, 254u}) {
        for (unsigned start = 0; start < 8; ++start) {
            for (unsigned len = 0; start + len <= kPixels - 4; ++len) {
                std::vector<std::uint8_t> px(4 * kPixels);
                for (unsigned i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i * 37 + 11);
                std::vector<std::uint8_t> expected = px;
                srcover::runScalar(&expected[4 * start], len, alpha, adds);
                for (const auto& [name, run] : kernels) {
                    std::vector<std::uint8_t> got = px;
                    run(&got[4 * start], len, alpha, adds);
                    ASSERT_EQ(got, expected) << name << " alpha " << alpha << " start " << start << " len " << len;
                }
            }
        }
    }
}
