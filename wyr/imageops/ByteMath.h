#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wyr/core/LookupTables.h"

namespace wyr {

// The arithmetic of mulTable and divTable in a form that runs on 16-bit or
// float lanes, for loops that handle four pixels at a time. Each gives the
// table's byte for every index pair (checked over the whole domain by the
// tests); scalar code keeps reading the tables.

// mulTable[a][b] for a, b <= 255: with t = a*b + 128, (t + (t >> 8)) >> 8.
// Every intermediate stays below 65536, so unsigned 16-bit lanes suffice.
constexpr unsigned mulByFormula(unsigned a, unsigned b) noexcept {
    const unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// divTable[a][b] for 1 <= a <= 255: the same double operations the table is
// built with, b * (255 / a) + 0.5 truncated, limited to 255 (which covers
// b >= a). Double lanes repeat them exactly, rounding errors included.
inline double reciprocal255(unsigned a) noexcept { return 255.0 / a; }
inline unsigned divByFormula(unsigned a, unsigned b) noexcept {
    const unsigned v = unsigned(b * reciprocal255(a) + 0.5);
    return v > 255 ? 255 : v;
}

#if defined(__SSE2__)
// Eight 16-bit lanes of mulTable[a][b].
inline __m128i mul8x16(__m128i a, __m128i b) noexcept {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels' bytes widened to eight 16-bit lanes, and back.
inline __m128i widenLow(__m128i p) noexcept { return _mm_unpacklo_epi8(p, _mm_setzero_si128()); }
inline __m128i widenHigh(__m128i p) noexcept { return _mm_unpackhi_epi8(p, _mm_setzero_si128()); }

// Each pixel's alpha in all four of its 16-bit lanes.
inline __m128i alphaLanes(__m128i wide) noexcept {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}

// Lanes where v is 0xFF in the alpha byte of each pixel (mask 0xFF000000).
inline __m128i alphaByteMask() noexcept { return _mm_set1_epi32(int(0xFF000000u)); }

inline __m128i select(__m128i mask, __m128i ifSet, __m128i ifClear) noexcept {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}
#endif

}  // namespace wyr
