#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "wyr/core/LookupTables.h"
#include "wyr/imageops/ByteMath.h"
#include "wyr/imageops/Premultiply.h"

namespace wyr {

// Un-premultiplying four pixels at a time with divTable's bytes, in float
// lanes instead of a table read per channel.
//
// For colour b below alpha a, divTable[a][b] is b·255/a rounded to nearest.
// Its fractions are multiples of 1/a, so for |δ| ≤ 1/2
//     y = (510·b + a + δ) / (2a) = b·255/a + 1/2 + δ/(2a)
// truncates to the rounded value, stays at least 1/(4a) ≥ 1/1020 away from
// an integer, and sends every exact half (b·255/a = n + 1/2) up for δ = 1/2,
// down for δ = -1/2. Float arithmetic on values below 256 errs by less than
// 1e-4, so the truncation is exact. For b ≥ a, y exceeds 255 and the packs
// saturate it to 255.
//
// The table is built in double as b·(255/a) + 0.5, where 255/a is already
// rounded: at some exact halves the product lands just below n + 1/2 and the
// table rounds down (divTable[50][25] = 127). Most alphas round all their
// halves one way, which δ reproduces; five round some up and some down, and
// pixels with those alphas are taken from the table.

// Per alpha, y = b·scale + bias. Alpha 255 keeps b through the formula
// (y = b + 1/2 + 1/1020), alpha 0 with scale 1 and bias 1/2. A negative bias
// marks the alphas whose halves go both ways.
struct DivisionLanes {
    float v[256][2];
};
constexpr DivisionLanes divisionLanes = [] {
    DivisionLanes t{};
    t.v[0][0] = 1.0f;
    t.v[0][1] = 0.5f;
    for (int a = 1; a < 256; ++a) {
        bool up = false, down = false;
        for (int b = 1; b < a; ++b)
            if (510 * b % a == 0 && (510 * b / a) % 2 == 1) {
                const bool roundedDown = 2 * divTable[a][b] + 1 == 510 * b / a;
                down = down || roundedDown;
                up = up || !roundedDown;
            }
        const float halfStep = 0.5f / float(a);
        t.v[a][0] = 510.0f * halfStep;
        const float bias = (float(a) + (down && !up ? -0.5f : 0.5f)) * halfStep;
        t.v[a][1] = up && down ? -bias : bias;
    }
    return t;
}();

#if defined(__SSE2__)
namespace lanes {

// Channel values of four pixels, as floats, and their quotients.
inline __m128i quotient(__m128i p, int shift, __m128 scale, __m128 bias) noexcept {
    const __m128 c = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, shift), _mm_set1_epi32(0xFF)));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, scale), bias));
}

// Four pixels' B, G, R, A planes (32-bit lanes) interleaved back into pixels;
// the packs saturate every plane to 0..255.
inline __m128i interleave(__m128i b, __m128i g, __m128i r, __m128i a) noexcept {
    const __m128i planes = _mm_packus_epi16(_mm_packs_epi32(b, r), _mm_packs_epi32(g, a));
    const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
    return _mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8));
}

inline __m128 pairAt(unsigned alpha) noexcept {
    return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(divisionLanes.v[alpha])));
}

}  // namespace lanes

// Whether each of the four pixels has alpha 0 or 255 (nothing to undo).
inline bool opaqueOrClear4(__m128i p) noexcept {
    const __m128i a = _mm_srli_epi32(p, 24);
    const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()), _mm_cmpeq_epi32(a, _mm_set1_epi32(255)));
    return _mm_movemask_epi8(keep) == 0xFFFF;
}

