#include "wyr/imageops/Premultiply.h"

#include "wyr/imageops/ByteMath.h"

namespace wyr {

namespace {

inline std::uint32_t premultiplied(std::uint32_t v) noexcept {
    const unsigned a = v >> 24;
    if (a == 255) return v;
    if (a == 0) return 0;
    const std::uint8_t* m = mulTable[a];
    return (v & 0xFF000000u) | (std::uint32_t(m[(v >> 16) & 0xFF]) << 16) | (std::uint32_t(m[(v >> 8) & 0xFF]) << 8) |
           m[v & 0xFF];
}

#if defined(__SSE2__)
// Four pixels: the colour lanes take the pixel's alpha as factor, the alpha
// lane 255 (which keeps it); alpha 0 then gives 0 everywhere, 255 the pixel.
inline __m128i premultiply4(__m128i p) noexcept {
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i lo = widenLow(p), hi = widenHigh(p);
    const __m128i flo = _mm_or_si128(_mm_and_si128(alphaLanes(lo), colourLanes), alphaLane);
    const __m128i fhi = _mm_or_si128(_mm_and_si128(alphaLanes(hi), colourLanes), alphaLane);
    return _mm_packus_epi16(mul8x16(lo, flo), mul8x16(hi, fhi));
}

// The 255 / a of every alpha, as the table is built.
struct Reciprocals {
    double v[256];
};
constexpr Reciprocals reciprocals = [] {
    Reciprocals r{};
    for (int a = 1; a < 256; ++a) r.v[a] = 255.0 / a;
    return r;
}();

// b * (255 / a) + 0.5 for two pixels' channel values (32-bit lanes 0 and 1).
inline __m128i quotient2(__m128i c, __m128d inv) noexcept {
    const __m128d q = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(c), inv), _mm_set1_pd(0.5));
    return _mm_cvttpd_epi32(q);
}

// Four pixels' channel k (0 = B) as 32-bit lanes.
inline __m128i channel(__m128i p, int k) noexcept {
    return _mm_and_si128(_mm_srli_epi32(p, 8 * k), _mm_set1_epi32(0xFF));
}

inline __m128i quotient4(__m128i c, __m128d invLo, __m128d invHi) noexcept {
    const __m128i lo = quotient2(c, invLo), hi = quotient2(_mm_srli_si128(c, 8), invHi);
    const __m128i q = _mm_unpacklo_epi64(lo, hi);
    return select(_mm_cmpgt_epi32(q, _mm_set1_epi32(255)), _mm_set1_epi32(255), q);
}

inline __m128i unpremultiply4(__m128i p, const std::uint32_t* px) noexcept {
    const __m128i a = _mm_srli_epi32(p, 24);
    const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()), _mm_cmpeq_epi32(a, _mm_set1_epi32(255)));
    // Alpha 0 reads entry 0 (zero); its lanes are kept anyway.
    const __m128d invLo = _mm_setr_pd(reciprocals.v[px[0] >> 24], reciprocals.v[px[1] >> 24]);
    const __m128d invHi = _mm_setr_pd(reciprocals.v[px[2] >> 24], reciprocals.v[px[3] >> 24]);
    const __m128i b = quotient4(channel(p, 0), invLo, invHi);
    const __m128i g = quotient4(channel(p, 1), invLo, invHi);
    const __m128i r = quotient4(channel(p, 2), invLo, invHi);
    const __m128i out = _mm_or_si128(_mm_or_si128(b, _mm_slli_epi32(g, 8)),
                                     _mm_or_si128(_mm_slli_epi32(r, 16), _mm_and_si128(p, alphaByteMask())));
    return select(keep, p, out);
}
#endif

}  // namespace

void premultiplyRow(std::uint32_t* p, int n) noexcept {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = _mm_loadu_si128(q);
        // Opaque runs are the common case and stay untouched.
        const __m128i opaque = _mm_cmpeq_epi32(_mm_or_si128(v, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1));
        if (_mm_movemask_epi8(opaque) == 0xFFFF) continue;
        _mm_storeu_si128(q, premultiply4(v));
    }
#endif
    for (; i < n; ++i) p[i] = premultiplied(p[i]);
}

void unpremultiplyRow(std::uint32_t* p, int n) noexcept {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = _mm_loadu_si128(q);
        const __m128i a = _mm_srli_epi32(v, 24);
        const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()), _mm_cmpeq_epi32(a, _mm_set1_epi32(255)));
        if (_mm_movemask_epi8(keep) == 0xFFFF) continue;
        _mm_storeu_si128(q, unpremultiply4(v, p + i));
    }
#endif
    for (; i < n; ++i) p[i] = unpremultiplied(p[i]);
}

void premultiplyRegion(const Region& r) noexcept {
    for (int j = 0; j < r.height; ++j) premultiplyRow(r.row(j), r.width);
}

void unpremultiplyRegion(const Region& r) noexcept {
    for (int j = 0; j < r.height; ++j) unpremultiplyRow(r.row(j), r.width);
}

}  // namespace wyr
