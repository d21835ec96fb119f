#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <agg_color_rgba.h>

#include "wyr/core/LookupTables.h"
#include "wyr/core/Pixel.h"
#include "wyr/compositing/BlendFunction.h"
#include "wyr/compositing/BlendOps.h"
#include "wyr/compositing/ConstantSourceSpans.h"

namespace wyr {

// Loops for the blend modes: runs of one premultiplied source colour at one
// coverage (a solid fill's rows, an anti-aliased interior: run(), for the
// modes ConstantSourceSpans.h leaves to the per-pixel loop) and a colour per
// pixel (an image drawn with a mode: colors()). Each gives exactly the bytes
// of the mode's per-pixel function (BlendOps.h, BlendFunction.cpp); a loop
// returns false for what it does not handle, and the caller takes its
// general loop.
namespace blendspans {

// Dodge, burn and soft light without vectors: what depends on the source and
// the coverage is computed once per run, then each pixel takes the per-pixel
// function's steps (SourceOnClear) with it. Any coverage, any target.
template <class Rule>
bool sourceOnClearRun(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    using namespace blendops;
    const unsigned sa = unsigned(s.a) * cover;
    if (sa == 0) return true;  // no source arrives: the target stays
    const unsigned c[3] = {s.b, s.g, s.r};
    const typename Rule::Source src[3] = {Rule::source(c[0], s.a, cover), Rule::source(c[1], s.a, cover),
                                          Rule::source(c[2], s.a, cover)};
    const std::uint8_t onClear[4] = {std::uint8_t((c[0] * cover + 127) / 255), std::uint8_t((c[1] * cover + 127) / 255),
                                     std::uint8_t((c[2] * cover + 127) / 255), std::uint8_t((sa + 127) / 255)};
    for (unsigned i = 0; i < len; ++i, p += 4) {
        const unsigned da = p[3];
        if (da == 0) {
            std::memcpy(p, onClear, 4);
            continue;
        }
        const unsigned outA = std::min(255u, div2(unionAlpha(sa, da)));
        for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(Rule::byte(src[k], p[k], da, outA));
        p[3] = std::uint8_t(outA);
    }
    return true;
}

#if defined(__SSE2__)

using constantspans::alphas16;
using constantspans::colourLanes;
using constantspans::lanes16;
using constantspans::mulDiv255;
using constantspans::perByte;
using constantspans::runs;
using constantspans::unionAlpha16;

// At full coverage the separable modes' sums over 255^3 are 255 times a sum
// y of byte products, and round(x / 255^2) of x = 255.y is round(y / 255).
// y is formed here in 32-bit lanes (one per byte of two pixels) and divided
// in single precision, exactly as constantspans::twoProducts does: y stays
// far below 2^24, and y / 255 is never nearer than 1/510 to a half.
inline __m128i roundDiv255(__m128i lo, __m128i hi) noexcept {
    const __m128 k = _mm_set1_ps(1.0f / 255.0f), half = _mm_set1_ps(0.5f);
    auto q = [&](__m128i y) { return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(y), k), half)); };
    return _mm_packs_epi32(q(lo), q(hi));
}

