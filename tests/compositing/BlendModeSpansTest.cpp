// The blend modes' loops for runs of one source colour at one coverage, and
// for a colour per pixel, give exactly the bytes of the mode's per-pixel
// function: over every target (each colour byte under each alpha byte,
// colours above their alpha too; a sixteenth of them at the coverages other
// than full and half), sources across the branches of each mode
// (every colour byte under every alpha byte for a colour per pixel), every
// coverage class, and every run length and start around the vector width,
// without touching a pixel outside the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wyr/core/LookupTables.h"
#include "wyr/compositing/BlendModeSpans.h"
#include "wyr/compositing/CompOpTable.h"

namespace wyrtest {
namespace {

using namespace wyr;

const CompOp kModes[] = {COMP_OP_OVERLAY,    COMP_OP_DARKEN,     COMP_OP_LIGHTEN,   COMP_OP_COLOR_DODGE,
                         COMP_OP_COLOR_BURN, COMP_OP_HARD_LIGHT, COMP_OP_SOFT_LIGHT, COMP_OP_DIFFERENCE,
                         COMP_OP_EXCLUSION,  COMP_OP_MULTIPLY,   COMP_OP_SCREEN};

// Below, at and above the middle of the alpha (overlay, hard light and soft
// light branch there), colour equal to alpha (dodge), zero colour (burn),
// colours above their alpha, no alpha, opaque.
const PremultipliedColor kSources[] = {
    {200, 40, 90, 230}, {0, 0, 0, 0},     {255, 255, 255, 255}, {10, 120, 64, 128}, {250, 3, 99, 120},
    {9, 9, 9, 0},       {0, 255, 128, 255}, {64, 65, 63, 128},  {1, 0, 2, 3},       {128, 127, 129, 255},
    {30, 60, 90, 90},   {0, 0, 0, 255},
};
const unsigned kCovers[] = {0, 1, 127, 128, 200, 254, 255};

// Every (colour, alpha) byte pair in each channel: pixel i has alpha i / 256
// and colours i % 256, its reverse and a third mix, so every channel meets
// every colour under every alpha.
std::vector<std::uint8_t> everyTarget() {
    std::vector<std::uint8_t> t(65536 * 4);
    for (unsigned i = 0; i < 65536; ++i) {
        const unsigned c = i & 255;
        t[4 * i + 0] = std::uint8_t(c);
        t[4 * i + 1] = std::uint8_t(255 - c);
        t[4 * i + 2] = std::uint8_t(c * 97 + 13);
        t[4 * i + 3] = std::uint8_t(i >> 8);
    }
    return t;
}

void perPixel(CompOp op, std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) {
    for (unsigned i = 0; i < len; ++i) compOpTable[op](p + 4 * i, s.r, s.g, s.b, s.a, std::uint8_t(cover));
}

TEST(BlendModeSpans, RunsGiveThePerPixelBytesForEveryTarget) {
    // Every target at full and half coverage; every 16th (still every alpha
    // and every colour) at the others.
    const std::vector<std::uint8_t> all = everyTarget();
    std::vector<std::uint8_t> sparse(4096 * 4);
    for (unsigned i = 0; i < 4096; ++i)
        for (int k = 0; k < 4; ++k) sparse[4 * i + k] = all[4 * ((i * 16 + i / 256) % 65536) + k];
    for (CompOp op : kModes)
        for (const PremultipliedColor& s : kSources)
            for (unsigned cover : kCovers) {
                const std::vector<std::uint8_t>& base = cover == 255 || cover == 128 ? all : sparse;
                const unsigned n = unsigned(base.size() / 4);
                std::vector<std::uint8_t> run = base, one = base;
                compOpSpanTable[op].solid(run.data(), n, s, nullptr, std::uint8_t(cover));
                perPixel(op, one.data(), n, s, cover);
                if (run != one) {
                    for (unsigned i = 0; i < n * 4; ++i) {
                        if (run[i] == one[i]) continue;
                        ADD_FAILURE() << "op " << op << " source (" << int(s.r) << "," << int(s.g) << ","
                                      << int(s.b) << "," << int(s.a) << ") cover " << cover << " target ("
                                      << int(base[i / 4 * 4 + 2]) << "," << int(base[i / 4 * 4 + 1]) << ","
                                      << int(base[i / 4 * 4]) << "," << int(base[i / 4 * 4 + 3]) << ") byte "
                                      << i % 4 << ": " << int(run[i]) << " vs " << int(one[i]);
                        return;
                    }
                }
            }
}

TEST(BlendModeSpans, EveryLengthAndStartStaysInsideTheRun) {
    const std::vector<std::uint8_t> all = everyTarget();
    // 64 targets from across the table, then guard pixels around the run.
    std::vector<std::uint8_t> base(64 * 4);
    for (unsigned i = 0; i < 64; ++i)
        for (int k = 0; k < 4; ++k) base[4 * i + k] = all[4 * ((i * 1031) % 65536) + k];
    for (CompOp op : kModes)
        for (const PremultipliedColor& s : {kSources[0], kSources[3], kSources[4], kSources[9]})
            for (unsigned cover : {128u, 255u})
                for (unsigned start = 0; start < 8; ++start)
                    for (unsigned len = 0; len <= 37; ++len) {
                        std::vector<std::uint8_t> run = base, one = base;
                        compOpSpanTable[op].solid(run.data() + 4 * start, len, s, nullptr, std::uint8_t(cover));
                        perPixel(op, one.data() + 4 * start, len, s, cover);
                        ASSERT_EQ(run, one) << "op " << op << " cover " << cover << " start " << start << " length "
                                            << len;
                    }
}

// A colour per pixel: every (colour, alpha) pair of the source in each
// channel, each meeting a different target, straight and premultiplied,
// under one coverage for all or a coverage per pixel (full ones in groups
// at every alignment, broken by partial ones).
TEST(BlendModeSpans, ColourPerPixelGivesThePerPixelBytes) {
    const std::vector<std::uint8_t> all = everyTarget();
    std::vector<std::uint8_t> base(65536 * 4);
    for (unsigned i = 0; i < 65536; ++i)
        for (int k = 0; k < 4; ++k) base[4 * i + k] = all[4 * ((i * 40503u + 17) % 65536) + k];
    std::vector<agg::rgba8> colours(65536);
    for (unsigned i = 0; i < 65536; ++i) {
        const unsigned c = i & 255;
        colours[i] = agg::rgba8(std::uint8_t(c), std::uint8_t(c * 53 + 7), std::uint8_t(255 - c), std::uint8_t(i >> 8));
    }
    std::vector<std::uint8_t> covers(65536);
    for (unsigned i = 0; i < 65536; ++i) covers[i] = i % 13 == 5 ? std::uint8_t(i * 7) : (i % 29 == 0 ? 0 : 255);
    struct CoverCase {
        const std::uint8_t* covers;
        unsigned cover;
    };
    const CoverCase cases[] = {{nullptr, 255}, {nullptr, 128}, {covers.data(), 0}};
    for (CompOp op : kModes)
        for (int premultiplied = 0; premultiplied < 2; ++premultiplied)
            for (const CoverCase& k : cases) {
                std::vector<std::uint8_t> span = base, one = base;
                compOpSpanTable[op].colors(span.data(), 65536, colours.data(), premultiplied != 0, k.covers,
                                           std::uint8_t(k.cover));
                for (unsigned i = 0; i < 65536; ++i) {
                    const agg::rgba8& c = colours[i];
                    const std::uint8_t* m = mulTable[premultiplied ? 255 : c.a];
                    compOpTable[op](&one[4 * i], m[c.r], m[c.g], m[c.b], c.a,
                                    std::uint8_t(k.covers ? k.covers[i] : k.cover));
                }
                if (span == one) continue;
                for (unsigned i = 0; i < 65536 * 4; ++i) {
                    if (span[i] == one[i]) continue;
                    const agg::rgba8& c = colours[i / 4];
                    ADD_FAILURE() << "op " << op << " premultiplied " << premultiplied << " source (" << int(c.r)
                                  << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ") target ("
                                  << int(base[i / 4 * 4 + 2]) << "," << int(base[i / 4 * 4 + 1]) << ","
                                  << int(base[i / 4 * 4]) << "," << int(base[i / 4 * 4 + 3]) << ") byte " << i % 4
                                  << ": " << int(span[i]) << " vs " << int(one[i]);
                    break;
                }
            }
}

// Lengths and starts for a colour per pixel, with guard pixels around.
TEST(BlendModeSpans, ColourPerPixelStaysInsideTheSpan) {
    const std::vector<std::uint8_t> all = everyTarget();
    std::vector<std::uint8_t> base(64 * 4);
    for (unsigned i = 0; i < 64; ++i)
        for (int k = 0; k < 4; ++k) base[4 * i + k] = all[4 * ((i * 1031) % 65536) + k];
    std::vector<agg::rgba8> colours(64);
    for (unsigned i = 0; i < 64; ++i)
        colours[i] = agg::rgba8(std::uint8_t(i * 41), std::uint8_t(255 - i * 3), std::uint8_t(i * 7),
                                std::uint8_t(i % 6 == 0 ? 255 : i * 13));
    for (CompOp op : kModes)
        for (unsigned start = 0; start < 8; ++start)
            for (unsigned len = 0; len <= 37; ++len) {
                std::vector<std::uint8_t> span = base, one = base;
                compOpSpanTable[op].colors(span.data() + 4 * start, len, colours.data(), true, nullptr, 255);
                for (unsigned i = 0; i < len; ++i) {
                    const agg::rgba8& c = colours[i];
                    compOpTable[op](&one[4 * (start + i)], c.r, c.g, c.b, c.a, 255);
                }
                ASSERT_EQ(span, one) << "op " << op << " start " << start << " length " << len;
            }
}

// The scalar run loop of dodge, burn and soft light (the one a build
// without SSE2 takes) against the per-pixel functions.
TEST(BlendModeSpans, ScalarRunsOfDodgeBurnAndSoftLightGiveThePerPixelBytes) {
    const std::vector<std::uint8_t> all = everyTarget();
    struct Mode {
        CompOp op;
        bool (*run)(std::uint8_t*, unsigned, PremultipliedColor, unsigned) noexcept;
    };
    const Mode modes[] = {{COMP_OP_COLOR_DODGE, &blendspans::sourceOnClearRun<blendops::ColorDodge>},
                          {COMP_OP_COLOR_BURN, &blendspans::sourceOnClearRun<blendops::ColorBurn>},
                          {COMP_OP_SOFT_LIGHT, &blendspans::sourceOnClearRun<blendops::SoftLight>}};
    for (const Mode& m : modes)
        for (const PremultipliedColor& s : kSources)
            for (unsigned cover : {0u, 1u, 128u, 255u}) {
                std::vector<std::uint8_t> run = all, one = all;
                ASSERT_TRUE(m.run(run.data(), 65536, s, cover));
                perPixel(m.op, one.data(), 65536, s, cover);
                ASSERT_EQ(run, one) << "op " << m.op << " source alpha " << int(s.a) << " cover " << cover;
            }
}

}  // namespace
}  // namespace wyrtest
