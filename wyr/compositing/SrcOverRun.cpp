#include "wyr/compositing/SrcOverRun.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define WYR_SRC_OVER_X86 1
#include <immintrin.h>
#endif

#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"

namespace wyr {
namespace srcover {

static_assert(sizeof(agg::rgba8) == 4, "colours are read as 32-bit pixels");

namespace {

inline std::uint32_t load32(const void* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

void runScalar(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept {
    const std::uint8_t* keep = mulTable[255 - alpha];
    const std::uint8_t* fade = mulTable[alpha];
    for (unsigned i = 0; i < len; ++i, p += 4) {
        for (int c = 0; c < 3; ++c) {
            const unsigned v = unsigned(keep[p[c]]) + add[c];
            p[c] = std::uint8_t(v > 255 ? 255 : v);
        }
        p[3] = std::uint8_t(p[3] + alpha - fade[p[3]]);
    }
}

void colorsScalar(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                  unsigned cover, bool premultiplied) noexcept {
    for (unsigned i = 0; i < len; ++i, p += 4) colorPixel(p, colors[i], covers ? covers[i] : cover, premultiplied);
}

#if defined(WYR_SRC_OVER_X86)

// The vector forms work on 16-bit lanes holding bytes. In them the alpha
// channel follows the colour channels' formula: D + alpha - M(alpha, D) equals
// M(255 - alpha, D) + alpha, since alpha·D/255 never ends in exactly one half
// (255 is odd), so rounding 255 - alpha and alpha·D/255 are complements. The
// branches of the scalar form need no test either: alpha 0 gives M(255, D) = D
// plus nothing, alpha 255 gives 0 plus M(255, S) = S. Only premultiplied
// colours above their alpha need the explicit "alpha 0 leaves the pixel".
//
// M(x, y) = round(x·y/255) = (t + (t >> 8)) >> 8 with t = x·y + 128, which is
// the high half of t·257 (t < 2^16): two multiplies and an add per lane.

namespace {

inline __m128i mul255(__m128i x, __m128i y) noexcept {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Two pixels: destination d (B, G, R, A), colour c (R, G, B, A), coverage per lane.
inline __m128i colorPair(__m128i d, __m128i c, __m128i cov, bool premultiplied) noexcept {
    const __m128i s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i alpha = mul255(sa, cov);
    __m128i add;
    if (premultiplied) {
        add = _mm_andnot_si128(_mm_cmpeq_epi16(alpha, _mm_setzero_si128()), mul255(cov, s));
    } else {
        add = mul255(alpha, _mm_or_si128(s, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255)));
    }
    const __m128i keep = mul255(_mm_sub_epi16(_mm_set1_epi16(255), alpha), d);
    return _mm_add_epi16(keep, add);
}

// Bytes R, G, B, A to B, G, R, A in each 32-bit pixel.
inline __m128i swapRedBlue(__m128i c) noexcept {
    const __m128i rb = _mm_and_si128(c, _mm_set1_epi32(0x00FF00FF));
    const __m128i ga = _mm_andnot_si128(_mm_set1_epi32(0x00FF00FF), c);
    return _mm_or_si128(ga, _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)));
}

inline bool allOpaque(__m128i c) noexcept {
    const __m128i a = _mm_or_si128(c, _mm_set1_epi32(0x00FFFFFF));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_set1_epi8(-1))) == 0xFFFF;
}

}  // namespace

void runSse2(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept {
    const std::int16_t inv = std::int16_t(255 - alpha), a = std::int16_t(alpha);
    const __m128i mul = _mm_setr_epi16(inv, inv, inv, inv, inv, inv, inv, inv);
    const __m128i addv = _mm_setr_epi16(add[0], add[1], add[2], a, add[0], add[1], add[2], a);
    const __m128i zero = _mm_setzero_si128();
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = _mm_add_epi16(mul255(_mm_unpacklo_epi8(d, zero), mul), addv);
        const __m128i hi = _mm_add_epi16(mul255(_mm_unpackhi_epi8(d, zero), mul), addv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));  // saturates at 255
    }
    runScalar(p, len - i, alpha, add);
}

