// The direct image paths (rows blended onto the target without a colour span
// between, bilinear sampling on whole pixels) against the general span path:
// the same bytes for every source kind, opacity, coverage and clip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <agg_dda_line.h>

#include "paint/image/ImageFixture.h"
#include "wyr/core/LookupTables.h"
#include "wyr/paint/image/ImageBilinearSpanGenerator.h"
#include "wyr/paint/image/ImageDirectRenderer.h"
#include "wyr/paint/image/ImageFilterRows.h"
#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageRendering.h"
#include "wyr/compositing/PremultipliedRowBlend.h"

namespace wyrtest {
namespace {

std::uint32_t hashed(std::uint32_t i) {
    i ^= i >> 16;
    i *= 0x7FEB352Du;
    i ^= i >> 15;
    i *= 0x846CA68Bu;
    return i ^ (i >> 16);
}

// Premultiplied target pixels of every alpha.
std::uint32_t background(int x, int y) {
    const std::uint32_t h = hashed(std::uint32_t(x * 131 + y * 7919 + 1));
    const std::uint32_t a = (x * 37 + y * 11) & 0xFF;
    auto c = [&](int s) { return wyr::mulTable[a][(h >> s) & 0xFF]; };
    return a << 24 | std::uint32_t(c(16)) << 16 | std::uint32_t(c(8)) << 8 | c(0);
}

// Source pixels: every alpha (0 and 255 among them), colours below alpha,
// and for premultiplied kinds also colours above alpha.
std::uint32_t sourcePixel(int x, int y, bool premultiplied, bool wild) {
    const std::uint32_t h = hashed(std::uint32_t(x * 613 + y * 104729 + 5));
    std::uint32_t a = std::uint32_t(x * 7 + y * 41) & 0xFF;
    if ((h & 7) == 0) a = 255;
    if ((h & 7) == 1) a = 0;
    if (!premultiplied || wild) return a << 24 | (h & 0xFFFFFF);
    auto c = [&](int s) { return wyr::mulTable[a][(h >> s) & 0xFF]; };
    return a << 24 | std::uint32_t(c(16)) << 16 | std::uint32_t(c(8)) << 8 | c(0);
}

struct Source {
    int kind;  // 14 native, 2 AWT straight ints, 3 AWT premultiplied ints
    bool wild;
};

constexpr int kW = 37, kH = 23;

// Draws the source through draw(c, handle or ints) into a fresh canvas over
// the background, with the direct paths on or off.
std::vector<std::uint32_t> drawn(
    bool fast, const Source& s, const std::function<void(ImageCanvas&)>& setup,
    const std::function<void(ImageCanvas&, const std::function<void(std::vector<double>)>&, jint)>& draw) {
    wyr::setImageFastPaths(fast);
    ImageCanvas src(kW, kH);
    std::vector<jint> ints(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t p = sourcePixel(x, y, s.kind != 2, s.wild);
            src.set(x, y, p);
            ints[std::size_t(y) * kW + x] = jint(p);
        }
    ImageCanvas c(61, 47);
    c.fill(background);
    setup(c);
    std::vector<jint> info{0, kW, kH, 32, 4 * kW, s.kind == 2 ? 0 : 1, s.kind};
    auto drawWith = [&](std::vector<double> m) {
        if (s.kind == 14) {
            c.draw(src.image, m);
            return;
        }
        c.kept.push_back(m);
        WYR(drawAWTImage__I_3I_3D_3I)
        (c.env(), nullptr, c.graphics, c.jni.ints(info), c.jni.doubles(c.kept.back()), c.jni.ints(ints));
    };
    draw(c, drawWith, src.image);
    wyr::setImageFastPaths(true);
    return c.pixels();
}

const Source kSources[] = {{14, false}, {2, false}, {3, false}, {3, true}};

struct Clip {
    const char* name;
    std::function<void(ImageCanvas&)> apply;
};

const Clip kClips[] = {
    {"none", [](ImageCanvas&) {}},
    {"rect", [](ImageCanvas& c) { c.g()->setClipRect(9, 6, 30, 25); }},
    {"path",
     [](ImageCanvas& c) {
         wyr::GraphicsState& s = c.g()->state();
         s.clipPath.remove_all();
         s.clipPath.move_to(2.5, 1);
         s.clipPath.line_to(58, 8.25);
         s.clipPath.line_to(20.5, 44);
         s.clipPath.close_polygon();
         s.clipBox = wyr::ClipBox{0, 0, 61, 47};
         s.flags &= ~(wyr::CLIP_RECT | wyr::CLIP_CURVES);
     }},
};

TEST(ImageFastPath, MultiplyByShiftsEqualsTheTable) {
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) ASSERT_EQ(wyr::rowblend::mul255(a, b), wyr::mulTable[a][b]) << a << "," << b;
}

TEST(ImageFastPath, RowBlendEqualsThePixelFormatForEveryAlphaPair) {
    // Every source alpha over every target alpha, at three opacities, through
    // the vector loop and its scalar tail (rows of 256 + 3 pixels).
    for (bool premultiplied : {true, false}) {
        for (unsigned opacity : {255u, 128u, 77u}) {
            for (unsigned da = 0; da < 256; ++da) {
                std::vector<std::uint8_t> src(259 * 4), dst(259 * 4), want(259 * 4);
                for (unsigned k = 0; k < 259; ++k) {
                    const unsigned a = k & 0xFF, h = hashed(k * 256 + da);
                    src[4 * k + 3] = std::uint8_t(a);
                    for (int c = 0; c < 3; ++c) src[4 * k + c] = std::uint8_t(h >> (8 * c));
                    dst[4 * k + 3] = std::uint8_t(da);
                    for (int c = 0; c < 3; ++c) dst[4 * k + c] = wyr::mulTable[da][(h >> (8 * c + 3)) & 0xFF];
                }
                want = dst;
                // The span path's steps: clamp (premultiplied), fade, src-over at cover
                // 255.
                for (unsigned k = 0; k < 259; ++k) {
                    const std::uint8_t* s = &src[4 * k];
                    std::uint8_t* d = &want[4 * k];
                    unsigned c[3] = {s[0], s[1], s[2]}, a = s[3];
                    if (premultiplied)
                        for (unsigned& v : c) v = std::min(v, a);
                    if (a) {
                        a = wyr::mulTable[opacity][a];
                        if (premultiplied)
                            for (unsigned& v : c) v = a ? wyr::mulTable[opacity][v] : 0;
                    }
                    if (a == 0) continue;
                    if (a == 255) {
                        d[0] = std::uint8_t(c[0]), d[1] = std::uint8_t(c[1]), d[2] = std::uint8_t(c[2]), d[3] = 255;
                        continue;
                    }
                    const std::uint8_t* keep = wyr::mulTable[255 - a];
                    const std::uint8_t* add = wyr::mulTable[premultiplied ? 255 : a];
                    for (int i = 0; i < 3; ++i) d[i] = std::uint8_t(std::min(255u, unsigned(keep[d[i]]) + add[c[i]]));
                    d[3] = std::uint8_t(d[3] + a - wyr::mulTable[a][d[3]]);
                }
                wyr::blendRowSrcOver(dst.data(), src.data(), 259, opacity, premultiplied);
                ASSERT_EQ(dst, want) << premultiplied << " opacity " << opacity << " target alpha " << da;
            }
        }
    }
}

// The end of a run of full (or not full) covers, found many at a time,
// against a scan one cover at a time: a single odd cover at every place of
// runs up to 200 long, from every start.
TEST(ImageFastPath, CoverRunEndFindsTheFirstChange) {
    for (int len : {0, 1, 15, 16, 17, 63, 64, 65, 130, 200})
        for (int odd = -1; odd < len; ++odd)
            for (bool full : {true, false}) {
                std::vector<agg::int8u> covers(std::size_t(len) + 1, agg::int8u(full ? 255 : 7));
                if (odd >= 0) covers[std::size_t(odd)] = agg::int8u(full ? 254 : 255);
                for (int from = 0; from <= len; ++from) {
                    int want = from;
                    while (want < len && (covers[std::size_t(want)] == agg::cover_full) == full) ++want;
                    ASSERT_EQ(wyr::coverRunEnd(covers.data(), from, len, full), want)
                        << "len " << len << " odd " << odd << " from " << from << " full " << full;
                }
            }
}

TEST(ImageFastPath, BilinearOnWholePixelsEqualsAggsWeights) {
    // The four taps' products summed as AGG sums them, for every phase pair
    // on a table of pixel quadruples.
    const std::uint32_t quads[][4] = {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
                                      {0, 0, 0, 0},
                                      {0xFF000000, 0x00000000, 0x80808080, 0x40FF2010},
                                      {0x12345678, 0x9ABCDEF0, 0xFEDCBA98, 0x76543210},
                                      {0xFF0000FF, 0x00FF00FF, 0xFF00FF00, 0x7F7F7F7F}};
    for (const auto& q : quads) {
        for (unsigned fx = 0; fx < 256; fx += 3) {
            for (unsigned fy = 0; fy < 256; fy += 5) {
                const unsigned w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
                unsigned ch[4];
                for (int c = 0; c < 4; ++c) {
                    unsigned sum = 1u << 15;
                    for (int k = 0; k < 4; ++k) sum += w[k] * ((q[k] >> (8 * c)) & 0xFF);
                    ch[c] = sum >> 16;
                }
                for (int c = 0; c < 3; ++c) ch[c] = std::min(ch[c], ch[3]);
                const std::uint32_t want = ch[0] | ch[1] << 8 | ch[2] << 16 | ch[3] << 24;
                ASSERT_EQ(wyr::ImageBilinearSpanGenerator::blend(q[0], q[1], q[2], q[3], fx, fy), want)
                    << std::hex << q[0] << std::dec << " " << fx << "," << fy;
            }
        }
    }
}

TEST(ImageFastPath, BranchFreeSpanLineStepsAsAggsLine) {
    const int cases[][3] = {{0, 0, 1},
                            {0, 256, 1},
                            {0, 255, 7},
                            {1000, -333, 9},
                            {-5, 5, 1024},
                            {77, 77, 31},
                            {-777, 12345, 3},
                            {256, 0, 256},
                            {5000000, -5000000, 4096},
                            {3, 1031, 1024},
                            {0, -1, 2},
                            {123456, 123, 1},
                            {-536870912, 536870912, 1000}};
    for (const auto& c : cases) {
        agg::dda2_line_interpolator want(c[0], c[1], c[2]);
        wyr::SpanLine got(c[0], c[1], c[2]);
        for (int i = 0; i <= c[2]; ++i, ++want, ++got)
            ASSERT_EQ(got.y(), want.y()) << c[0] << ".." << c[1] << " step " << i;
    }
}

#if defined(__SSE2__)
TEST(ImageFastPath, FourLaneSpanLineStepsAsTheLine) {
    // A table of ranges (steps below, at and above one per pixel, both
    // directions, remainders near 0 and near the count), and every range
    // 0..d over counts 1..40 with d in -300..300 (a whole small domain).
    std::vector<std::array<int, 3>> cases = {{0, 0, 1},           {0, 256, 1},         {0, 255, 7},
                                             {1000, -333, 9},     {-5, 5, 1024},       {77, 77, 31},
                                             {-777, 12345, 3},    {256, 0, 256},       {5000000, -5000000, 4096},
                                             {3, 1031, 1024},     {0, -1, 2},          {123456, 123, 1},
                                             {-536870912, 536870912, 1000}, {0, 4095, 4096}, {0, -4097, 4096},
                                             // the widest one- and two-pixel spans: the copies step
                                             // past the end by whole 2^30 steps, wrapping
                                             {-536870912, 536870912, 1}, {536870912, -536870912, 2}};
    for (int count = 1; count <= 40; ++count)
        for (int d = -300; d <= 300; ++d) cases.push_back({17, 17 + d, count});
    for (const auto& c : cases) {
        wyr::SpanLine line(c[0], c[1], c[2]);
        wyr::SpanLine4 four(line);
        for (int i = 0; i <= c[2] + 8; i += 4, ++four) {
            alignas(16) int got[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(got), four.y());
            for (int k = 0; k < 4; ++k, ++line)
                ASSERT_EQ(got[k], line.y()) << c[0] << ".." << c[1] << " in " << c[2] << " step " << i + k;
        }
    }
}
#endif

// The rules whose fully covered image runs blend row by row (src-over, src,
// dst-over, src-in, dst-in, src-out, dst-out, src-atop, dst-atop, xor, plus),
// and multiply, which takes the span path whole either way.
const int kRowRules[] = {3, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15};

TEST(ImageFastPath, OneToOneDrawsEqualTheSpanPath) {
    const std::vector<std::vector<double>> shifts = {
        {1, 0, 0, 1, 3, 4}, {1, 0, 0, 1, -5, 2}, {1, 0, 0, 1, 30, 30}, {1, 0, 0, 1, 0, 0}};
    for (int rule : kRowRules)
        for (const Source& s : kSources)
            for (const Clip& clip : kClips)
                for (float alpha : {1.0f, 0.5f, 0.3f, 0.0f})
                    for (const auto& m : shifts) {
                        auto run = [&](bool fast) {
                            return drawn(
                                fast, s, [&](ImageCanvas& c) { clip.apply(c), c.composite(rule, alpha); },
                                [&](ImageCanvas&, const std::function<void(std::vector<double>)>& draw, jint) {
                                    draw(m);
                                });
                        };
                        ASSERT_EQ(run(true), run(false))
                            << "rule " << rule << " kind " << s.kind << (s.wild ? " wild" : "") << " clip "
                            << clip.name << " alpha " << alpha << " at " << m[4] << "," << m[5];
                    }
}

TEST(ImageFastPath, TextureFillsEqualTheSpanPath) {
    // Whole anchors: the 1:1 path with repeat, reflect and clamped edges,
    // under shapes with fractional edges (partial coverage on every side).
    for (const Clip& clip : kClips)
        for (int repeat : {0x0101, 0x0202, 0x0102, 0x0100})
            for (float alpha : {1.0f, 0.5f})
                for (double ax : {0.0, 5.0, -12.0}) {
                    auto run = [&](bool fast) {
                        return drawn(
                            fast, kSources[0], [&](ImageCanvas& c) { clip.apply(c), c.composite(3, alpha); },
                            [&](ImageCanvas& c, const std::function<void(std::vector<double>)>&, jint image) {
                                c.texture(image, repeat, {1, 0, 0, 1, ax, 3});
                                c.rect(1.5, 2.25, 59.75, 45.5);
                            });
                    };
                    ASSERT_EQ(run(true), run(false)) << std::hex << repeat << std::dec << " clip " << clip.name
                                                     << " alpha " << alpha << " anchor " << ax;
                }
}

// Spans across many tiles of a narrow texture (copied into one run, a
// repeated row doubled from its first whole tile, a reflected one reversed
// piece by piece), under every rule with a row loop, faded and not.
TEST(ImageFastPath, SpansAcrossNarrowTilesEqualTheSpanPath) {
    for (int tileW : {1, 2, 5, 8, 13})
        for (int repeat : {0x0101, 0x0202, 0x0201})
            for (int rule : kRowRules)
                for (float alpha : {1.0f, 0.5f})
                    for (double ax : {0.0, 3.0, -7.0}) {
                        auto run = [&](bool fast) {
                            wyr::setImageFastPaths(fast);
                            ImageCanvas src(tileW, 3);
                            for (int y = 0; y < 3; ++y)
                                for (int x = 0; x < tileW; ++x) src.set(x, y, sourcePixel(x, y, true, false));
                            ImageCanvas c(61, 7);
                            c.fill(background);
                            c.composite(rule, alpha);
                            c.texture(src.image, repeat, {1, 0, 0, 1, ax, 1});
                            c.fillRect(0, 0, 61, 7);
                            wyr::setImageFastPaths(true);
                            return c.pixels();
                        };
                        ASSERT_EQ(run(true), run(false)) << "tile " << tileW << std::hex << " repeat " << repeat
                                                         << std::dec << " rule " << rule << " alpha " << alpha
                                                         << " anchor " << ax;
                    }
}

// Opaque tiles, copied straight onto the target where the rule stores opaque
// sources as they are: rows wholly opaque beside rows with one translucent
// or clear pixel (which must still blend), narrow and wide tiles, repeated
// and reflected, spans shorter and longer than a tile, with fractional edges
// and clips.
TEST(ImageFastPath, OpaqueTilesEqualTheSpanPath) {
    for (int tileW : {1, 3, 8, 31, 32, 45})
        for (int repeat : {0x0101, 0x0202, 0x0201, 0x0102})
            for (int rule : kRowRules)
                for (float alpha : {1.0f, 0.5f})
                    for (const Clip& clip : kClips)
                        for (double ax : {0.0, 4.0, -9.0}) {
                            auto run = [&](bool fast) {
                                wyr::setImageFastPaths(fast);
                                ImageCanvas src(tileW, 4);
                                for (int y = 0; y < 4; ++y)
                                    for (int x = 0; x < tileW; ++x) {
                                        std::uint32_t p = hashed(std::uint32_t(x * 17 + y * 1031)) | 0xFF000000u;
                                        if (y == 1 && x == tileW / 2) p = 0x80402010u;
                                        if (y == 3 && x == tileW - 1) p = 0;
                                        src.set(x, y, p);
                                    }
                                ImageCanvas c(61, 47);
                                c.fill(background);
                                clip.apply(c);
                                c.composite(rule, alpha);
                                c.texture(src.image, repeat, {1, 0, 0, 1, ax, 2});
                                c.rect(0.5, 1.25, 60.5, 46);
                                wyr::setImageFastPaths(true);
                                return c.pixels();
                            };
                            ASSERT_EQ(run(true), run(false))
                                << "tile " << tileW << std::hex << " repeat " << repeat << std::dec << " rule "
                                << rule << " alpha " << alpha << " clip " << clip.name << " anchor " << ax;
                        }
}

TEST(ImageFastPath, NearestAndBilinearDrawsEqualTheSpanPath) {
    const std::vector<std::vector<double>> transforms = {
        {1.2433, 0.3801, -0.3801, 1.2433, 12.3, -3.7},  // 17 degrees, scale 1.3
        {0.6, 0, 0, 0.7, 4.5, 3.25},                    // shrink
        {2.5, 0, 0, 2.35, -20.2, -9.6},                 // magnify, edges outside the target
        {-1.1, 0.2, 0.5, 1.4, 50.5, 2.5},               // flip and shear
        {0, 1, -1, 0, 40.5, 0.5},                       // 90 degrees
        {1, 0, 0, 1, 3.5, 4.25}};                       // fractional shift
    for (const Source& s : kSources)
        for (const Clip& clip : kClips)
            for (float alpha : {1.0f, 0.5f})
                for (int rule : kRowRules)
                    for (int hint : {0, 1, 20})
                        for (std::size_t t = 0; t < transforms.size(); ++t) {
                            // src-over and src over every transform; the
                            // other rules share their renderer, and their row
                            // loops are checked whole elsewhere: two
                            // transforms show the plumbing.
                            if (rule != 3 && rule != 2 && (hint == 20 || (t != 0 && t != 3))) continue;
                            const auto& m = transforms[t];
                            auto run = [&](bool fast) {
                                return drawn(
                                    fast, s,
                                    [&](ImageCanvas& c) {
                                        clip.apply(c), c.composite(rule, alpha), c.hintInterpolation(hint);
                                    },
                                    [&](ImageCanvas&, const std::function<void(std::vector<double>)>& draw, jint) {
                                        draw(m);
                                    });
                            };
                            ASSERT_EQ(run(true), run(false))
                                << "kind " << s.kind << (s.wild ? " wild" : "") << " clip " << clip.name << " alpha "
                                << alpha << " rule " << rule << " hint " << hint << " m " << m[0] << "," << m[1] << ","
                                << m[4];
                        }
}

// The kernel samplings (hints 2 to 16) read whole kernels inside the image
// straight from the rows, in vector lanes or scalar: the same bytes as the
// per-tap loop through the accessor, for every kernel, under transforms that
// put every subpixel phase and both edges in play, and on tiled textures.
struct FilterRowsForm {
    explicit FilterRowsForm(bool avx2) { wyr::ImageFilterRows::allowAvx2(avx2); }
    ~FilterRowsForm() { wyr::ImageFilterRows::allowAvx2(true); }
};

TEST(ImageFastPath, KernelSamplingsEqualTheSpanPath) {
    const std::vector<std::vector<double>> transforms = {
        {1.3 * 0.956305, 1.3 * 0.292372, -1.3 * 0.292372, 1.3 * 0.956305, 12.25, -3.5},  // 17 degrees x1.3
        {0.45, 0.1, -0.05, 0.52, 9.5, 3.25},                                            // scaled down, skewed
        {2.7, 0, 0, 1.9, -20.125, -5.75},                                               // scaled up
        {1, 0, 0, 1, 3.5, 4.25}};                                                       // fractional shift
    for (bool avx2 : {true, false}) {
        FilterRowsForm form(avx2);
        const char* name = avx2 ? "vector" : "scalar";
        for (int hint = 2; hint <= 16; ++hint)
            for (const Source& s : kSources)
                for (float alpha : {1.0f, 0.5f})
                    for (const auto& m : transforms) {
                        auto run = [&](bool fast) {
                            return drawn(
                                fast, s, [&](ImageCanvas& c) { c.composite(3, alpha), c.hintInterpolation(hint); },
                                [&](ImageCanvas&, const std::function<void(std::vector<double>)>& draw, jint) {
                                    draw(m);
                                });
                        };
                        ASSERT_EQ(run(true), run(false)) << name << " hint " << hint << " kind " << s.kind
                                                         << (s.wild ? " wild" : "") << " alpha " << alpha << " m "
                                                         << m[0] << "," << m[4];
                    }
        for (int hint : {2, 10, 12, 16})
            for (int repeat : {0x0101, 0x0202})
                for (const Clip& clip : kClips) {
                    auto run = [&](bool fast) {
                        return drawn(
                            fast, kSources[0], [&](ImageCanvas& c) { clip.apply(c), c.hintInterpolation(hint); },
                            [&](ImageCanvas& c, const std::function<void(std::vector<double>)>&, jint image) {
                                c.texture(image, repeat, {0.8, 0.3, -0.3, 0.8, 5.5, 2.25});
                                c.rect(1.5, 2.25, 59.75, 45.5);
                            });
                    };
                    ASSERT_EQ(run(true), run(false)) << name << " hint " << hint << std::hex << " repeat " << repeat;
                }
    }
}

// A texture beyond the rows kept whole for tiles (70 MB, 16 x 1.1 M rows),
// faded so that its rows go through the cache's window: the tiled bilinear
// form reads them across the seam between the last row and the first
// (repeated rows are counted modulo the height) with the bytes of the span
// path.
TEST(ImageFastPath, TiledBilinearThroughARowWindowEqualsTheSpanPath) {
    constexpr int kTallW = 16, kTallH = 1100000;
    ImageCanvas src(kTallW, kTallH);
    src.data()->renderingBuffer();
    std::uint32_t* p = src.data()->pixels();
    for (std::size_t i = 0; i < std::size_t(kTallW) * kTallH; ++i)
        p[i] = sourcePixel(int(i % 64), int((i / 64) % 4093), true, false);
    const double c = 0.866025403784, s = 0.5;
    for (int repeat : {0x0101, 0x0202, 0x0102, 0x0201})
        for (double ty : {-double(kTallH) + 20.5, 17.25}) {
            auto run = [&](bool fast) {
                wyr::setImageFastPaths(fast);
                ImageCanvas t(61, 47);
                t.fill(background);
                t.composite(3, 0.5f);
                t.hintInterpolation(1);
                t.texture(src.image, repeat, {c, s, -s, c, 9.5, ty});
                t.fillRect(0, 0, 61, 47);
                wyr::setImageFastPaths(true);
                return t.pixels();
            };
            ASSERT_EQ(run(true), run(false)) << std::hex << repeat << std::dec << " at " << ty;
        }
}

TEST(ImageFastPath, SamplingTinyImagesEqualsTheSpanPath) {
    // 1×1, 1×N and N×1 images: every tap is clamped.
    for (int hint : {0, 1})
        for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 5}, std::pair{6, 1}, std::pair{2, 2}}) {
            auto run = [&](bool fast) {
                wyr::setImageFastPaths(fast);
                ImageCanvas src(w, h);
                src.fill([](int x, int y) { return sourcePixel(x, y, true, false) | 0x10000000u; });
                ImageCanvas c(24, 24);
                c.fill(background);
                c.hintInterpolation(hint);
                c.draw(src.image, {5.3, 1.1, -1.2, 4.7, 8.5, 2.5});
                wyr::setImageFastPaths(true);
                return c.pixels();
            };
            ASSERT_EQ(run(true), run(false)) << w << "x" << h << " hint " << hint;
        }
}

}  // namespace
}  // namespace wyrtest

