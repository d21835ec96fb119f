// The compositing kernels (two- and three-operand encodings of the same
// vector code) against the per-pixel reference: every rule, and the weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imageops/RegionFixture.h"
#include "wyr/imageops/RuleCompose.h"
#include "wyr/imageops/WeightedCompose.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// Every (source alpha, destination alpha) pair twice: once with the source
// alpha changing from pixel to pixel (every group of four mixes alphas, each
// alpha in every lane position), once in runs of 256 (groups that are all
// opaque, all transparent or all one alpha). Colours are seeded, half of them
// premultiplied, half any byte (colour above alpha must saturate, not wrap).
struct Pairs {
    std::vector<std::uint32_t> src, dst;
    Pairs() {
        Lcg rng(2024);
        auto colour = [&](unsigned a) {
            const bool premultiplied = rng.next() & 0x100;
            const std::uint32_t v = rng.next();
            std::uint32_t out = a << 24;
            for (int k = 0; k < 3; ++k) {
                const unsigned c = (v >> (8 * k)) & 0xFF;
                out |= (premultiplied ? c % (a + 1) : c) << (8 * k);
            }
            return out;
        };
        for (int section = 0; section < 2; ++section)
            for (unsigned t = 0; t < 65536; ++t) {
                const unsigned sa = section ? t >> 8 : t & 255, da = section ? t & 255 : t >> 8;
                src.push_back(colour(sa));
                dst.push_back(colour(da));
            }
    }
};

}  // namespace

TEST(ComposeKernels, EveryKernelMatchesThePixelReferenceForEveryRule) {
    const Pairs pairs;
    // Rows of 1021 pixels (a tail of one after the groups of four), starting
    // one pixel into rows of 1024, so groups straddle no alignment.
    const int width = 1021, scan = 1024, x = 1;
    const int height = int((pairs.src.size() + width - 1) / width);
    std::vector<std::uint32_t> src(std::size_t(scan) * height), dst0(src.size());
    for (std::size_t i = 0; i < pairs.src.size(); ++i) {
        const std::size_t at = (i / width) * scan + x + i % width;
        src[at] = pairs.src[i];
        dst0[at] = pairs.dst[i];
    }
    using Kernel = void (*)(CompOp, const Region&, const Region&) noexcept;
    std::vector<std::pair<const char*, Kernel>> kernels{{"sse2", composeKernels::sse2}};
    if (composeKernels::hasAvx2()) kernels.emplace_back("avx2", composeKernels::avx2);
    const CompOp rules[] = {COMP_OP_SRC_OVER, COMP_OP_SRC_IN, COMP_OP_SRC_OUT, COMP_OP_SRC_ATOP, COMP_OP_XOR,
                            COMP_OP_MULTIPLY, COMP_OP_SCREEN, COMP_OP_DARKEN, COMP_OP_LIGHTEN, CompOp(1)};
    for (CompOp op : rules) {
        std::vector<std::uint32_t> expected = dst0;
        for (std::size_t i = 0; i < src.size(); ++i) expected[i] = composesByRule(op) ? composePixel(op, src[i], dst0[i]) : dst0[i];
        // Outside the region nothing changes.
        for (int j = 0; j < height; ++j) {
            expected[std::size_t(j) * scan] = dst0[std::size_t(j) * scan];
            for (int i = x + width; i < scan; ++i) expected[std::size_t(j) * scan + i] = dst0[std::size_t(j) * scan + i];
        }
        for (const auto& [name, kernel] : kernels) {
            std::vector<std::uint32_t> dst = dst0, from = src;
            const Region rs{x, 0, width, height, scan, height, from.data()}, rd{x, 0, width, height, scan, height, dst.data()};
            kernel(op, rs, rd);
            for (std::size_t i = 0; i < dst.size(); ++i)
                ASSERT_EQ(dst[i], expected[i]) << name << " rule " << int(op) << " at " << i << std::hex << " s " << src[i]
                                               << " d " << dst0[i];
            EXPECT_EQ(from, src) << name;
        }
    }
}

TEST(ComposeKernels, EveryWeightedKernelMatchesThePixelFormula) {
    const Pairs pairs;
    const int width = 1021, height = int((pairs.src.size() + width - 1) / width);
    std::vector<std::uint32_t> src(std::size_t(width) * height), dst0(src.size());
    std::copy(pairs.src.begin(), pairs.src.end(), src.begin());
    std::copy(pairs.dst.begin(), pairs.dst.end(), dst0.begin());
    const float sets[][4] = {{0, 1, 0, 0},    {0, .5f, .5f, 0},  {.2f, .5f, .3f, .01f}, {1, 1, 1, 1},
                             {0, 0, 0, -3},   {1, 0, 0, -.5f},   {.7f, .3f, .9f, .2f},  {1, 0, 1, -1}};
    for (const auto& k : sets) {
        const WeightedCompose wc(k);
        std::vector<std::uint32_t> expected(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) expected[i] = wc.pixel(src[i], dst0[i]);
        for (bool vex : {false, true}) {
            if (vex && !WeightedCompose::hasAvx2()) continue;
            std::vector<std::uint32_t> dst = dst0, from = src;
            const Region rs{0, 0, width, height, width, height, from.data()}, rd{0, 0, width, height, width, height, dst.data()};
            if (vex) wc.applyAvx2(rs, rd);
            else wc.applySse2(rs, rd);
            for (std::size_t i = 0; i < dst.size(); ++i)
                ASSERT_EQ(dst[i], expected[i]) << (vex ? "avx2" : "sse2") << " weights " << k[0] << ' ' << k[1] << ' '
                                               << k[2] << ' ' << k[3] << " at " << i;
        }
    }
}
