#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <random>
#include <vector>

#include "wyr/core/DataBuffer.h"
#include "wyr/core/LookupTables.h"
#include "wyr/compositing/BlendPixelFormat.h"
#include "wyr/compositing/SrcOverRun.h"

using namespace wyr;

namespace {

using Kernel = void (*)(std::uint8_t*, unsigned, const agg::rgba8*, const std::uint8_t*, unsigned, bool) noexcept;

struct NamedKernel {
    const char* name;
    Kernel run;
};

// Every kernel this processor can run.
std::vector<NamedKernel> kernels() {
    std::vector<NamedKernel> k{{"scalar", srcover::colorsScalar}, {"sse2", srcover::colorsSse2}};
    if (srcover::hasAvx2()) k.push_back({"avx2", srcover::colorsAvx2});
    return k;
}

// Src-over pixel by pixel through mulTable: what the span blend did before it
// was vectorised.
void reference(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers, unsigned cover,
               bool premultiplied) {
    for (unsigned i = 0; i < len; ++i, p += 4) {
        const agg::rgba8& c = colors[i];
        const unsigned k = covers ? covers[i] : cover;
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

// 65,536 pixels in which the blue channel meets every (destination, colour)
// pair, the green one every pair the other way round, and the destination
// alpha every value.
void wholeChannelDomain(std::vector<std::uint8_t>& dst, std::vector<agg::rgba8>& src, std::uint8_t alpha) {
    dst.resize(4 * 65536);
    src.resize(65536);
    for (unsigned i = 0; i < 65536; ++i) {
        dst[4 * i + 0] = std::uint8_t(i);
        dst[4 * i + 1] = std::uint8_t(i >> 8);
        dst[4 * i + 2] = std::uint8_t(i * 7 + 3);
        dst[4 * i + 3] = std::uint8_t(i >> 8);
        src[i] = agg::rgba8(std::uint8_t(i * 13 + 5), std::uint8_t(i), std::uint8_t(i >> 8), alpha);
    }
}

}  // namespace

// Straight colours at full coverage: for every colour alpha, every channel
// meets every destination byte and every colour byte.
TEST(SrcOverColors, StraightColoursMatchTheTablesOnTheWholeDomain) {
    std::vector<std::uint8_t> dst, expected, got;
    std::vector<agg::rgba8> src;
    for (unsigned a = 0; a < 256; ++a) {
        wholeChannelDomain(dst, src, std::uint8_t(a));
        expected = dst;
        reference(expected.data(), 65536, src.data(), nullptr, 255, false);
        for (const NamedKernel& k : kernels()) {
            got = dst;
            k.run(got.data(), 65536, src.data(), nullptr, 255, false);
            ASSERT_EQ(got, expected) << k.name << " alpha " << a;
        }
    }
}

// Premultiplied colours: for every coverage the colour is scaled by the
// coverage alone (opaque colours here, so the coverage is the blend's alpha).
TEST(SrcOverColors, PremultipliedColoursMatchTheTablesOnTheWholeDomain) {
    std::vector<std::uint8_t> dst, expected, got;
    std::vector<agg::rgba8> src;
    for (unsigned cover = 0; cover < 256; ++cover) {
        wholeChannelDomain(dst, src, 255);
        expected = dst;
        reference(expected.data(), 65536, src.data(), nullptr, cover, true);
        for (const NamedKernel& k : kernels()) {
            got = dst;
            k.run(got.data(), 65536, src.data(), nullptr, cover, true);
            ASSERT_EQ(got, expected) << k.name << " cover " << cover;
        }
    }
}

// Every (colour alpha, coverage) pair through a coverage array, straight and
// premultiplied, including premultiplied colours above their alpha (unchecked
// image data), which must leave a pixel of blend alpha 0 alone.
TEST(SrcOverColors, EveryAlphaAndCoveragePairThroughCoverArrays) {
    std::mt19937 rng(13);
    std::vector<std::uint8_t> dst(4 * 65536), covers(65536);
    std::vector<agg::rgba8> src(65536);
    for (unsigned i = 0; i < 65536; ++i) {
        for (int c = 0; c < 4; ++c) dst[4 * i + c] = std::uint8_t(rng());
        src[i] = agg::rgba8(std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(i >> 8));
        covers[i] = std::uint8_t(i);
    }
    for (bool premultiplied : {false, true}) {
        std::vector<std::uint8_t> expected = dst;
        reference(expected.data(), 65536, src.data(), covers.data(), 0, premultiplied);
        for (const NamedKernel& k : kernels()) {
            std::vector<std::uint8_t> got = dst;
            k.run(got.data(), 65536, src.data(), covers.data(), 0, premultiplied);
            ASSERT_EQ(got, expected) << k.name << (premultiplied ? " premultiplied" : " straight");
        }
    }
}

// Spans of every length around the vector widths, at odd offsets, mixing
// opaque full-coverage stretches (plain stores) with translucent pixels and
// partial coverage inside one vector.
TEST(SrcOverColors, SpanLengthsAndMixedOpaqueStretches) {
    std::mt19937 rng(5);
    for (unsigned len = 0; len <= 40; ++len) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<std::uint8_t> dst(4 * (len + 3)), covers(len + 3);
            std::vector<agg::rgba8> src(len + 3);
            for (auto& b : dst) b = std::uint8_t(rng());
            for (unsigned i = 0; i < len + 3; ++i) {
                const bool opaque = pattern == 0 || (pattern == 1 && i % 9 != 4) || (pattern == 2 && rng() % 2);
                src[i] = agg::rgba8(std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()),
                                    opaque ? 255 : std::uint8_t(rng()));
                covers[i] = pattern == 3 ? std::uint8_t(rng()) : (i % 11 == 7 ? std::uint8_t(rng()) : 255);
            }
            for (unsigned offset : {0u, 1u, 3u}) {
                for (bool premultiplied : {false, true}) {
                    for (const std::uint8_t* cv : {static_cast<const std::uint8_t*>(nullptr),
                                                   static_cast<const std::uint8_t*>(covers.data())}) {
                        std::vector<std::uint8_t> expected = dst;
                        reference(expected.data() + 4 * offset, len, src.data() + offset, cv ? cv + offset : nullptr,
                                  255, premultiplied);
                        std::vector<NamedKernel> all = kernels();
                        all.push_back({"dispatched", srcOverColors});
                        for (const NamedKernel& k : all) {
                            std::vector<std::uint8_t> got = dst;
                            k.run(got.data() + 4 * offset, len, src.data() + offset, cv ? cv + offset : nullptr, 255,
                                  premultiplied);
                            ASSERT_EQ(got, expected) << k.name << " length " << len << " pattern " << pattern
                                                     << " offset " << offset << (cv ? " covers" : " one cover");
                        }
                    }
                }
            }
        }
    }
}