namespace wyrtest {
namespace {

// Spans far longer than the sampling's chunks, over an image larger than the
// row cache's window: chunks whose rows come from a table, chunks at the
// image's edges, chunks that reach too many rows for a table, cached rows
// (straight and faded sources convert) and rows read in place.
TEST(ImageFastPath, LongSpansEqualTheSpanPath) {
    constexpr int w = 200, h = 130, cw = 280, ch = 170;
    const double pi = 3.14159265358979323846;
    std::vector<std::vector<double>> transforms;
    for (auto [deg, k] : {std::pair{17.0, 1.3}, {-17.0, 0.77}, {3.0, 1.3}, {44.9, 0.77}, {89.0, 1.3}, {90.0, 0.77},
                          {135.0, 1.3}, {181.0, 0.77}, {268.0, 1.3}, {300.0, 0.77}}) {
            const double a = deg * pi / 180, c = std::cos(a) * k, s = std::sin(a) * k;
            // About the canvas centre, so every angle covers the canvas' middle.
            transforms.push_back({c, s, -s, c, cw / 2.0 - (c * w / 2 - s * h / 2) + 0.37,
                                  ch / 2.0 - (s * w / 2 + c * h / 2) - 0.21});
        }
    transforms.push_back({1.3, 0, 0, 1.3, -20.5, -11.25});          // rows met in order, one per span
    transforms.push_back({0.21, 0.05, -0.04, 0.33, 40.5, 30.5});    // strong shrink: many rows per pixel
    transforms.push_back({-1.37, 0.11, 0.9, -1.21, 410.25, 240.5}); // flipped and sheared
    transforms.push_back({4.1, 1.2, -0.9, 3.7, -500.5, -300.75});   // magnified far past the canvas
    transforms.push_back({0.02, 0.9, -1.1, 0.03, 300.5, 2.5});      // nearly 90 degrees, stretched
    struct Kind {
        int kind;
        float alpha;
    };
    for (const Kind& s : {Kind{14, 1.0f}, Kind{14, 0.5f}, Kind{2, 1.0f}, Kind{3, 1.0f}})
        for (int hint : {0, 1})
            for (int clip = 0; clip < (s.kind == 14 && s.alpha == 1 ? 2 : 1); ++clip)
                for (const auto& m : transforms) {
                    auto run = [&](bool fast) {
                        wyr::setImageFastPaths(fast);
                        ImageCanvas src(w, h);
                        std::vector<jint> ints(std::size_t(w) * h);
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                const std::uint32_t p = sourcePixel(x, y, s.kind != 2, false);
                                src.set(x, y, p);
                                ints[std::size_t(y) * w + x] = jint(p);
                            }
                        ImageCanvas c(cw, ch);
                        c.fill(background);
                        if (clip) c.g()->setClipRect(13, 7, 250, 151);
                        c.composite(3, s.alpha);
                        c.hintInterpolation(hint);
                        if (s.kind == 14) {
                            c.draw(src.image, m);
                        } else {
                            std::vector<jint> info{0, w, h, 32, 4 * w, s.kind == 2 ? 0 : 1, s.kind};
                            c.kept.push_back(m);
                            WYR(drawAWTImage__I_3I_3D_3I)
                            (c.env(), nullptr, c.graphics, c.jni.ints(info), c.jni.doubles(c.kept.back()),
                             c.jni.ints(ints));
                        }
                        wyr::setImageFastPaths(true);
                        return c.pixels();
                    };
                    const auto fast = run(true), slow = run(false);
                    std::size_t differ = 0;
                    for (std::size_t i = 0; i < fast.size(); ++i) differ += fast[i] != slow[i];
                    ASSERT_EQ(differ, 0u) << "kind " << s.kind << " alpha " << s.alpha << " hint " << hint
                                          << " clip " << clip << " m " << m[0] << "," << m[1] << "," << m[2] << ","
                                          << m[3] << "," << m[4] << "," << m[5];
                }
}

}  // namespace
}  // namespace wyrtest