void colorsSse2(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                unsigned cover, bool premultiplied) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(std::int16_t(cover));
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + i));
        __m128i covLo = one, covHi = one;
        bool full = cover == 255;
        if (covers) {
            const std::uint32_t k = load32(covers + i);
            full = k == 0xFFFFFFFFu;
            const __m128i k16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(k)), zero);
            const __m128i k2 = _mm_unpacklo_epi16(k16, k16);
            covLo = _mm_unpacklo_epi32(k2, k2);
            covHi = _mm_unpackhi_epi32(k2, k2);
        }
        if (full && allOpaque(c)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), swapRedBlue(c));
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = colorPair(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(c, zero), covLo, premultiplied);
        const __m128i hi = colorPair(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(c, zero), covHi, premultiplied);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
    }
    colorsScalar(p, len - i, colors + i, covers ? covers + i : nullptr, cover, premultiplied);
}

#define WYR_AVX2 __attribute__((target("avx2")))

namespace {

WYR_AVX2 inline __m256i mul255x(__m256i x, __m256i y) noexcept {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Eight pixels of a run: M(255 - alpha, D) + add in each lane, limited to 255.
WYR_AVX2 inline __m256i runBlend(__m256i d, __m256i mul, __m256i addv, __m256i zero) noexcept {
    const __m256i lo = _mm256_add_epi16(mul255x(_mm256_unpacklo_epi8(d, zero), mul), addv);
    const __m256i hi = _mm256_add_epi16(mul255x(_mm256_unpackhi_epi8(d, zero), mul), addv);
    return _mm256_packus_epi16(lo, hi);
}

// Byte shuffles within each 128-bit half; -1 makes a zero byte.
#define WYR_LANES(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)

}  // namespace

WYR_AVX2 void runAvx2(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept {
    const __m256i mul = _mm256_set1_epi16(std::int16_t(255 - alpha));
    const std::int16_t a = std::int16_t(alpha);
    const __m256i addv = _mm256_setr_epi16(add[0], add[1], add[2], a, add[0], add[1], add[2], a, add[0], add[1],
                                           add[2], a, add[0], add[1], add[2], a);
    const __m256i zero = _mm256_setzero_si256();
    if (len < 8) {
        // A short run in one masked step (masked-off lanes are neither read
        // nor written).
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(len)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        int* t = reinterpret_cast<int*>(p);
        _mm256_maskstore_epi32(t, mask, runBlend(_mm256_maskload_epi32(t, mask), mul, addv, zero));
        return;
    }
    // The last eight pixels are blended from their bytes before the loop
    // changes any of them and stored after it: where they overlap the last
    // whole step they get the same bytes again (each pixel's result depends
    // on its own bytes alone), and the run needs no narrower tail.
    std::uint8_t* const end = p + 4 * std::size_t(len - 8);
    const __m256i last = runBlend(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(end)), mul, addv, zero);
    for (unsigned i = 0; i + 8 <= len; i += 8, p += 32) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), runBlend(d, mul, addv, zero));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end), last);
}

// The rows of a rectangle: eight pixels at a time, the last one to seven
// through masked loads and stores (masked-off lanes are neither read nor
// written), the row two ahead asked for while this one is blended.
WYR_AVX2 void rowsAvx2(std::uint8_t* p, std::ptrdiff_t stride, unsigned rows, unsigned len, unsigned alpha,
                       const std::uint8_t add[3]) noexcept {
    const __m256i mul = _mm256_set1_epi16(std::int16_t(255 - alpha));
    const std::int16_t a = std::int16_t(alpha);
    const __m256i addv = _mm256_setr_epi16(add[0], add[1], add[2], a, add[0], add[1], add[2], a, add[0], add[1],
                                           add[2], a, add[0], add[1], add[2], a);
    const __m256i zero = _mm256_setzero_si256();
    const unsigned whole = len & ~7u, rest = len & 7u;
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(int(rest)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (unsigned r = 0; r < rows; ++r, p += stride) {
        if (r + 2 < rows) {
            const std::uint8_t* ahead = p + 2 * stride;
            _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(ahead + 4 * std::size_t(len) - 1), _MM_HINT_T0);
        }
        std::uint8_t* q = p;
        for (unsigned i = 0; i < whole; i += 8, q += 32) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), runBlend(d, mul, addv, zero));
        }
        if (rest) {
            int* t = reinterpret_cast<int*>(q);
            _mm256_maskstore_epi32(t, mask, runBlend(_mm256_maskload_epi32(t, mask), mul, addv, zero));
        }
    }
}