// The four pixels at src (already loaded as p) un-premultiplied; alpha 0
// and 255 are kept, as is every alpha. The alphas are read from memory to
// fetch their constants, which is cheaper than extracting them.
[[gnu::always_inline]] inline __m128i unpremultiply4(__m128i p, const std::uint32_t* src) noexcept {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src);
    const __m128 p01 = _mm_movelh_ps(lanes::pairAt(bytes[3]), lanes::pairAt(bytes[7]));
    const __m128 p23 = _mm_movelh_ps(lanes::pairAt(bytes[11]), lanes::pairAt(bytes[15]));
    const __m128 scale = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 signedBias = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 bias = _mm_andnot_ps(_mm_set1_ps(-0.0f), signedBias);
    const __m128i b = lanes::quotient(p, 0, scale, bias);
    const __m128i g = lanes::quotient(p, 8, scale, bias);
    const __m128i r = lanes::quotient(p, 16, scale, bias);
    const __m128i out = lanes::interleave(b, g, r, _mm_srli_epi32(p, 24));
    const int tableLanes = _mm_movemask_ps(signedBias);
    if (tableLanes == 0) return out;
    // Rare: alphas whose halves go both ways take their pixel from the table.
    alignas(16) std::uint32_t res[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(res), out);
    for (int k = 0; k < 4; ++k)
        if (tableLanes >> k & 1) res[k] = unpremultiplied(src[k]);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(res));
}

// Colour of four pixels packed in pairs of 16-bit lanes, rg = R | G << 16 and
// ba = B | A << 16, as a colour matrix takes it.
struct ColourPairs {
    __m128i rg, ba;
};

inline ColourPairs colourPairs(__m128i v) noexcept {
    const __m128i byte = _mm_set1_epi32(0xFF), second = _mm_set1_epi32(0x00FF0000);
    return {_mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), byte), _mm_and_si128(_mm_slli_epi32(v, 8), second)),
            _mm_or_si128(_mm_and_si128(v, byte), _mm_and_si128(_mm_srli_epi32(v, 8), second))};
}

// unpremultiply4, delivered as pairs without going back to pixels: the
// quotients are limited to 255 in float instead of by the packs.
[[gnu::always_inline]] inline ColourPairs unpremultipliedPairs(__m128i p, const std::uint32_t* src) noexcept {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src);
    const __m128 p01 = _mm_movelh_ps(lanes::pairAt(bytes[3]), lanes::pairAt(bytes[7]));
    const __m128 p23 = _mm_movelh_ps(lanes::pairAt(bytes[11]), lanes::pairAt(bytes[15]));
    const __m128 signedBias = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
    if (_mm_movemask_ps(signedBias) != 0) {
        // Rare: an alpha whose halves go both ways; the table for all four.
        alignas(16) std::uint32_t res[4];
        for (int k = 0; k < 4; ++k) res[k] = unpremultiplied(src[k]);
        return colourPairs(_mm_load_si128(reinterpret_cast<const __m128i*>(res)));
    }
    const __m128 scale = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 most = _mm_set1_ps(255.0f);
    const __m128i byte = _mm_set1_epi32(0xFF);
    auto quotient = [&](__m128i c) {
        return _mm_cvttps_epi32(_mm_min_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(c), scale), signedBias), most));
    };
    const __m128i b = quotient(_mm_and_si128(p, byte));
    const __m128i g = quotient(_mm_and_si128(_mm_srli_epi32(p, 8), byte));
    const __m128i r = quotient(_mm_and_si128(_mm_srli_epi32(p, 16), byte));
    return {_mm_or_si128(r, _mm_slli_epi32(g, 16)),
            _mm_or_si128(b, _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0x00FF0000)))};
}

#if defined(__x86_64__) || defined(__i386__)
// divTable by the operations it is built with, in double lanes: 255 / a
// divided per pixel (correctly rounded, as the table's), then
// b * (255 / a) + 0.5 truncated. The same IEEE operations on the same operands
// give the same doubles, so every byte matches, the double-rounded halves
// included, with no per-alpha data. The division makes it slower than the
// float lanes (one 256-bit division per four pixels), so it serves the rare
// groups those cannot do. The multiply and add stay separate: these functions
// are compiled without FMA, so nothing fuses them. Alpha 0 is taken as 255
// (reciprocal 1), which keeps its colour; b >= a gives at least 255.5, which
// the packs saturate to 255.
namespace exact {

__attribute__((target("avx2"))) inline __m128i channel(__m128i p, int shift) noexcept {
    return _mm_and_si128(_mm_srli_epi32(p, shift), _mm_set1_epi32(0xFF));
}

__attribute__((target("avx2"))) inline __m256d reciprocals(__m128i p) noexcept {
    const __m128i a = _mm_srli_epi32(p, 24);
    const __m128i divisor = _mm_or_si128(a, _mm_and_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()), _mm_set1_epi32(255)));
    return _mm256_div_pd(_mm256_set1_pd(255.0), _mm256_cvtepi32_pd(divisor));
}