namespace wyrtest {
namespace {

// Rotated and scaled textures under bilinear sampling: the tiled sampling
// (rows and columns wrapped as AGG's wrap accessors wrap them) against AGG's
// generator. Spans cross many tiles (and reflected tiles' mirrored halves);
// far anchors and a tiny scale take the per-pixel mapping.
TEST(ImageFastPath, TiledBilinearEqualsTheSpanPath) {
    const std::vector<std::vector<double>> anchors = {
        {1.2433, 0.3801, -0.3801, 1.2433, 3.3, -2.7},  // 17 degrees, scale 1.3
        {0.45, -0.2, 0.15, 0.5, 1.25, 0.5},            // shrunk: many tiles per span
        {2.7, 0, 0, 3.1, -0.4, 1.6},                   // magnified, rows met in order
        {-0.9, 0.6, -0.7, -1.1, 40.5, 17.25},          // flipped and rotated
        {0, 1.7, -1.9, 0, 1e9 + 0.3, -3e8 + 0.6},      // 90 degrees, anchored far away
        {1e-6, 0, 0, 1e-6, 0.5, 0.5},                  // a tiny scale: coordinates far beyond range
        {0.05, 0.9, -1.3, 0.04, 7.5, 2.5}};            // nearly 90 degrees, steep
    for (const Source& s : kSources)
        for (int repeat : {0x0101, 0x0202, 0x0102, 0x0201})
            for (float alpha : {1.0f, 0.5f})
                for (int clip = 0; clip < 2; ++clip)
                    for (int rule : {3, 2})  // src-over: the direct renderer; src: the span interface
                    for (const auto& m : anchors) {
                        auto run = [&](bool fast) {
                            return drawn(
                                fast, s,
                                [&](ImageCanvas& c) {
                                    if (clip) kClips[2].apply(c);
                                    c.composite(rule, alpha), c.hintInterpolation(1);
                                },
                                [&](ImageCanvas& c, const std::function<void(std::vector<double>)>&, jint image) {
                                    if (s.kind != 14) return;  // textures take native images
                                    c.texture(image, repeat, m);
                                    c.rect(1.5, 2.25, 59.75, 45.5);
                                });
                        };
                        if (s.kind != 14) continue;
                        ASSERT_EQ(run(true), run(false)) << std::hex << repeat << std::dec << " clip " << clip
                                                         << " rule " << rule << " alpha " << alpha << " m " << m[0] << "," << m[1] << ","
                                                         << m[4] << (s.wild ? " wild" : "");
                    }
}

}  // namespace
}  // namespace wyrtest