// Through the pixel format: a src-over colour span is the same as blending
// its pixels one at a time.
TEST(SrcOverColors, PixelFormatColourSpanEqualsPixelByPixel) {
    constexpr int kSize = 37;
    std::mt19937 rng(21);
    for (bool premultiplied : {false, true}) {
        DataBuffer a(kSize, kSize), b(kSize, kSize);
        for (DataBuffer* d : {&a, &b}) {
            d->setClearColor(StraightColor(0x40, 0x20, 0x10, 0x80));
            d->renderingBuffer();
        }
        BlendPixelFormat spans(a.renderingBuffer(), COMP_OP_SRC_OVER, premultiplied);
        BlendPixelFormat pixels(b.renderingBuffer(), COMP_OP_SRC_OVER, premultiplied);
        for (int y = 0; y < kSize; ++y) {
            std::vector<agg::rgba8> colours(kSize);
            std::vector<agg::int8u> covers(kSize);
            for (int x = 0; x < kSize; ++x) {
                colours[x] = agg::rgba8(std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()),
                                        y % 2 ? 255 : std::uint8_t(rng()));
                covers[x] = y % 3 ? 255 : std::uint8_t(rng());
            }
            spans.blend_color_hspan(0, y, kSize, colours.data(), covers.data(), 255);
            for (int x = 0; x < kSize; ++x) pixels.blend_color_vspan(x, y, 1, &colours[x], &covers[x], 255);
        }
        for (int y = 0; y < kSize; ++y)
            ASSERT_EQ(0, std::memcmp(a.renderingBuffer().row_ptr(y), b.renderingBuffer().row_ptr(y), 4 * kSize))
                << (premultiplied ? "premultiplied" : "straight") << " row " << y;
    }
}