// Four channel values (32-bit lanes) divided; up to 65025 for b >= a.
__attribute__((target("avx2"))) inline __m128i quotient(__m128i c, __m256d inv) noexcept {
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(c), inv), _mm256_set1_pd(0.5)));
}

__attribute__((target("avx2"), noinline)) inline __m128i unpremultiply4(__m128i p) noexcept {
    const __m256d inv = reciprocals(p);
    return lanes::interleave(quotient(channel(p, 0), inv), quotient(channel(p, 8), inv), quotient(channel(p, 16), inv),
                             _mm_srli_epi32(p, 24));
}

}  // namespace exact

// unpremultiply4 for processors with AVX2 and FMA, in fewer instructions:
// byte shuffles pick the channels and interleave the results, the multiply
// and add are fused (one rounding instead of two keeps y within the same
// 1/1020 of the truncation point, so the bytes are the same), the skip test
// is one vptest, and a group with an alpha whose halves go both ways is
// divided exactly in double lanes (out of line) instead of read from the
// table through memory.
namespace fused {

// Four pixels all of alpha 0 or 255: alpha + 1 is then 1 or wraps to 0.
__attribute__((target("avx2"))) inline bool opaqueOrClear4(__m128i p) noexcept {
    return _mm_testz_si128(_mm_add_epi32(p, _mm_set1_epi32(0x01000000)), _mm_set1_epi32(int(0xFE000000u)));
}

struct Constants {
    __m128 scale, bias;
    bool exactOnly;  // an alpha whose halves go both ways
};

__attribute__((target("avx2,fma"))) inline Constants constants(const std::uint32_t* src) noexcept {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src);
    const __m128 p01 = _mm_movelh_ps(lanes::pairAt(bytes[3]), lanes::pairAt(bytes[7]));
    const __m128 p23 = _mm_movelh_ps(lanes::pairAt(bytes[11]), lanes::pairAt(bytes[15]));
    const __m128 signedBias = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
    return {_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)), _mm_andnot_ps(_mm_set1_ps(-0.0f), signedBias),
            _mm_movemask_ps(signedBias) != 0};
}

// Channel k (0 B, 1 G, 2 R) of four pixels, divided; up to 65025 for b >= a.
template <int K>
__attribute__((target("avx2,fma"))) inline __m128i quotient(__m128i p, const Constants& c) noexcept {
    const __m128i pick = _mm_setr_epi8(K, -1, -1, -1, K + 4, -1, -1, -1, K + 8, -1, -1, -1, K + 12, -1, -1, -1);
    return _mm_cvttps_epi32(_mm_fmadd_ps(_mm_cvtepi32_ps(_mm_shuffle_epi8(p, pick)), c.scale, c.bias));
}

// The four pixels at src (already loaded as p) un-premultiplied.
__attribute__((target("avx2,fma"))) inline __m128i unpremultiply4(__m128i p, const std::uint32_t* src) noexcept {
    const Constants c = constants(src);
    if (c.exactOnly) return exact::unpremultiply4(p);
    // Saturated to bytes: B0..3 G0..3 R0..3 0..0, then back into pixels.
    const __m128i planes = _mm_packus_epi16(_mm_packs_epi32(quotient<0>(p, c), quotient<1>(p, c)),
                                            _mm_packs_epi32(quotient<2>(p, c), _mm_setzero_si128()));
    const __m128i order = _mm_setr_epi8(0, 4, 8, -1, 1, 5, 9, -1, 2, 6, 10, -1, 3, 7, 11, -1);
    return _mm_or_si128(_mm_shuffle_epi8(planes, order), _mm_and_si128(p, alphaByteMask()));
}

}  // namespace fused
#endif
#endif

}  // namespace wyr