WYR_AVX2 void colorsAvx2(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                         unsigned cover, bool premultiplied) noexcept {
    // The halves unpacked from a vector of eight pixels hold pixels 0, 1 | 4, 5
    // (lo) and 2, 3 | 6, 7 (hi); colours and covers are shuffled to match.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i swap = WYR_LANES(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i sLo = WYR_LANES(2, -1, 1, -1, 0, -1, 3, -1, 6, -1, 5, -1, 4, -1, 7, -1);
    const __m256i sHi = WYR_LANES(10, -1, 9, -1, 8, -1, 11, -1, 14, -1, 13, -1, 12, -1, 15, -1);
    const __m256i aLo = WYR_LANES(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i aHi = WYR_LANES(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    const __m256i kLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
                                         4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i kHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,  //
                                         6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i opaqueAlpha = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i ones = _mm256_set1_epi8(-1);
    const __m256i alphaLane = _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
    const __m256i v255 = _mm256_set1_epi16(255);
    const __m256i one = _mm256_set1_epi16(std::int16_t(cover));
    unsigned i = 0;
    for (; i + 8 <= len; i += 8, p += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colors + i));
        __m256i covLo = one, covHi = one;
        bool full = cover == 255;
        if (covers) {
            std::uint64_t k;
            std::memcpy(&k, covers + i, 8);
            full = k == ~std::uint64_t(0);
            const __m256i kk = _mm256_set1_epi64x(std::int64_t(k));
            covLo = _mm256_shuffle_epi8(kk, kLo);
            covHi = _mm256_shuffle_epi8(kk, kHi);
        }
        if (full && _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(c, opaqueAlpha), ones)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_shuffle_epi8(c, swap));
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i out[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i s = _mm256_shuffle_epi8(c, h ? sHi : sLo);
            const __m256i alpha = mul255x(_mm256_shuffle_epi8(c, h ? aHi : aLo), h ? covHi : covLo);
            __m256i add;
            if (premultiplied) {
                add = _mm256_andnot_si256(_mm256_cmpeq_epi16(alpha, zero), mul255x(h ? covHi : covLo, s));
            } else {
                add = mul255x(alpha, _mm256_or_si256(s, alphaLane));
            }
            const __m256i dd = h ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
            out[h] = _mm256_add_epi16(mul255x(_mm256_sub_epi16(v255, alpha), dd), add);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(out[0], out[1]));
    }
    colorsSse2(p, len - i, colors + i, covers ? covers + i : nullptr, cover, premultiplied);
}

#undef WYR_LANES
#undef WYR_AVX2

bool hasAvx2() noexcept { return cpuHasAvx2(); }

#else  // not x86: the tables alone

void runSse2(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept {
    runScalar(p, len, alpha, add);
}
void runAvx2(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept {
    runScalar(p, len, alpha, add);
}
void colorsSse2(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                unsigned cover, bool premultiplied) noexcept {
    colorsScalar(p, len, colors, covers, cover, premultiplied);
}
void colorsAvx2(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                unsigned cover, bool premultiplied) noexcept {
    colorsScalar(p, len, colors, covers, cover, premultiplied);
}
void rowsAvx2(std::uint8_t* p, std::ptrdiff_t stride, unsigned rows, unsigned len, unsigned alpha,
              const std::uint8_t add[3]) noexcept {
    for (unsigned r = 0; r < rows; ++r, p += stride) runScalar(p, len, alpha, add);
}
bool hasAvx2() noexcept { return false; }

#endif

}  // namespace srcover

void srcOverRun(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept {
    if (srcover::hasAvx2())
        srcover::runAvx2(p, len, alpha, add);
    else
        srcover::runSse2(p, len, alpha, add);
}

void srcOverRows(std::uint8_t* p, std::ptrdiff_t stride, unsigned rows, unsigned len, unsigned alpha,
                 const std::uint8_t add[3]) noexcept {
    if (srcover::hasAvx2()) {
        srcover::rowsAvx2(p, stride, rows, len, alpha, add);
        return;
    }
    for (unsigned r = 0; r < rows; ++r, p += stride) srcover::runSse2(p, len, alpha, add);
}

void srcOverColors(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                   unsigned cover, bool premultiplied) noexcept {
    if (srcover::hasAvx2())
        srcover::colorsAvx2(p, len, colors, covers, cover, premultiplied);
    else
        srcover::colorsSse2(p, len, colors, covers, cover, premultiplied);
}

}  // namespace wyr
