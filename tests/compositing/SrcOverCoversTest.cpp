// Src-over of one colour with a coverage per pixel: every kernel (and the
// pixel format's span call that picks one) gives the bytes of blending pixel
// by pixel through mulTable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "wyr/core/CpuFeatures.h"
#include "wyr/core/DataBuffer.h"
#include "wyr/core/LookupTables.h"
#include "wyr/compositing/BlendPixelFormat.h"
#include "wyr/compositing/SrcOverCovers.h"

using namespace wyr;

namespace {

using Kernel = void (*)(std::uint8_t*, unsigned, const agg::rgba8&, const std::uint8_t*, bool) noexcept;

struct NamedKernel {
    const char* name;
    Kernel run;
};

// Every kernel this processor can run, and the dispatching call.
std::vector<NamedKernel> kernels() {
    std::vector<NamedKernel> k{{"scalar", srcovercovers::scalar}, {"sse2", srcovercovers::sse2},
                               {"dispatched", srcOverCovers}};
    if (cpuHasAvx2()) k.push_back({"avx2", srcovercovers::avx2});
    return k;
}

// Src-over pixel by pixel through mulTable, as the pixel format blended edge
// pixels before the kernels.
void reference(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers, bool premultiplied) {
    for (unsigned i = 0; i < len; ++i, p += 4) {
        const unsigned k = covers[i];
        const unsigned alpha = mulTable[c.a][k];
        if (alpha == 0) continue;
        if (alpha == 255) {
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
            continue;
        }
        const std::uint8_t* keep = mulTable[255 - alpha];
        const std::uint8_t* add = mulTable[premultiplied ? k : alpha];
        p[0] = std::uint8_t(std::min(255u, unsigned(keep[p[0]]) + add[c.b]));
        p[1] = std::uint8_t(std::min(255u, unsigned(keep[p[1]]) + add[c.g]));
        p[2] = std::uint8_t(std::min(255u, unsigned(keep[p[2]]) + add[c.r]));
        p[3] = std::uint8_t(p[3] + alpha - mulTable[alpha][p[3]]);
    }
}

// Destinations and coverages over which every (coverage, destination byte)
// pair meets in every channel: 65,536 pixels, pixel i at coverage i & 255, its
// blue, green and red bytes i >> 8 in three different orders, its alpha every
// value too. With runs, each coverage is held for 11 pixels instead (2,816
// pixels), so that groups of one coverage fall on every alignment.
void domain(std::vector<std::uint8_t>& dst, std::vector<std::uint8_t>& covers, bool runs) {
    const unsigned n = runs ? 256 * 11 : 65536;
    dst.resize(4 * n);
    covers.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned hi = runs ? i * 97 : i >> 8;
        dst[4 * i + 0] = std::uint8_t(hi);
        dst[4 * i + 1] = std::uint8_t(255 - hi);
        dst[4 * i + 2] = std::uint8_t(hi * 7 + 3);
        dst[4 * i + 3] = std::uint8_t(hi * 13 + i);
        covers[i] = runs ? std::uint8_t(i / 11) : std::uint8_t(i);
    }
}

// A colour at alpha a: channels spread over the byte range as a goes, and for
// premultiplied colours on odd alphas ones above their alpha (unchecked data
// must still blend exactly as the tables do).
agg::rgba8 colourAt(unsigned a, bool valid) {
    const auto at = [](unsigned v) { return std::uint8_t(v); };
    if (valid) return agg::rgba8(at(a * 3 / 4), at(a), at(a / 3), at(a));
    return agg::rgba8(at(a * 37 + 11), at(a * 101 + 200), at(255 - a), at(a));
}

}  // namespace

// Every colour alpha x every coverage x every destination byte in every
// channel, straight and premultiplied, coverages changing per pixel and held
// in runs.
TEST(SrcOverCovers, EveryAlphaCoverageAndDestinationMatchesTheTables) {
    std::vector<NamedKernel> all = kernels();
    all.erase(std::remove_if(all.begin(), all.end(), [](const NamedKernel& k) { return k.run == srcOverCovers; }),
              all.end());
    std::vector<std::uint8_t> dst, covers, expected, got;
    for (bool runs : {false, true}) {
        domain(dst, covers, runs);
        const unsigned n = unsigned(covers.size());
        for (bool premultiplied : {false, true}) {
            for (unsigned a = 0; a < 256; ++a) {
                for (bool valid : {false, true}) {
                    // The large domain takes one colour per alpha: both kinds alternate.
                    if (!runs && valid != (premultiplied ? (a & 1) == 0 : (a & 1) == 1)) continue;
                    const agg::rgba8 c = colourAt(a, valid);
                    expected = dst;
                    reference(expected.data(), n, c, covers.data(), premultiplied);
                    for (const NamedKernel& k : all) {
                        got = dst;
                        k.run(got.data(), n, c, covers.data(), premultiplied);
                        ASSERT_EQ(got, expected) << k.name << " alpha " << a << (premultiplied ? " premultiplied" : "")
                                                 << (runs ? " runs" : "") << " colour " << int(c.r) << "," << int(c.g)
                                                 << "," << int(c.b);
                    }
                }
            }
        }
    }
}

