#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wyr/core/LookupTables.h"

namespace wyr {

// Src-over of one colour at one coverage over a run of pixels (bytes B, G, R,
// A): each colour channel becomes M(255 - alpha, D) + add, the alpha
// D + alpha - M(alpha, D), results limited to 255. add holds the colour's
// contribution (B, G, R), computed once per run by the caller.
//
// Exactly mulTable's arithmetic: for 8-bit x and y, round(x*y/255) equals
// (t + (t >> 8)) >> 8 with t = x*y + 128, which vectorises. Long translucent
// runs (aliased spans and the interiors of anti-aliased ones) are the common
// case, so they are blended four pixels at a time where SSE2 exists.
inline void srcOverRun(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept {
    const std::uint8_t* keep = mulTable[255 - alpha];
    const std::uint8_t* fade = mulTable[alpha];
    unsigned i = 0;
#if defined(__SSE2__)
    const std::uint16_t inv = std::uint16_t(255 - alpha), a = std::uint16_t(alpha);
    const __m128i mul = _mm_setr_epi16(inv, inv, inv, a, inv, inv, inv, a);
    const __m128i addv = _mm_setr_epi16(add[0], add[1], add[2], 0, add[0], add[1], add[2], 0);
    const __m128i alphav = _mm_setr_epi16(0, 0, 0, a, 0, 0, 0, a);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i zero = _mm_setzero_si128();
    auto blend = [&](__m128i d) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, mul), half);
        const __m128i m = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        const __m128i colour = _mm_add_epi16(m, addv);
        const __m128i alphaOut = _mm_sub_epi16(_mm_add_epi16(d, alphav), m);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, alphaOut));
    };
    for (; i + 4 <= len; i += 4, p += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = blend(_mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));  // saturates at 255
    }
#endif
    for (; i < len; ++i, p += 4) {
        for (int c = 0; c < 3; ++c) {
            const unsigned v = unsigned(keep[p[c]]) + add[c];
            p[c] = std::uint8_t(v > 255 ? 255 : v);
        }
        p[3] = std::uint8_t(p[3] + alpha - fade[p[3]]);
    }
}

}  // namespace wyr