// u.m + v.n (16-bit lanes, signed) plus e (16-bit lanes, unsigned) in 32
// bits, for the low and high four lanes.
struct Sums {
    __m128i lo, hi;
};
inline Sums productSums(__m128i u, __m128i m, __m128i v, __m128i n) noexcept {
    return Sums{_mm_madd_epi16(_mm_unpacklo_epi16(u, v), _mm_unpacklo_epi16(m, n)),
                _mm_madd_epi16(_mm_unpackhi_epi16(u, v), _mm_unpackhi_epi16(m, n))};
}
inline Sums plusUnsigned(Sums s, __m128i e) noexcept {
    const __m128i zero = _mm_setzero_si128();
    return Sums{_mm_add_epi32(s.lo, _mm_unpacklo_epi16(e, zero)), _mm_add_epi32(s.hi, _mm_unpackhi_epi16(e, zero))};
}
inline Sums minusUnsigned(Sums s, __m128i e) noexcept {
    const __m128i zero = _mm_setzero_si128();
    return Sums{_mm_sub_epi32(s.lo, _mm_unpacklo_epi16(e, zero)), _mm_sub_epi32(s.hi, _mm_unpackhi_epi16(e, zero))};
}
inline __m128i select(__m128i mask, __m128i yes, __m128i no) noexcept {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// A separable mode at full coverage: the colour round(y / 255), at least 0,
// limited to the union alpha, which takes the alpha lane. sums(x, da) gives
// y for the 16-bit lanes x (two pixels), da their alphas.
template <class Rule, class Colour>
bool separableRun(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover, Colour colour) noexcept {
    if (cover != 255) return false;
    if (s.a == 0) return true;
    const __m128i sa = _mm_set1_epi16(short(s.a)), full = _mm_set1_epi16(255);
    runs(
        p, len,
        [=](__m128i v) {
            return perByte(v, [&](__m128i x) {
                const __m128i outA = unionAlpha16(x, sa, full);
                const Sums y = colour(x, alphas16(x));
                const __m128i c = _mm_min_epi16(_mm_max_epi16(roundDiv255(y.lo, y.hi), _mm_setzero_si128()), outA);
                return select(colourLanes(), c, outA);
            });
        },
        [&](std::uint8_t* q) { blendops::Separable<Rule>::blend(q, s.r, s.g, s.b, s.a, 255); });
    return true;
}

// Overlay and hard light (times 255^3 / 255):
//   below the middle  y = c.(2.dc + 255 - da) + dc.(255 - a)
//   above it          y = c.(255 - 2.dc + da) + dc.(255 + a) - a.da
// up: the lanes that take the upper branch.
inline Sums lightSums(__m128i x, __m128i da, __m128i up, __m128i c, __m128i a, __m128i nLow, __m128i nUp) noexcept {
    const __m128i twice = _mm_add_epi16(x, x), full = _mm_set1_epi16(255);
    const __m128i mLow = _mm_sub_epi16(_mm_add_epi16(twice, full), da);
    const __m128i mUp = _mm_add_epi16(_mm_sub_epi16(full, twice), da);
    const Sums y = productSums(c, select(up, mUp, mLow), x, select(up, nUp, nLow));
    return minusUnsigned(y, _mm_and_si128(up, _mm_mullo_epi16(a, da)));
}

struct Overlay {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        const __m128i c = lanes16(s.b, s.g, s.r, 0), a = _mm_set1_epi16(short(s.a));
        const __m128i nLow = _mm_set1_epi16(short(255 - s.a)), nUp = _mm_set1_epi16(short(255 + s.a));
        return separableRun<blendops::Overlay>(p, len, s, cover,
                            [=](__m128i x, __m128i da) {
                                const __m128i up = _mm_cmpgt_epi16(_mm_add_epi16(x, x), da);  // 2.dc > da
                                return lightSums(x, da, up, c, a, nLow, nUp);
                            });
    }
};

struct HardLight {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        const __m128i c = lanes16(s.b, s.g, s.r, 0), a = _mm_set1_epi16(short(s.a));
        const __m128i nLow = _mm_set1_epi16(short(255 - s.a)), nUp = _mm_set1_epi16(short(255 + s.a));
        // 2.c >= a: the upper branch, per channel
        const __m128i up = _mm_cmpeq_epi16(_mm_cmpgt_epi16(a, _mm_add_epi16(c, c)), _mm_setzero_si128());
        return separableRun<blendops::HardLight>(p, len, s, cover,
                            [=](__m128i x, __m128i da) { return lightSums(x, da, up, c, a, nLow, nUp); });
    }
};

// Lighten: y = max(c.da, dc.a) + c.(255 - da) + dc.(255 - a).
struct Lighten {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        const __m128i c = lanes16(s.b, s.g, s.r, 0), a = _mm_set1_epi16(short(s.a));
        const __m128i rest = _mm_set1_epi16(short(255 - s.a)), full = _mm_set1_epi16(255);
        return separableRun<blendops::Lighten>(p, len, s, cover,
                            [=](__m128i x, __m128i da) {
                                const __m128i cda = _mm_mullo_epi16(c, da), dca = _mm_mullo_epi16(x, a);
                                const __m128i most = _mm_add_epi16(dca, _mm_subs_epu16(cda, dca));
                                return plusUnsigned(productSums(c, _mm_sub_epi16(full, da), x, rest), most);
                            });
    }
};

// Exclusion: y = c.(255 - 2.dc) + dc.255.
struct Exclusion {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        const __m128i c = lanes16(s.b, s.g, s.r, 0), full = _mm_set1_epi16(255);
        return separableRun<blendops::Exclusion>(p, len, s, cover,
                            [=](__m128i x, __m128i) {
                                return productSums(c, _mm_sub_epi16(full, _mm_add_epi16(x, x)), x, full);
                            });
    }
};

