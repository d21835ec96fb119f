// The constant-source run loops in both of their forms (SSE2, and AVX2 where
// the processor has it) give exactly the bytes of the rules' per-pixel
// functions: every target alpha against every target byte, every run length
// and start around the vector widths, and nothing outside the run touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"
#include "wyr/compositing/CompOpTable.h"
#include "wyr/compositing/ConstantSourceKernels.h"
#include "wyr/compositing/ConstantSourceSpans.h"

namespace wyrtest {
namespace {

using namespace wyr;

// The rules with a constant-source loop.
const int kRules[] = {COMP_OP_CLEAR,    COMP_OP_SRC,      COMP_OP_DST_OVER, COMP_OP_SRC_IN,   COMP_OP_DST_IN,
                      COMP_OP_SRC_OUT,  COMP_OP_DST_OUT,  COMP_OP_SRC_ATOP, COMP_OP_DST_ATOP, COMP_OP_XOR,
                      COMP_OP_PLUS,     COMP_OP_MULTIPLY, COMP_OP_SCREEN};

// Premultiplied sources, and some above their alpha (premultiplied images
// may hold anything).
const PremultipliedColor kSources[] = {{200, 40, 90, 230}, {0, 0, 0, 0},     {255, 255, 255, 255},
                                       {10, 120, 64, 128}, {1, 0, 1, 1},     {250, 3, 99, 120},
                                       {9, 9, 9, 0},       {255, 255, 255, 1}, {0, 0, 0, 255}};
const unsigned kCovers[] = {0, 1, 127, 128, 200, 254, 255};

// The loop forms this processor has: false SSE2, true AVX2.
std::vector<bool> forms() {
    std::vector<bool> f{false};
    if (cpuHasAvx2()) f.push_back(true);
    return f;
}

struct FormScope {
    explicit FormScope(bool avx2) { constantspans::allowAvx2(avx2); }
    ~FormScope() { constantspans::allowAvx2(true); }
};

std::string what(int op, const PremultipliedColor& s, unsigned cover, bool avx2) {
    return "op " + std::to_string(op) + " source " + std::to_string(s.r) + "," + std::to_string(s.g) + "," +
           std::to_string(s.b) + "," + std::to_string(s.a) + " cover " + std::to_string(cover) +
           (avx2 ? " AVX2" : " SSE2");
}

TEST(ConstantSourceSpans, WideQuotientIsRoundedDivisionOverItsWholeDomain) {
    // Sums of two byte products: up to 2 * 255 * 255.
    for (unsigned x = 0; x <= 2u * 255u * 255u; ++x) ASSERT_EQ(constantspans::div255Wide(x), (x + 127) / 255) << x;
}

TEST(ConstantSourceSpans, FormsInUseFollowTheProcessor) {
    {
        FormScope scope(false);
        EXPECT_FALSE(constantspans::usingAvx2());
    }
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
    EXPECT_EQ(constantspans::usingAvx2(), cpuHasAvx2());
#else
    EXPECT_FALSE(constantspans::usingAvx2());
#endif
}

// Pixel i: alpha i >> 8, blue i & 255, green and red other functions of i,
// so every (byte, alpha) pair appears in blue, valid premultiplied or not.
TEST(ConstantSourceSpans, EveryTargetAlphaAndByteMatchesThePerPixelRule) {
    constexpr unsigned kCount = 65536;
    std::vector<std::uint8_t> base(4 * kCount);
    for (unsigned i = 0; i < kCount; ++i) {
        base[4 * i] = std::uint8_t(i);
        base[4 * i + 1] = std::uint8_t(255 - (i & 255));
        base[4 * i + 2] = std::uint8_t(i * 7 + (i >> 8));
        base[4 * i + 3] = std::uint8_t(i >> 8);
    }
    for (bool avx2 : forms()) {
        FormScope scope(avx2);
        for (int op : kRules)
            for (const PremultipliedColor& s : kSources)
                for (unsigned cover : {0u, 140u, 255u}) {
                    std::vector<std::uint8_t> span = base, one = base;
                    compOpSpanTable[op].solid(span.data(), kCount, s, nullptr, std::uint8_t(cover));
                    for (unsigned i = 0; i < kCount; ++i)
                        compOpTable[op](&one[4 * i], s.r, s.g, s.b, s.a, std::uint8_t(cover));
                    ASSERT_EQ(span, one) << what(op, s, cover, avx2);
                }
    }
}

// Lengths 0-41 from starts 0-8 pixels into a buffer: every tail of 4 and 8
// and every lane position; the pixels before and after the run keep their
// bytes.
TEST(ConstantSourceSpans, EveryLengthAndStartMatchesAndStaysInsideTheRun) {
    constexpr unsigned kPixels = 64;
    std::vector<std::uint8_t> base(4 * kPixels);
    std::uint32_t seed = 7;
    for (unsigned i = 0; i < kPixels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const unsigned a = i % 6 == 0 ? 0 : (i % 5 == 0 ? 255 : seed >> 24);
        for (int k = 0; k < 3; ++k) base[4 * i + k] = std::uint8_t(((seed >> (8 * k)) & 0xFF) * a / 255);
        base[4 * i + 3] = std::uint8_t(a);
    }
    base[4 * 13 + 0] = 255, base[4 * 13 + 3] = 7;  // a colour above its alpha
    std::vector<std::uint8_t> span, one;
    for (bool avx2 : forms()) {
        FormScope scope(avx2);
        for (int op : kRules)
            for (const PremultipliedColor& s : kSources)
                for (unsigned cover : kCovers)
                    for (unsigned start = 0; start <= 8; ++start)
                        for (unsigned len = 0; len <= 41; ++len) {
                            span = base, one = base;
                            compOpSpanTable[op].solid(&span[4 * start], len, s, nullptr, std::uint8_t(cover));
                            for (unsigned i = start; i < start + len; ++i)
                                compOpTable[op](&one[4 * i], s.r, s.g, s.b, s.a, std::uint8_t(cover));
                            ASSERT_EQ(span, one) << what(op, s, cover, avx2) << " start " << start << " length "
                                                 << len;
                        }
    }
}

// A colour per pixel (images drawn with a rule): every rule's colour span,
// in both loop forms, straight and premultiplied, with coverages in runs of
// full coverage broken by partial ones at every position, and one coverage
// for the whole span, over every length and start around the vector width.
TEST(ConstantSourceSpans, ColourSpansMatchThePerPixelRuleAtAnyCoverage) {
    constexpr unsigned kPixels = 72;
    std::vector<std::uint8_t> base(4 * kPixels);
    std::vector<agg::rgba8> colours(kPixels);
    std::uint32_t seed = 3;
    for (unsigned i = 0; i < kPixels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const unsigned a = i % 7 == 0 ? 0 : (i % 3 == 0 ? 255 : seed >> 24);
        for (int k = 0; k < 3; ++k) base[4 * i + k] = std::uint8_t(((seed >> (8 * k)) & 0xFF) * a / 255);
        base[4 * i + 3] = std::uint8_t(a);
        seed = seed * 1664525u + 1013904223u;
        colours[i] = agg::rgba8(std::uint8_t(seed), std::uint8_t(seed >> 8), std::uint8_t(seed >> 16),
                                std::uint8_t(i % 5 == 0 ? 255 : (i % 11 == 0 ? 0 : seed >> 24)));
    }
    // Targets with colour above their alpha (the 32-bit forms of xor and
    // dst-atop), one in each half of the buffer.
    base[4 * 13 + 1] = 250, base[4 * 13 + 3] = 9;
    base[4 * 46 + 0] = 255, base[4 * 46 + 2] = 200, base[4 * 46 + 3] = 0;
    std::vector<std::uint8_t> covers(kPixels, 255);
    for (unsigned i = 0; i < kPixels; ++i)
        if (i % 9 == 4 || i % 13 == 0) covers[i] = std::uint8_t(i * 29);
    std::vector<std::uint8_t> span, one;
    for (bool avx2 : forms()) {
        FormScope scope(avx2);
        for (int op = 0; op < COMP_OP_COUNT; ++op)
            for (int premultiplied = 0; premultiplied < 2; ++premultiplied)
                for (int single : {-1, 0, 140, 255})  // -1: the coverage array
                    for (unsigned start = 0; start <= 4; ++start)
                        for (unsigned len = 0; start + len <= kPixels; len += (len < 12 ? 1 : 7)) {
                            span = base, one = base;
                            const std::uint8_t* cov = single < 0 ? covers.data() + start : nullptr;
                            const std::uint8_t k = std::uint8_t(single < 0 ? 0 : single);
                            compOpSpanTable[op].colors(&span[4 * start], len, colours.data() + start,
                                                       premultiplied != 0, cov, k);
                            for (unsigned i = start; i < start + len; ++i) {
                                const agg::rgba8& c = colours[i];
                                const std::uint8_t* m = mulTable[premultiplied ? 255 : c.a];
                                compOpTable[op](&one[4 * i], m[c.r], m[c.g], m[c.b], c.a,
                                                single < 0 ? covers[i] : k);
                            }
                            ASSERT_EQ(span, one) << "op " << op << " premultiplied " << premultiplied << " cover "
                                                 << single << " start " << start << " length " << len
                                                 << (avx2 ? " AVX2" : " SSE2");
                        }
    }
}

// A row of source pixels under a rule (1:1 images): every row loop, in both
// forms, premultiplied (colours above alpha among them) and straight, at
// several opacities, over every source alpha against every target alpha
// (and runs of clear and of opaque sources),
// equals the span path's steps: the generator's colour (clamped to alpha,
// faded), then the rule's per-pixel function at full coverage.
TEST(ConstantSourceSpans, PixelRowLoopsMatchThePerPixelRuleForEverySourceForm) {
    const int rules[] = {COMP_OP_SRC,      COMP_OP_DST_OVER, COMP_OP_SRC_IN,   COMP_OP_DST_IN,
                         COMP_OP_SRC_OUT,  COMP_OP_DST_OUT,  COMP_OP_SRC_ATOP, COMP_OP_DST_ATOP,
                         COMP_OP_XOR,      COMP_OP_PLUS,     COMP_OP_SRC_OVER};
    // Every source alpha, then runs of clear and of opaque sources (steps
    // some rules leave alone), then a tail.
    constexpr unsigned kPixels = 256 + 16 + 16 + 7;
    std::vector<std::uint8_t> source(4 * kPixels), target(4 * kPixels), span, one;
    for (bool avx2 : forms()) {
        FormScope scope(avx2);
        for (int premultiplied = 0; premultiplied < 2; ++premultiplied)
            for (unsigned opacity : {255u, 254u, 128u, 1u, 0u}) {
                const bool faded = opacity != 255;
                for (int op : rules) {
                    const constantspans::PixelRowLoop loop =
                        constantspans::pixelRowLoop(CompOp(op), premultiplied != 0, faded);
                    ASSERT_NE(loop, nullptr) << op;
                    for (unsigned da = 0; da < 256; ++da) {
                        std::uint32_t seed = da * 7919u + unsigned(op) + 1;
                        for (unsigned i = 0; i < kPixels; ++i) {
                            seed = seed * 1664525u + 1013904223u;
                            for (int k = 0; k < 3; ++k) source[4 * i + k] = std::uint8_t(seed >> (8 * k));
                            source[4 * i + 3] = std::uint8_t(i < 256 ? i : (i < 272 ? 0 : 255));
                            if (i >= 256 && i < 272 && i % 5 != 0) source[4 * i] = source[4 * i + 1] = source[4 * i + 2] = 0;
                            seed = seed * 1664525u + 1013904223u;
                            for (int k = 0; k < 3; ++k) target[4 * i + k] = mulTable[da][(seed >> (8 * k)) & 0xFF];
                            target[4 * i + 3] = std::uint8_t(da);
                        }
                        if (da == 9) target[4 * 40 + 1] = 250;  // a target colour above its alpha
                        span = target, one = target;
                        loop(span.data(), source.data(), kPixels, opacity);
                        for (unsigned i = 0; i < kPixels; ++i) {
                            const std::uint8_t* p = &source[4 * i];
                            unsigned b = p[0], g = p[1], r = p[2], a = p[3];
                            if (premultiplied) b = std::min(b, a), g = std::min(g, a), r = std::min(r, a);
                            if (faded && a != 0) {
                                a = mulTable[opacity][a];
                                if (premultiplied) {
                                    const std::uint8_t* m = mulTable[a == 0 ? 0 : opacity];
                                    b = m[b], g = m[g], r = m[r];
                                }
                            }
                            const std::uint8_t* m = mulTable[premultiplied ? 255 : a];
                            compOpTable[op](&one[4 * i], m[r], m[g], m[b], std::uint8_t(a), 255);
                        }
                        ASSERT_EQ(span, one) << "op " << op << " premultiplied " << premultiplied << " opacity "
                                             << opacity << " target alpha " << da << (avx2 ? " AVX2" : " SSE2");
                    }
                }
            }
    }
}

TEST(ConstantSourceSpans, PixelRowLoopsStayInsideTheirRow) {
    // Every length and start around the vector widths: bytes past either end
    // of the run, in the target and beyond the source, are never touched.
    constexpr unsigned kPixels = 48;
    std::vector<std::uint8_t> source(4 * kPixels), base(4 * kPixels);
    for (unsigned i = 0; i < 4 * kPixels; ++i) source[i] = std::uint8_t(i * 37 + 11), base[i] = std::uint8_t(i * 53);
    for (bool avx2 : forms()) {
        FormScope scope(avx2);
        for (int op : {COMP_OP_SRC, COMP_OP_XOR, COMP_OP_PLUS, COMP_OP_SRC_OVER})
            for (unsigned start = 0; start <= 8; ++start)
                for (unsigned len = 0; start + len + 8 <= kPixels; ++len) {
                    std::vector<std::uint8_t> span = base;
                    // The source ends where the run does.
                    std::vector<std::uint8_t> row(source.begin(), source.begin() + 4 * len);
                    constantspans::pixelRowLoop(CompOp(op), true, true)(&span[4 * start], row.data(), len, 200);
                    for (unsigned i = 0; i < 4 * kPixels; ++i) {
                        if (i >= 4 * start && i < 4 * (start + len)) continue;
                        ASSERT_EQ(span[i], base[i]) << "op " << op << " start " << start << " length " << len;
                    }
                }
    }
}

}  // namespace
}  // namespace wyrtest