// Spans of every length up to a few vector widths, at every start: the vector
// loops and their tails stop exactly at the span's end and touch nothing
// beyond it.
TEST(SrcOverCovers, EveryLengthAndStartTouchesOnlyItsSpan) {
    std::mt19937 rng(5);
    const agg::rgba8 colours[] = {agg::rgba8(200, 30, 90, 160), agg::rgba8(10, 250, 128, 255),
                                  agg::rgba8(255, 255, 0, 1)};
    for (const agg::rgba8& c : colours) {
        for (bool premultiplied : {false, true}) {
            for (unsigned start = 0; start < 8; ++start) {
                for (unsigned len = 0; len <= 40; ++len) {
                    std::vector<std::uint8_t> dst(4 * 64), covers(64);
                    for (std::uint8_t& b : dst) b = std::uint8_t(rng());
                    // Coverages in short runs of random values, with full and empty runs.
                    for (unsigned i = 0; i < 64;) {
                        const unsigned n = 1 + rng() % 9, kind = rng() % 4;
                        const std::uint8_t v = kind == 0 ? 0 : kind == 1 ? 255 : std::uint8_t(rng());
                        for (unsigned j = 0; j < n && i < 64; ++j) covers[i++] = v;
                    }
                    std::vector<std::uint8_t> expected = dst;
                    reference(expected.data() + 4 * start, len, c, covers.data() + start, premultiplied);
                    for (const NamedKernel& k : kernels()) {
                        std::vector<std::uint8_t> got = dst;
                        k.run(got.data() + 4 * start, len, c, covers.data() + start, premultiplied);
                        ASSERT_EQ(got, expected) << k.name << " start " << start << " length " << len;
                    }
                }
            }
        }
    }
}

// The pixel format's src-over span with a coverage per pixel (what the solid
// anti-aliased renderer calls): the same bytes as the table blend, whatever
// the span length, for straight and premultiplied sources.
TEST(SrcOverCovers, PixelFormatSpansMatchTheTables) {
    std::mt19937 rng(11);
    const unsigned width = 96;
    for (bool premultiplied : {false, true}) {
        for (unsigned len : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 90u}) {
            DataBuffer buffer(width, 1);
            std::uint8_t* row = buffer.renderingBuffer().row_ptr(0);
            ASSERT_NE(row, nullptr);
            for (unsigned i = 0; i < 4 * width; ++i) row[i] = std::uint8_t(rng());
            std::vector<std::uint8_t> covers(len);
            for (std::uint8_t& k : covers) k = rng() % 3 == 0 ? 255 : std::uint8_t(rng());
            const agg::rgba8 c{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 0xB0};
            std::vector<std::uint8_t> expected(row, row + 4 * width);
            reference(expected.data() + 12, len, c, covers.data(), premultiplied);
            BlendPixelFormat pixels(buffer.renderingBuffer(), COMP_OP_SRC_OVER, premultiplied);
            pixels.blend_solid_hspan(3, 0, len, c, covers.data());
            ASSERT_EQ(std::vector<std::uint8_t>(row, row + 4 * width), expected) << "length " << len;
        }
    }
}

// The one-pixel form gives the table bytes for every colour alpha, coverage
// and destination alpha, straight and premultiplied.
TEST(SrcOverCovers, OnePixelMatchesTheTables) {
    std::mt19937 rng(7);
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned cover = 0; cover < 256; ++cover) {
            for (int trial = 0; trial < 4; ++trial) {
                const std::uint32_t bits = std::uint32_t(rng());
                const bool premultiplied = trial & 1;
                agg::rgba8 c(agg::int8u(bits), agg::int8u(bits >> 8), agg::int8u(bits >> 16), agg::int8u(a));
                std::uint8_t got[4] = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()),
                                       std::uint8_t(rng())};
                std::uint8_t expected[4];
                std::memcpy(expected, got, 4);
                const std::uint8_t k = std::uint8_t(cover);
                srcovercovers::scalar(expected, 1, c, &k, premultiplied);
                srcOverCoverPixel(got, c, cover, premultiplied);
                ASSERT_EQ(std::memcmp(got, expected, 4), 0) << "alpha " << a << " cover " << cover;
            }
        }
    }
}