// Darken and difference at any coverage, as BlendFunction.cpp computes them:
// the source scaled by the coverage (each byte rounded), every product a
// rounded byte product; the colour
//   darken      M(1 - Sa, D) + M(1 - Da, S) + min(M(Da, S), M(Sa, D))
//   difference  D + S - 2.min(M(Da, S), M(Sa, D))
// saturated at 255, the alpha Sa + Da - M(Sa, Da).
template <bool Difference>
bool minimumRun(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover, BlendFunction pixel) noexcept {
    using constantspans::div255;
    const unsigned k = cover;
    const unsigned sb = k >= 255 ? s.b : div255(s.b * k), sg = k >= 255 ? s.g : div255(s.g * k),
                   sr = k >= 255 ? s.r : div255(s.r * k), sa = k >= 255 ? s.a : div255(s.a * k);
    const __m128i c = lanes16(sb, sg, sr, 0), a = _mm_set1_epi16(short(sa));
    const __m128i rest = _mm_set1_epi16(short(255 - sa)), full = _mm_set1_epi16(255);
    runs(
        p, len,
        [=](__m128i v) {
            return perByte(v, [&](__m128i x) {
                const __m128i da = alphas16(x);
                const __m128i least = _mm_min_epi16(mulDiv255(da, c), mulDiv255(a, x));
                const __m128i colour =
                    Difference ? _mm_sub_epi16(_mm_add_epi16(x, c), _mm_add_epi16(least, least))
                               : _mm_add_epi16(_mm_add_epi16(mulDiv255(x, rest), mulDiv255(_mm_sub_epi16(full, da), c)),
                                               least);
                const __m128i alpha = _mm_sub_epi16(_mm_add_epi16(a, da), mulDiv255(a, da));
                return select(colourLanes(), colour, alpha);
            });
        },
        [&](std::uint8_t* q) { pixel(q, s.r, s.g, s.b, s.a, std::uint8_t(cover)); });
    return true;
}

// Dodge and burn, four pixels at a time in single precision, one pixel per
// vector (lanes B, G, R, A), each step the per-pixel function's own: the
// quotient term as the same float products, cut to a whole number; the
// other terms whole numbers below 2^24, so exact in a float; the sum capped
// at 255^3 (its result is the alpha either way); the rounded division by
// 255^2 as a float quotient cut to a whole number, which is exact below 2^24
// (a quotient that is not whole is at least 1/65025 from the next whole
// number, more than half a float step below 256).
inline void pixelFloats(__m128i v, __m128 f[4]) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    f[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero));
    f[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
    f[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero));
    f[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
}
inline __m128 wholePart(__m128 x) noexcept { return _mm_cvtepi32_ps(_mm_cvttps_epi32(x)); }
inline __m128 selectPs(__m128 mask, __m128 yes, __m128 no) noexcept {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
// (x + 255^2 / 2) / 255^2 cut to a whole number, for whole x below 2^24.
inline __m128 div2(__m128 x) noexcept {
    return wholePart(_mm_div_ps(_mm_add_ps(x, _mm_set1_ps(32512.0f)), _mm_set1_ps(65025.0f)));
}

// The union alpha Sa + Da - Sa.Da of four pixels at once (one division for
// the four), and one lane of a vector in all four.
inline __m128 unionAlphas(__m128i v, __m128 fsa) noexcept {
    const __m128 da = _mm_cvtepi32_ps(_mm_srli_epi32(v, 24));
    return div2(_mm_add_ps(_mm_mul_ps(da, _mm_set1_ps(65025.0f)), _mm_mul_ps(fsa, _mm_sub_ps(_mm_set1_ps(255.0f), da))));
}
inline __m128 lane(__m128 x, int j) noexcept {
    switch (j) {
        case 0: return _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 0, 0, 0));
        case 1: return _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1));
        case 2: return _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 2, 2));
        default: return _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

// One pixel of dodge or burn: d the target bytes, da its alpha in every
// lane; sc, k and none per channel, sa the source alpha times the coverage
// and rest 255^2 - sa in every lane; the colour lanes, limited to outA.
template <bool Burn>
inline __m128 quotientColour(__m128 d, __m128 da, __m128 sc, __m128 k, __m128 none, __m128 sa, __m128 rest,
                             __m128 outA) noexcept {
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 sada = _mm_mul_ps(sa, da);
    __m128 t;
    if constexpr (Burn) {
        const __m128 m = _mm_min_ps(sada, _mm_mul_ps(_mm_sub_ps(da, d), k));
        t = _mm_min_ps(_mm_sub_ps(sada, m), _mm_set1_ps(blendops::kExactLimit));
        t = _mm_andnot_ps(_mm_and_ps(none, _mm_cmple_ps(d, da)), t);
    } else {
        t = _mm_min_ps(sada, _mm_mul_ps(d, k));
    }
    const __m128 others = _mm_add_ps(_mm_mul_ps(sc, _mm_sub_ps(full, da)), _mm_mul_ps(d, rest));
    const __m128 x = _mm_min_ps(_mm_add_ps(wholePart(t), others), _mm_set1_ps(16581375.0f));
    return _mm_min_ps(div2(x), outA);
}

