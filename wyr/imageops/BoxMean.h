#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

// The mean of a running box sum without a division: q = floor(2^24 / size),
// and (q * sum) >> 24 in 32 bits (sum <= 255 * size, so the product stays
// below 255 * 2^24). It truncates: a sum of size * v gives v - 1 unless size
// is a power of two.
inline std::uint32_t boxReciprocal(std::int64_t size) noexcept { return std::uint32_t((1u << 24) / std::uint64_t(size)); }

inline std::uint32_t boxMean(std::uint32_t sum, std::uint32_t q) noexcept { return (q * sum) >> 24; }

#if defined(__SSE2__)
// Four 32-bit lanes at once; q in every lane. SSE2 has no 32-bit multiply
// that keeps the low half, so even and odd lanes go through the 32 x 32 -> 64
// bit multiply separately: the high 32 bits of (product << 8) are product >> 24.
inline __m128i boxMean4(__m128i sum, __m128i q) noexcept {
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sum, q), 24);
    const __m128i odd = _mm_slli_epi64(_mm_mul_epu32(_mm_srli_epi64(sum, 32), q), 8);
    return _mm_or_si128(even, _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
}

// The four bytes of a pixel as 32-bit lanes, and back (lanes <= 255).
inline __m128i unpackPixel(std::uint32_t p) noexcept {
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
}

inline std::uint32_t packPixel(__m128i lanes) noexcept {
    const __m128i words = _mm_packs_epi32(lanes, lanes);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif

}  // namespace wyr
