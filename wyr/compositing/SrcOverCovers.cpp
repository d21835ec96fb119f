#include "wyr/compositing/SrcOverCovers.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define WYR_SRC_OVER_COVERS_X86 1
#include <immintrin.h>
#endif

#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"
#include "wyr/compositing/SrcOverRun.h"

namespace wyr {
namespace srcovercovers {

namespace {

// One pixel through the tables: the reference, and the tails of the vector
// loops.
template <bool Premultiplied>
inline void pixel(std::uint8_t* p, const agg::rgba8& c, unsigned cover) noexcept {
    srcover::colorPixel(p, c, cover, Premultiplied);
}

template <bool Premultiplied>
void scalarLoop(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers) noexcept {
    for (unsigned i = 0; i < len; ++i, p += 4) pixel<Premultiplied>(p, c, covers[i]);
}

}  // namespace

void scalar(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
            bool premultiplied) noexcept {
    if (premultiplied)
        scalarLoop<true>(p, len, c, covers);
    else
        scalarLoop<false>(p, len, c, covers);
}

#if defined(WYR_SRC_OVER_COVERS_X86)

// The vector forms hold bytes in 16-bit lanes, every channel (alpha too) as
// M(255 - alpha, D) + add, with add = M(alpha, S) for a straight colour (its
// alpha lane taken as 255, so it adds alpha) or M(cover, S) for a
// premultiplied one (its alpha lane M(cover, Sa) = alpha). That is the scalar
// form without its branches: D + alpha - M(alpha, D) = M(255 - alpha, D) +
// alpha since alpha·D/255 never ends in one half (255 is odd); alpha 0 gives
// M(255, D) = D plus nothing and alpha 255 gives 0 plus S, as the branches do.
// Only a premultiplied colour above its alpha needs the "alpha 0 leaves the
// pixel" explicitly. The limit at 255 is the saturating pack.
//
// M(x, y) = round(x·y/255) = (t + (t >> 8)) >> 8 with t = x·y + 128: the high
// half of t·257 (t < 2^16).

namespace {

inline std::uint32_t load32(const void* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline __m128i mul255(__m128i x, __m128i y) noexcept {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// The lanes of one colour, pixel by pixel: B, G, R and 255 (straight) or
// the colour's alpha (premultiplied).
template <bool Premultiplied>
inline __m128i sourceLanes(const agg::rgba8& c) noexcept {
    const std::int16_t b = c.b, g = c.g, r = c.r, a = Premultiplied ? c.a : 255;
    return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}

// Two pixels d at coverages cov (each repeated in its pixel's four lanes).
template <bool Premultiplied>
inline __m128i blendPair(__m128i d, __m128i cov, __m128i sa, __m128i s) noexcept {
    const __m128i alpha = mul255(sa, cov);
    __m128i add;
    if (Premultiplied)
        add = _mm_andnot_si128(_mm_cmpeq_epi16(alpha, _mm_setzero_si128()), mul255(cov, s));
    else
        add = mul255(alpha, s);
    return _mm_add_epi16(mul255(_mm_sub_epi16(_mm_set1_epi16(255), alpha), d), add);
}

// Pixels at one coverage: the run form (one multiply per lane). False when
// the blend leaves them as they are.
template <bool Premultiplied>
inline bool runConstants(const agg::rgba8& c, unsigned cover, unsigned& alpha, std::int16_t add[4]) noexcept {
    alpha = mulTable[c.a][cover];
    if (alpha == 0) return false;
    const std::uint8_t* m = mulTable[Premultiplied ? cover : alpha];
    add[0] = m[c.b], add[1] = m[c.g], add[2] = m[c.r], add[3] = std::int16_t(alpha);
    return true;
}

template <bool Premultiplied>
void sse2Loop(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sa = _mm_set1_epi16(c.a);
    const __m128i s = sourceLanes<Premultiplied>(c);
    const std::uint32_t opaque = (std::uint32_t(255) << 24) | (std::uint32_t(c.r) << 16) |
                                 (std::uint32_t(c.g) << 8) | c.b;
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) {
        const std::uint32_t k = load32(covers + i);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i lo, hi;
        if (k == (k & 0xFFu) * 0x01010101u) {
            unsigned alpha;
            std::int16_t add[4];
            if (!runConstants<Premultiplied>(c, k & 0xFFu, alpha, add)) continue;
            if (alpha == 255) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_set1_epi32(int(opaque)));
                continue;
            }
            const __m128i inv = _mm_set1_epi16(std::int16_t(255 - alpha));
            const __m128i addv = _mm_setr_epi16(add[0], add[1], add[2], add[3], add[0], add[1], add[2], add[3]);
            lo = _mm_add_epi16(mul255(_mm_unpacklo_epi8(d, zero), inv), addv);
            hi = _mm_add_epi16(mul255(_mm_unpackhi_epi8(d, zero), inv), addv);
        } else {
            const __m128i k16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(k)), zero);
            const __m128i k2 = _mm_unpacklo_epi16(k16, k16);
            lo = blendPair<Premultiplied>(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(k2, k2), sa, s);
            hi = blendPair<Premultiplied>(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(k2, k2), sa, s);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
    }
    scalarLoop<Premultiplied>(p, len - i, c, covers + i);
}

#define WYR_AVX2 __attribute__((target("avx2")))

WYR_AVX2 inline __m256i mul255x(__m256i x, __m256i y) noexcept {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

template <bool Premultiplied>
WYR_AVX2 inline __m256i blendQuad(__m256i d, __m256i cov, __m256i sa, __m256i s) noexcept {
    const __m256i alpha = mul255x(sa, cov);
    __m256i add;
    if (Premultiplied)
        add = _mm256_andnot_si256(_mm256_cmpeq_epi16(alpha, _mm256_setzero_si256()), mul255x(cov, s));
    else
        add = mul255x(alpha, s);
    return _mm256_add_epi16(mul255x(_mm256_sub_epi16(_mm256_set1_epi16(255), alpha), d), add);
}

template <bool Premultiplied>
WYR_AVX2 void avx2Loop(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers) noexcept {
    // Unpacking eight pixels gives pixels 0, 1 | 4, 5 (lo) and 2, 3 | 6, 7
    // (hi); the coverages are shuffled to match, each into its pixel's lanes.
    const __m256i kLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
                                         4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i kHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,  //
                                         6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sa = _mm256_set1_epi16(c.a);
    const __m256i s = _mm256_broadcastsi128_si256(sourceLanes<Premultiplied>(c));
    const std::uint32_t opaque = (std::uint32_t(255) << 24) | (std::uint32_t(c.r) << 16) |
                                 (std::uint32_t(c.g) << 8) | c.b;
    // Eight pixels at their own coverages, the general form.
    auto blend8 = [&](__m256i d, std::uint64_t k) WYR_AVX2 {
        const __m256i kk = _mm256_set1_epi64x(std::int64_t(k));
        const __m256i lo = blendQuad<Premultiplied>(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(kk, kLo), sa, s);
        const __m256i hi = blendQuad<Premultiplied>(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(kk, kHi), sa, s);
        return _mm256_packus_epi16(lo, hi);
    };
    if (len < 8) {
        // A short span in one masked step; the lanes past it have coverage 0
        // and are neither read nor written.
        std::uint64_t k = 0;
        std::memcpy(&k, covers, len);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(len)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        int* t = reinterpret_cast<int*>(p);
        _mm256_maskstore_epi32(t, mask, blend8(_mm256_maskload_epi32(t, mask), k));
        return;
    }
    // The last eight pixels are blended from their bytes first and stored
    // last, over the overlap with the final whole step (the same bytes: each
    // pixel's result depends on its own bytes and coverage alone).
    std::uint8_t* const end = p + 4 * std::size_t(len - 8);
    std::uint64_t endCovers;
    std::memcpy(&endCovers, covers + len - 8, 8);
    const __m256i last = blend8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(end)), endCovers);
    unsigned i = 0;
    for (; i + 8 <= len; i += 8, p += 32) {
        std::uint64_t k;
        std::memcpy(&k, covers + i, 8);
        __m256i lo, hi;
        if (k == (k & 0xFFu) * 0x0101010101010101u) {
            unsigned alpha;
            std::int16_t add[4];
            if (!runConstants<Premultiplied>(c, unsigned(k & 0xFFu), alpha, add)) continue;
            if (alpha == 255) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_set1_epi32(int(opaque)));
                continue;
            }
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i inv = _mm256_set1_epi16(std::int16_t(255 - alpha));
            const __m256i addv = _mm256_set1_epi64x(std::int64_t(std::uint16_t(add[0])) |
                                                    (std::int64_t(std::uint16_t(add[1])) << 16) |
                                                    (std::int64_t(std::uint16_t(add[2])) << 32) |
                                                    (std::int64_t(std::uint16_t(add[3])) << 48));
            lo = _mm256_add_epi16(mul255x(_mm256_unpacklo_epi8(d, zero), inv), addv);
            hi = _mm256_add_epi16(mul255x(_mm256_unpackhi_epi8(d, zero), inv), addv);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                                blend8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), k));
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(lo, hi));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end), last);
}

#undef WYR_AVX2

}  // namespace

void sse2(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
          bool premultiplied) noexcept {
    if (premultiplied)
        sse2Loop<true>(p, len, c, covers);
    else
        sse2Loop<false>(p, len, c, covers);
}

__attribute__((target("avx2"))) void avx2(std::uint8_t* p, unsigned len, const agg::rgba8& c,
                                          const std::uint8_t* covers, bool premultiplied) noexcept {
    if (premultiplied)
        avx2Loop<true>(p, len, c, covers);
    else
        avx2Loop<false>(p, len, c, covers);
}

#else  // no SSE2: the tables alone

void sse2(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
          bool premultiplied) noexcept {
    scalar(p, len, c, covers, premultiplied);
}
void avx2(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
          bool premultiplied) noexcept {
    scalar(p, len, c, covers, premultiplied);
}

#endif

}  // namespace srcovercovers

void srcOverCovers(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
                   bool premultiplied) noexcept {
    if (cpuHasAvx2())
        srcovercovers::avx2(p, len, c, covers, premultiplied);
    else
        srcovercovers::sse2(p, len, c, covers, premultiplied);
}

}  // namespace wyr