template <class Rule, bool Burn>
bool quotientRun(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    const unsigned sa = unsigned(s.a) * cover;
    if (sa == 0) return true;  // no source arrives: the target stays
    const unsigned c[3] = {s.b, s.g, s.r};
    const typename Rule::Source src[3] = {Rule::source(c[0], s.a, cover), Rule::source(c[1], s.a, cover),
                                          Rule::source(c[2], s.a, cover)};
    const __m128 fsc = _mm_setr_ps(float(src[0].sc), float(src[1].sc), float(src[2].sc), 0.0f);
    const __m128 fk = _mm_setr_ps(src[0].k, src[1].k, src[2].k, 0.0f);
    const __m128 fsa = _mm_set1_ps(float(sa)), frest = _mm_set1_ps(float(blendops::kFull - sa));
    __m128 none = _mm_setzero_ps();
    if constexpr (Burn) {
        none = _mm_castsi128_ps(_mm_setr_epi32(src[0].none ? -1 : 0, src[1].none ? -1 : 0, src[2].none ? -1 : 0, 0));
    }
    const __m128 alphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    const __m128i onClear = _mm_setr_epi32(int((c[0] * cover + 127) / 255), int((c[1] * cover + 127) / 255),
                                           int((c[2] * cover + 127) / 255), int((sa + 127) / 255));
    runs(
        p, len,
        [=](__m128i v) {
            __m128 d[4];
            pixelFloats(v, d);
            __m128i q[4];
            const __m128 outAs = unionAlphas(v, fsa);
            for (int j = 0; j < 4; ++j) {
                const __m128 da = _mm_shuffle_ps(d[j], d[j], _MM_SHUFFLE(3, 3, 3, 3));
                const __m128 outA = lane(outAs, j);
                const __m128 colour = quotientColour<Burn>(d[j], da, fsc, fk, none, fsa, frest, outA);
                const __m128 r = selectPs(alphaLane, outA, colour);
                const __m128i clear = _mm_castps_si128(_mm_cmpeq_ps(da, _mm_setzero_ps()));
                q[j] = select(clear, onClear, _mm_cvttps_epi32(r));
            }
            return _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
        },
        [&](std::uint8_t* px) { blendops::SourceOnClear<Rule>::blend(px, s.r, s.g, s.b, s.a, cover); });
    return true;
}

struct ColorDodge {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return quotientRun<blendops::ColorDodge, false>(p, len, s, cover);
    }
};
struct ColorBurn {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return quotientRun<blendops::ColorBurn, true>(p, len, s, cover);
    }
};

// One pixel of soft light: bytes the target's, ida its alpha byte in every
// lane; sc (and twice it) and lower per channel, sa and 1 - sa in every
// lane; the colour lanes, limited to outA.
inline __m128 softLightColour(__m128 bytes, __m128 ida, __m128 fsc, __m128 twiceSc, __m128 fsa, __m128 restSa,
                              __m128 lower, __m128 outA) noexcept {
    const __m128 one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f);
    const __m128 d = _mm_mul_ps(bytes, _mm_set1_ps(1.0f / 255.0f));
    const __m128 fa = _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 dcasa = _mm_mul_ps(d, fsa), sada = _mm_mul_ps(fsa, fa);
    const __m128 rest = _mm_add_ps(_mm_mul_ps(fsc, _mm_sub_ps(one, fa)), _mm_mul_ps(d, restSa));
    const __m128 scda = _mm_mul_ps(twiceSc, fa);
    // dcasa - (sada - 2.sc.fa).dcasa.(sada - dcasa)
    const __m128 v1 =
        _mm_sub_ps(dcasa, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(sada, scda), dcasa), _mm_sub_ps(sada, dcasa)));
    const __m128 weight = _mm_sub_ps(scda, sada);
    // (((16.dcasa - 12).dcasa + 4).d.fa) - d.fa
    const __m128 cubic = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(16.0f), dcasa), _mm_set1_ps(12.0f)), dcasa);
    const __m128 poly = _mm_mul_ps(_mm_add_ps(cubic, _mm_set1_ps(4.0f)), d);
    const __m128 v2 = _mm_add_ps(dcasa, _mm_mul_ps(weight, _mm_sub_ps(_mm_mul_ps(poly, fa), _mm_mul_ps(d, fa))));
    const __m128 v3 = _mm_add_ps(dcasa, _mm_mul_ps(weight, _mm_sub_ps(_mm_sqrt_ps(dcasa), dcasa)));
    const __m128 middle = _mm_cmple_ps(_mm_mul_ps(_mm_set1_ps(4.0f), bytes), ida);
    const __m128 value = _mm_add_ps(selectPs(lower, v1, selectPs(middle, v2, v3)), rest);
    const __m128 w = _mm_add_ps(_mm_min_ps(_mm_mul_ps(value, full), full), _mm_set1_ps(0.5f));
    return _mm_and_ps(_mm_cmpgt_ps(value, _mm_setzero_ps()), _mm_min_ps(w, outA));
}

