#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wyr/core/LookupTables.h"

namespace wyr {

// Src-over of a row of source pixels onto a row of target pixels, every pixel
// fully covered, both rows four bytes B, G, R, A. The bytes are exactly those
// of the span path (image span generator, fade by the opacity, then the pixel
// format's src-over at cover 255), computed without the colour array between:
//
//   premultiplied source: s = M(o, min(c, a)) per colour, A = M(o, a)
//   straight source:      A = M(o, a), s = M(A, c) per colour
//   target:               d' = min(255, M(255 - A, d) + s), alpha likewise
//                         with s = A
//
// with M(x, y) = mulTable[x][y]. The pixel format's alpha d + A - M(A, d) is
// the same number as M(255 - A, d) + A (a·d/255 never ends in .5, so rounding
// 255 - A parts and A parts splits d exactly), which lets all four bytes share
// one formula; A = 0 leaves d and A = 255 stores s, as the pixel format does.
namespace rowblend {

// round(a·b / 255) for a, b in 0..255, the value mulTable holds.
constexpr unsigned mul255(unsigned a, unsigned b) noexcept {
    const unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline void blendPixel(std::uint8_t* d, const std::uint8_t* s, unsigned opacity, bool premultiplied) noexcept {
    const unsigned a0 = s[3];
    const unsigned a = mulTable[opacity][a0];
    unsigned c[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = premultiplied ? mulTable[opacity][std::min<unsigned>(s[k], a0)] : mulTable[a][s[k]];
    }
    const std::uint8_t* keep = mulTable[255 - a];
    for (int k = 0; k < 3; ++k) d[k] = std::uint8_t(std::min(255u, unsigned(keep[d[k]]) + c[k]));
    d[3] = std::uint8_t(keep[d[3]] + a);
}

#if defined(__SSE2__)
// mul255 in eight 16-bit lanes (products below 2^16).
inline __m128i mul255x8(__m128i a, __m128i b) noexcept {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha (lane 3 of every four) spread over its four lanes.
inline __m128i spreadAlpha(__m128i v) noexcept {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels in 16-bit lanes: the source's contribution s and its alpha A.
template <bool Premultiplied>
inline void source2(__m128i s16, __m128i opacity, bool faded, __m128i& s, __m128i& a) noexcept {
    if (Premultiplied) {
        // Colour clamped to alpha (a minimum with alpha leaves alpha alone).
        s = _mm_min_epi16(s16, spreadAlpha(s16));
        if (faded) s = mul255x8(s, opacity);
        a = spreadAlpha(s);
    } else {
        a = spreadAlpha(s16);
        if (faded) a = mul255x8(a, opacity);
        const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        s = _mm_or_si128(_mm_andnot_si128(alphaLane, mul255x8(s16, a)), _mm_and_si128(alphaLane, a));
    }
}

template <bool Premultiplied>
inline void blendRowSse2(std::uint8_t* dst, const std::uint8_t* src, unsigned n, unsigned o) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opacity = _mm_set1_epi16(short(o));
    const __m128i full = _mm_set1_epi16(255);
    const bool faded = o != 255;
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    unsigned k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * std::size_t(k)));
        __m128i* out = reinterpret_cast<__m128i*>(dst + 4 * std::size_t(k));
        if (!faded) {
            const int alphas = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, alphaBytes), alphaBytes));
            if ((alphas & 0x8888) == 0x8888) {
                // Four opaque pixels: the source itself (colour above 255
                // alpha cannot happen), or, for straight colour, also itself.
                _mm_storeu_si128(out, v);
                continue;
            }
            const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, alphaBytes), zero));
            if ((clear & 0x8888) == 0x8888) continue;  // four transparent pixels leave the target
        }
        const __m128i d = _mm_loadu_si128(out);
        __m128i sLo, aLo, sHi, aHi;
        source2<Premultiplied>(_mm_unpacklo_epi8(v, zero), opacity, faded, sLo, aLo);
        source2<Premultiplied>(_mm_unpackhi_epi8(v, zero), opacity, faded, sHi, aHi);
        const __m128i dLo = mul255x8(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLo));
        const __m128i dHi = mul255x8(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHi));
        _mm_storeu_si128(out, _mm_adds_epu8(_mm_packus_epi16(dLo, dHi), _mm_packus_epi16(sLo, sHi)));
    }
    for (; k < n; ++k) blendPixel(dst + 4 * std::size_t(k), src + 4 * std::size_t(k), o, Premultiplied);
}
#endif

}  // namespace rowblend

// n pixels of src over dst at full coverage, faded by opacity (0..255); the
// source's colour is premultiplied (and clamped to its alpha) or straight.
inline void blendRowSrcOver(std::uint8_t* dst, const std::uint8_t* src, unsigned n, unsigned opacity,
                            bool srcPremultiplied) noexcept {
    if (opacity == 0) return;
#if defined(__SSE2__)
    if (srcPremultiplied) {
        rowblend::blendRowSse2<true>(dst, src, n, opacity);
    } else {
        rowblend::blendRowSse2<false>(dst, src, n, opacity);
    }
#else
    for (unsigned k = 0; k < n; ++k) {
        rowblend::blendPixel(dst + 4 * std::size_t(k), src + 4 * std::size_t(k), opacity, srcPremultiplied);
    }
#endif
}

}  // namespace wyr
