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

// The widest box whose channel sums fit 16 bits (255 * 257 = 65535).
constexpr std::int64_t kNarrowBox = 257;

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

// Eight 16-bit sums at once, for boxes of at most kNarrowBox pixels (their
// sums stay below 2^16). With q = 256 A + B: q * sum / 2^24 =
// (A * sum + B * sum / 256) / 2^16, where A * sum = hi * 2^16 + lo, so the
// mean is hi plus the carry of lo + floor(B * sum / 256) out of 16 bits.
inline __m128i boxMean8(__m128i sum, __m128i a, __m128i b256) noexcept {
    const __m128i hi = _mm_mulhi_epu16(sum, a), lo = _mm_mullo_epi16(sum, a);
    const __m128i bs = _mm_mulhi_epu16(sum, b256);  // floor(B * 256 * sum / 2^16)
    // lo + bs >= 2^16  <=>  lo > ~bs, compared unsigned through the sign bit.
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(lo, bias), _mm_xor_si128(_mm_xor_si128(bs, _mm_set1_epi16(-1)), bias));
    return _mm_sub_epi16(hi, carry);
}

inline std::uint32_t packPixel(__m128i lanes) noexcept {
    const __m128i words = _mm_packs_epi32(lanes, lanes);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif

}  // namespace wyr