// Soft light, four pixels at a time, one pixel per vector: the three
// branches of blendops::SoftLight computed in every lane with its very
// steps, the lane's branch kept.
struct SoftLight {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        using Rule = blendops::SoftLight;
        const unsigned sa = unsigned(s.a) * cover;
        if (sa == 0) return true;
        const unsigned c[3] = {s.b, s.g, s.r};
        const Rule::Source src[3] = {Rule::source(c[0], s.a, cover), Rule::source(c[1], s.a, cover),
                                     Rule::source(c[2], s.a, cover)};
        const __m128 fsc = _mm_setr_ps(src[0].sc, src[1].sc, src[2].sc, 0.0f), fsa = _mm_set1_ps(src[0].sa);
        const __m128 twiceSc = _mm_add_ps(fsc, fsc), restSa = _mm_sub_ps(_mm_set1_ps(1.0f), fsa);
        const __m128 lower = _mm_castsi128_ps(
            _mm_setr_epi32(src[0].lower ? -1 : 0, src[1].lower ? -1 : 0, src[2].lower ? -1 : 0, 0));
        const __m128 isa = _mm_set1_ps(float(sa));
        const __m128 alphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
        const __m128i onClear = _mm_setr_epi32(int((c[0] * cover + 127) / 255), int((c[1] * cover + 127) / 255),
                                               int((c[2] * cover + 127) / 255), int((sa + 127) / 255));
        runs(
            p, len,
            [=](__m128i v) {
                __m128 bytes[4];
                pixelFloats(v, bytes);
                __m128i q[4];
                const __m128 outAs = unionAlphas(v, isa);
                for (int j = 0; j < 4; ++j) {
                    const __m128 ida = _mm_shuffle_ps(bytes[j], bytes[j], _MM_SHUFFLE(3, 3, 3, 3));
                    const __m128 outA = lane(outAs, j);
                    const __m128 colour = softLightColour(bytes[j], ida, fsc, twiceSc, fsa, restSa, lower, outA);
                    const __m128i clear = _mm_castps_si128(_mm_cmpeq_ps(ida, _mm_setzero_ps()));
                    q[j] = select(clear, onClear, _mm_cvttps_epi32(selectPs(alphaLane, outA, colour)));
                }
                return _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
            },
            [&](std::uint8_t* px) { blendops::SourceOnClear<Rule>::blend(px, s.r, s.g, s.b, s.a, cover); });
        return true;
    }
};

struct Darken {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return minimumRun<false>(p, len, s, cover, &blendDarken);
    }
};
struct Difference {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return minimumRun<true>(p, len, s, cover, &blendDifference);
    }
};

// ---- A colour per pixel (an image drawn with a blend mode) ----------------
//
// Groups of four pixels at full coverage take the vector form of the mode
// with each pixel's own source lanes; the others, and the pixels left over,
// the per-pixel function. The sources arrive as AGG colours (bytes R, G, B,
// A), straight or premultiplied; straight ones are premultiplied with the
// per-pixel loop's rounded product.
inline __m128i sourceLanes(__m128i s, bool premultiplied) noexcept {
    const __m128i bgra = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    if (premultiplied) return bgra;
    return select(colourLanes(), mulDiv255(bgra, alphas16(bgra)), bgra);
}

inline bool fullCoverage(const std::uint8_t* covers, unsigned cover) noexcept {
    if (!covers) return cover == 255;
    std::uint32_t four;
    std::memcpy(&four, covers, 4);
    return four == 0xFFFFFFFFu;
}

// lanes(x, s) gives the result for target lanes x and source lanes s (two
// pixels each, 16 bits a byte); pixel(q, r, g, b, a, cover) is the
// per-pixel function.
template <class Lanes, class Pixel>
void colourRuns(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                const std::uint8_t* covers, unsigned cover, Lanes lanes, Pixel pixel) noexcept {
    const __m128i zero = _mm_setzero_si128();
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) {
        if (fullCoverage(covers ? covers + i : nullptr, cover)) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + i));
            const __m128i lo = lanes(_mm_unpacklo_epi8(v, zero), sourceLanes(_mm_unpacklo_epi8(c, zero), premultiplied));
            const __m128i hi = lanes(_mm_unpackhi_epi8(v, zero), sourceLanes(_mm_unpackhi_epi8(c, zero), premultiplied));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
            continue;
        }
        for (unsigned k = 0; k < 4; ++k) pixel(p + 4 * k, colors[i + k], covers ? covers[i + k] : cover);
    }
    for (; i < len; ++i, p += 4) pixel(p, colors[i], covers ? covers[i] : cover);
}

