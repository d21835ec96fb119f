// Every operation's span loops give each pixel exactly what its blend
// function gives it alone: one source colour with a coverage per pixel or one
// for all, and a colour per pixel, straight or premultiplied.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wyr/core/LookupTables.h"
#include "wyr/compositing/CompOpTable.h"

namespace wyrtest {
namespace {

using namespace wyr;

constexpr unsigned kLen = 61;

std::vector<std::uint8_t> targets() {
    std::vector<std::uint8_t> t(kLen * 4);
    std::uint32_t seed = 99;
    for (unsigned i = 0; i < kLen; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const unsigned a = i % 7 == 0 ? 0 : (i % 5 == 0 ? 255 : seed >> 24);
        for (int k = 0; k < 3; ++k) t[4 * i + k] = std::uint8_t(((seed >> (8 * k)) & 0xFF) * a / 255);
        t[4 * i + 3] = std::uint8_t(a);
    }
    return t;
}

std::vector<std::uint8_t> covers() {
    std::vector<std::uint8_t> c(kLen);
    for (unsigned i = 0; i < kLen; ++i) c[i] = std::uint8_t(i % 4 == 0 ? 255 : (i % 9 == 0 ? 0 : i * 37));
    return c;
}

TEST(CompOpSpans, SpanLoopsMatchTheBlendFunctionPixelByPixel) {
    const PremultipliedColor sources[] = {{200, 40, 90, 230}, {0, 0, 0, 0}, {255, 255, 255, 255}, {10, 120, 64, 128}};
    const std::vector<std::uint8_t> cov = covers();
    for (int op = 0; op < COMP_OP_COUNT; ++op) {
        for (const PremultipliedColor& s : sources) {
            for (int withCovers = 0; withCovers < 2; ++withCovers) {
                std::vector<std::uint8_t> span = targets(), one = targets();
                const std::uint8_t single = 140;
                compOpSpanTable[op].solid(span.data(), kLen, s, withCovers ? cov.data() : nullptr, single);
                for (unsigned i = 0; i < kLen; ++i)
                    compOpTable[op](&one[4 * i], s.r, s.g, s.b, s.a, withCovers ? cov[i] : single);
                ASSERT_EQ(span, one) << "op " << op << " source alpha " << int(s.a) << " covers " << withCovers;
            }
        }
        // A colour per pixel.
        std::vector<agg::rgba8> colours(kLen);
        for (unsigned i = 0; i < kLen; ++i)
            colours[i] = agg::rgba8(std::uint8_t(i * 41), std::uint8_t(255 - i * 3), std::uint8_t(i * 7),
                                    std::uint8_t(i % 6 == 0 ? 255 : i * 13));
        for (int premultiplied = 0; premultiplied < 2; ++premultiplied) {
            std::vector<std::uint8_t> span = targets(), one = targets();
            compOpSpanTable[op].colors(span.data(), kLen, colours.data(), premultiplied != 0, cov.data(), 0);
            for (unsigned i = 0; i < kLen; ++i) {
                const agg::rgba8& c = colours[i];
                const std::uint8_t* m = mulTable[premultiplied ? 255 : c.a];
                compOpTable[op](&one[4 * i], m[c.r], m[c.g], m[c.b], c.a, cov[i]);
            }
            ASSERT_EQ(span, one) << "op " << op << " colour per pixel, premultiplied " << premultiplied;
        }
    }
}

// Runs at one coverage take vector loops for some rules: every coverage
// class (none, partial, full), lengths around the vector width, and pixels
// that are not valid premultiplied colours give the blend function's bytes.
TEST(CompOpSpans, RunsAtOneCoverageMatchTheBlendFunctionForAnyLengthAndPixel) {
    const PremultipliedColor sources[] = {{200, 40, 90, 230}, {0, 0, 0, 0},   {255, 255, 255, 255},
                                          {10, 120, 64, 128}, {250, 3, 99, 120}, {9, 9, 9, 0}};
    const unsigned lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 61};
    const std::uint8_t singles[] = {0, 1, 127, 140, 254, 255};
    std::vector<std::uint8_t> base = targets();
    // Colours above their alpha, and colour under no alpha.
    const std::uint8_t odd[][4] = {{200, 10, 255, 100}, {255, 255, 255, 0}, {7, 0, 128, 1}};
    for (unsigned i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) base[4 * (3 + 11 * i) + k] = odd[i][k];
    for (int op = 0; op < COMP_OP_COUNT; ++op)
        for (const PremultipliedColor& s : sources)
            for (std::uint8_t single : singles)
                for (unsigned len : lengths) {
                    std::vector<std::uint8_t> span = base, one = base;
                    compOpSpanTable[op].solid(span.data(), len, s, nullptr, single);
                    for (unsigned i = 0; i < len; ++i) compOpTable[op](&one[4 * i], s.r, s.g, s.b, s.a, single);
                    ASSERT_EQ(span, one) << "op " << op << " source alpha " << int(s.a) << " cover " << int(single)
                                         << " length " << len;
                }
}

}  // namespace
}  // namespace wyrtest