// The separable modes (BlendOps.h) with sums(x, da, c, a): y for target
// lanes x, their alphas da, source colour lanes c and alphas a. A source
// without alpha leaves the target alone.
template <class Rule, class SumsOf>
bool separableColors(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                     const std::uint8_t* covers, unsigned cover, SumsOf sums) noexcept {
    const __m128i full = _mm_set1_epi16(255), zero = _mm_setzero_si128();
    colourRuns(
        p, len, colors, premultiplied, covers, cover,
        [=](__m128i x, __m128i src) {
            const __m128i a = alphas16(src), da = alphas16(x);
            const __m128i outA = unionAlpha16(x, a, full);
            const Sums y = sums(x, da, src, a);
            const __m128i c = _mm_min_epi16(_mm_max_epi16(roundDiv255(y.lo, y.hi), zero), outA);
            return select(_mm_cmpeq_epi16(a, zero), x, select(colourLanes(), c, outA));
        },
        [=](std::uint8_t* q, const agg::rgba8& k, unsigned kc) {
            const std::uint8_t* m = mulTable[premultiplied ? 255 : k.a];
            blendops::Separable<Rule>::blend(q, m[k.r], m[k.g], m[k.b], k.a, kc);
        });
    return true;
}

inline Sums overlaySums(__m128i x, __m128i da, __m128i c, __m128i a) noexcept {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i up = _mm_cmpgt_epi16(_mm_add_epi16(x, x), da);
    return lightSums(x, da, up, c, a, _mm_sub_epi16(full, a), _mm_add_epi16(full, a));
}
inline Sums hardLightSums(__m128i x, __m128i da, __m128i c, __m128i a) noexcept {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i up = _mm_cmpeq_epi16(_mm_cmpgt_epi16(a, _mm_add_epi16(c, c)), _mm_setzero_si128());
    return lightSums(x, da, up, c, a, _mm_sub_epi16(full, a), _mm_add_epi16(full, a));
}
inline Sums lightenSums(__m128i x, __m128i da, __m128i c, __m128i a) noexcept {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i cda = _mm_mullo_epi16(c, da), dca = _mm_mullo_epi16(x, a);
    const __m128i most = _mm_add_epi16(dca, _mm_subs_epu16(cda, dca));
    return plusUnsigned(productSums(c, _mm_sub_epi16(full, da), x, _mm_sub_epi16(full, a)), most);
}
inline Sums exclusionSums(__m128i x, __m128i, __m128i c, __m128i) noexcept {
    const __m128i full = _mm_set1_epi16(255);
    return productSums(c, _mm_sub_epi16(full, _mm_add_epi16(x, x)), x, full);
}
// Multiply: y = c.(dc + 255 - da) + dc.(255 - a); screen: y = c.(255 - dc) + dc.255.
inline Sums multiplySums(__m128i x, __m128i da, __m128i c, __m128i a) noexcept {
    const __m128i full = _mm_set1_epi16(255);
    return productSums(c, _mm_sub_epi16(_mm_add_epi16(x, full), da), x, _mm_sub_epi16(full, a));
}
inline Sums screenSums(__m128i x, __m128i, __m128i c, __m128i) noexcept {
    const __m128i full = _mm_set1_epi16(255);
    return productSums(c, _mm_sub_epi16(full, x), x, full);
}

// Darken and difference with a colour per pixel at full coverage (no
// scaling of the source), as minimumRun.
template <bool Difference>
bool minimumColors(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                   const std::uint8_t* covers, unsigned cover, BlendFunction f) noexcept {
    const __m128i full = _mm_set1_epi16(255);
    colourRuns(
        p, len, colors, premultiplied, covers, cover,
        [=](__m128i x, __m128i c) {
            const __m128i da = alphas16(x), a = alphas16(c);
            const __m128i least = _mm_min_epi16(mulDiv255(da, c), mulDiv255(a, x));
            const __m128i colour =
                Difference ? _mm_sub_epi16(_mm_add_epi16(x, c), _mm_add_epi16(least, least))
                           : _mm_add_epi16(_mm_add_epi16(mulDiv255(x, _mm_sub_epi16(full, a)),
                                                         mulDiv255(_mm_sub_epi16(full, da), c)),
                                           least);
            const __m128i alpha = _mm_sub_epi16(_mm_add_epi16(a, da), mulDiv255(a, da));
            return select(colourLanes(), colour, alpha);
        },
        [=](std::uint8_t* q, const agg::rgba8& k, unsigned kc) {
            const std::uint8_t* m = mulTable[premultiplied ? 255 : k.a];
            f(q, m[k.r], m[k.g], m[k.b], k.a, std::uint8_t(kc));
        });
    return true;
}

// The loops for a colour per pixel, by mode.
#define WYR_SEPARABLE_COLORS(Name, Rule, sumsOf)                                                               \
    struct Name {                                                                                              \
        static bool colors(std::uint8_t* p, unsigned len, const agg::rgba8* c, bool premultiplied,            \
                           const std::uint8_t* covers, unsigned cover) noexcept {                             \
            return separableColors<blendops::Rule>(                                                             \
                p, len, c, premultiplied, covers, cover,                                                       \
                [](__m128i x, __m128i da, __m128i sc, __m128i sa) { return sumsOf(x, da, sc, sa); });          \
        }                                                                                                      \
    };
WYR_SEPARABLE_COLORS(MultiplyColors, Multiply, multiplySums)
WYR_SEPARABLE_COLORS(ScreenColors, Screen, screenSums)
WYR_SEPARABLE_COLORS(OverlayColors, Overlay, overlaySums)
WYR_SEPARABLE_COLORS(HardLightColors, HardLight, hardLightSums)
WYR_SEPARABLE_COLORS(LightenColors, Lighten, lightenSums)
WYR_SEPARABLE_COLORS(ExclusionColors, Exclusion, exclusionSums)
#undef WYR_SEPARABLE_COLORS
struct DarkenColors {
    static bool colors(std::uint8_t* p, unsigned len, const agg::rgba8* c, bool premultiplied,
                       const std::uint8_t* covers, unsigned cover) noexcept {
        return minimumColors<false>(p, len, c, premultiplied, covers, cover, &blendDarken);
    }
};
struct DifferenceColors {
    static bool colors(std::uint8_t* p, unsigned len, const agg::rgba8* c, bool premultiplied,
                       const std::uint8_t* covers, unsigned cover) noexcept {
        return minimumColors<true>(p, len, c, premultiplied, covers, cover, &blendDifference);
    }
};

// Dodge, burn and soft light with a colour per pixel at full coverage: each
// pixel's source terms in float lanes, as Rule::source() computes them
// (the reciprocal 1 / n by a division is the table's entry; 255.a^2 is a
// whole number below 2^24), then the run loops' per-pixel steps.
template <class Colour, class Pixel>
void floatColours(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                  const std::uint8_t* covers, unsigned cover, Colour colour, Pixel pixel) noexcept {
    const __m128 alphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    colourRuns(
        p, len, colors, premultiplied, covers, cover,
        [=](__m128i x16, __m128i s16) {
            const __m128i zero = _mm_setzero_si128();
            auto one = [&](__m128i x, __m128i s) {
                const __m128 d = _mm_cvtepi32_ps(x), fs = _mm_cvtepi32_ps(s);
                const __m128 da = _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 3, 3, 3));
                const __m128 a = _mm_shuffle_ps(fs, fs, _MM_SHUFFLE(3, 3, 3, 3));
                const __m128 full = _mm_set1_ps(255.0f);
                const __m128 sa = _mm_mul_ps(a, full);  // the source alpha times the coverage (255)
                const __m128 outA =
                    div2(_mm_add_ps(_mm_mul_ps(da, _mm_set1_ps(65025.0f)), _mm_mul_ps(sa, _mm_sub_ps(full, da))));
                const __m128i q = _mm_cvttps_epi32(selectPs(alphaLane, outA, colour(d, da, fs, a, sa, outA)));
                // A target without alpha takes the source; no source alpha keeps the target.
                const __m128i clear = _mm_castps_si128(_mm_cmpeq_ps(da, _mm_setzero_ps()));
                const __m128i none = _mm_castps_si128(_mm_cmpeq_ps(a, _mm_setzero_ps()));
                return select(none, x, select(clear, s, q));
            };
            return _mm_packs_epi32(one(_mm_unpacklo_epi16(x16, zero), _mm_unpacklo_epi16(s16, zero)),
                                   one(_mm_unpackhi_epi16(x16, zero), _mm_unpackhi_epi16(s16, zero)));
        },
        pixel);
}

template <class Rule>
auto sourceOnClearPixel(bool premultiplied) noexcept {
    return [=](std::uint8_t* q, const agg::rgba8& k, unsigned kc) {
        const std::uint8_t* m = mulTable[premultiplied ? 255 : k.a];
        blendops::SourceOnClear<Rule>::blend(q, m[k.r], m[k.g], m[k.b], k.a, kc);
    };
}

template <bool Burn>
bool quotientColors(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                    const std::uint8_t* covers, unsigned cover) noexcept {
    using Rule = std::conditional_t<Burn, blendops::ColorBurn, blendops::ColorDodge>;
    floatColours(
        p, len, colors, premultiplied, covers, cover,
        [](__m128 d, __m128 da, __m128 c, __m128 a, __m128 sa, __m128 outA) {
            const __m128 full = _mm_set1_ps(255.0f), zero = _mm_setzero_ps();
            const __m128 aa = _mm_mul_ps(_mm_mul_ps(a, a), full);  // cover.a^2
            __m128 k, none = zero;
            if constexpr (Burn) {
                none = _mm_cmpeq_ps(c, zero);
                k = _mm_andnot_ps(none, _mm_mul_ps(aa, _mm_div_ps(_mm_set1_ps(1.0f), c)));
            } else {
                k = selectPs(_mm_cmplt_ps(c, a), _mm_mul_ps(aa, _mm_div_ps(_mm_set1_ps(1.0f), _mm_sub_ps(a, c))),
                             _mm_set1_ps(blendops::kHuge));
            }
            const __m128 sc = _mm_mul_ps(c, full);
            return quotientColour<Burn>(d, da, sc, k, none, sa, _mm_sub_ps(_mm_set1_ps(65025.0f), sa), outA);
        },
        sourceOnClearPixel<Rule>(premultiplied));
    return true;
}

inline bool softLightColors(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                            const std::uint8_t* covers, unsigned cover) noexcept {
    floatColours(
        p, len, colors, premultiplied, covers, cover,
        [](__m128 d, __m128 da, __m128 c, __m128 a, __m128, __m128 outA) {
            const __m128 unit = _mm_set1_ps(1.0f / 255.0f), unitCover = _mm_set1_ps(unitTable[255]);
            const __m128 fsc = _mm_mul_ps(_mm_mul_ps(c, unit), unitCover);
            const __m128 fsa = _mm_mul_ps(_mm_mul_ps(a, unit), unitCover);
            const __m128 lower = _mm_cmple_ps(_mm_add_ps(c, c), a);
            return softLightColour(d, da, fsc, _mm_add_ps(fsc, fsc), fsa, _mm_sub_ps(_mm_set1_ps(1.0f), fsa), lower,
                                   outA);
        },
        sourceOnClearPixel<blendops::SoftLight>(premultiplied));
    return true;
}

struct ColorDodgeColors {
    static bool colors(std::uint8_t* p, unsigned len, const agg::rgba8* c, bool premultiplied,
                       const std::uint8_t* covers, unsigned cover) noexcept {
        return quotientColors<false>(p, len, c, premultiplied, covers, cover);
    }
};
struct ColorBurnColors {
    static bool colors(std::uint8_t* p, unsigned len, const agg::rgba8* c, bool premultiplied,
                       const std::uint8_t* covers, unsigned cover) noexcept {
        return quotientColors<true>(p, len, c, premultiplied, covers, cover);
    }
};
struct SoftLightColors {
    static bool colors(std::uint8_t* p, unsigned len, const agg::rgba8* c, bool premultiplied,
                       const std::uint8_t* covers, unsigned cover) noexcept {
        return softLightColors(p, len, c, premultiplied, covers, cover);
    }
};

#else

// Without SSE2 (a 32-bit target built without it) these modes take their
// general per-pixel loop.
struct NoVectorLoop {
    static bool run(std::uint8_t*, unsigned, PremultipliedColor, unsigned) noexcept { return false; }
};
using Overlay = NoVectorLoop;
using HardLight = NoVectorLoop;
using Lighten = NoVectorLoop;
using Exclusion = NoVectorLoop;
using Darken = NoVectorLoop;
using Difference = NoVectorLoop;

struct NoColorLoop {
    static bool colors(std::uint8_t*, unsigned, const agg::rgba8*, bool, const std::uint8_t*, unsigned) noexcept {
        return false;
    }
};
using MultiplyColors = NoColorLoop;
using ScreenColors = NoColorLoop;
using OverlayColors = NoColorLoop;
using HardLightColors = NoColorLoop;
using LightenColors = NoColorLoop;
using ExclusionColors = NoColorLoop;
using DarkenColors = NoColorLoop;
using DifferenceColors = NoColorLoop;
using ColorDodgeColors = NoColorLoop;
using ColorBurnColors = NoColorLoop;
using SoftLightColors = NoColorLoop;

// Dodge, burn and soft light still compute their source terms once per run.
struct ColorDodge {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return sourceOnClearRun<blendops::ColorDodge>(p, len, s, cover);
    }
};
struct ColorBurn {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return sourceOnClearRun<blendops::ColorBurn>(p, len, s, cover);
    }
};
struct SoftLight {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return sourceOnClearRun<blendops::SoftLight>(p, len, s, cover);
    }
};

#endif

}  // namespace blendspans

}  // namespace wyr
