#include "wyr/compositing/SrcOverSolidRenderer.h"

#include <atomic>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define WYR_SRC_OVER_SOLID_X86 1
#include <immintrin.h>
#endif

#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"
#include "wyr/core/Pixel.h"
#include "wyr/compositing/SrcOverRun.h"

namespace wyr {

namespace {
std::atomic<bool> rowsAllowed{true};

constexpr int kAhead = 3;  // rows: measured best with 3 to 6, worse with 1 or 2

inline std::uint64_t load64(const void* p) noexcept {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline std::uint32_t load32(const void* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A hint to fetch the cache line at p (an asm statement: GCC may drop
// __builtin_prefetch in a loop as having no effect).
inline void prefetchLine(const void* p) noexcept {
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE__)))
    __asm__ volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}
}  // namespace

bool srcOverSolidRowsAllowed() noexcept { return rowsAllowed.load(std::memory_order_relaxed); }
void setSrcOverSolidRowsAllowed(bool on) noexcept { rowsAllowed.store(on, std::memory_order_relaxed); }

SolidLanes::SolidLanes(const agg::rgba8& c) noexcept : color(c) {
    const std::uint8_t* m = mulTable[c.a];
    for (int i = 0; i < 16; i += 4) {
        source[i] = c.b, source[i + 1] = c.g, source[i + 2] = c.r, source[i + 3] = 255;
        fullAdd[i] = m[c.b], fullAdd[i + 1] = m[c.g], fullAdd[i + 2] = m[c.r], fullAdd[i + 3] = c.a;
    }
    for (int i = 0; i < 16; ++i) alpha[i] = c.a, fullKeep[i] = std::uint16_t(255 - c.a);
    for (int i = 0; i < 8; ++i) opaque[i] = pixelValue(c.r, c.g, c.b, 255);
}

void SrcOverSolidRenderer::flush(agg::int8u* row, int y, int x0, unsigned n) noexcept {
    if (n == 0) return;
    // The rows below will mostly lie under this piece, and the processor
    // cannot guess their addresses: ask for the cache lines of the one a few
    // rows on (by the time it is blended they have arrived).
    const BlendPixelFormat& pixels = ren_->ren();
    if (y + kAhead < int(pixels.height())) {
        const agg::int8u* below = pixels.row_ptr(y + kAhead) + std::ptrdiff_t(x0) * 4;
        const agg::int8u* end = below + std::ptrdiff_t(n - 1) * 4;
        for (; below < end; below += 64) prefetchLine(below);
        prefetchLine(end);
    }
    std::memset(covers_ + n, 0, 8);
    kernel_(row + std::ptrdiff_t(x0) * 4, n, covers_, lanes_, unsigned(int(pixels.width()) - x0));
}

namespace srcoversolid {

void scalar(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k, unsigned) noexcept {
    for (unsigned i = 0; i < len; ++i, p += 4) srcover::colorPixel(p, k.color, covers[i], false);
}

#if defined(WYR_SRC_OVER_SOLID_X86)

// In 16-bit lanes every channel, alpha too, is M(255 - alpha, D) + M(alpha, S)
// with the colour's alpha lane taken as 255 (so it adds alpha): the table
// form without its branches, since D + alpha - M(alpha, D) = M(255 - alpha, D)
// + alpha (alpha·D/255 never ends in one half, 255 being odd), alpha 0 gives D
// and alpha 255 gives S. The limit at 255 is the saturating pack. M(x, y) =
// round(x·y/255) is the high half of (x·y + 128)·257.

namespace {

inline __m128i mul255(__m128i x, __m128i y) noexcept {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Two pixels d at coverages cov (each in its pixel's four lanes).
inline __m128i blendPair(__m128i d, __m128i cov, __m128i sa, __m128i s) noexcept {
    const __m128i alpha = mul255(sa, cov);
    return _mm_add_epi16(mul255(_mm_sub_epi16(_mm_set1_epi16(255), alpha), d), mul255(alpha, s));
}

}  // namespace

void sse2(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k, unsigned room) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sa = _mm_load_si128(reinterpret_cast<const __m128i*>(k.alpha));
    const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(k.source));
    const __m128i fullKeep = _mm_load_si128(reinterpret_cast<const __m128i*>(k.fullKeep));
    const __m128i fullAdd = _mm_load_si128(reinterpret_cast<const __m128i*>(k.fullAdd));
    const __m128i opaque = _mm_load_si128(reinterpret_cast<const __m128i*>(k.opaque));
    const bool opaqueColour = k.color.a == 255;
    auto step = [&](std::uint8_t* q, std::uint32_t kk) {
        if (kk == 0xFFFFFFFFu) {
            if (opaqueColour) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q), opaque);
                return;
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i lo = _mm_add_epi16(mul255(_mm_unpacklo_epi8(d, zero), fullKeep), fullAdd);
            const __m128i hi = _mm_add_epi16(mul255(_mm_unpackhi_epi8(d, zero), fullKeep), fullAdd);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(lo, hi));
            return;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i k16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(kk)), zero);
        const __m128i k2 = _mm_unpacklo_epi16(k16, k16);
        const __m128i lo = blendPair(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(k2, k2), sa, s);
        const __m128i hi = blendPair(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(k2, k2), sa, s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(lo, hi));
    };
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) step(p, load32(covers + i));
    if (i == len) return;
    if (room - i >= 4) {
        step(p, load32(covers + i));  // the lanes past len have coverage 0
        return;
    }
    scalar(p, len - i, covers + i, k, 0);
}

#define WYR_AVX2 __attribute__((target("avx2")))

namespace {

WYR_AVX2 inline __m256i mul255x(__m256i x, __m256i y) noexcept {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

}  // namespace

WYR_AVX2 void avx2(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k,
                   unsigned room) noexcept {
    // Unpacking eight pixels gives pixels 0, 1 | 4, 5 (lo) and 2, 3 | 6, 7
    // (hi); the coverages are shuffled to match, each into its pixel's lanes.
    const __m256i kLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
                                         4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i kHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,  //
                                         6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i v255 = _mm256_set1_epi16(255);
    const __m256i sa = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.alpha));
    const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.source));
    const __m256i fullKeep = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.fullKeep));
    const __m256i fullAdd = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.fullAdd));
    const __m256i opaque = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.opaque));
    const bool opaqueColour = k.color.a == 255;
    auto blend8 = [&](__m256i d, std::uint64_t kk) WYR_AVX2 {
        const __m256i cc = _mm256_set1_epi64x(std::int64_t(kk));
        __m256i out[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i cov = _mm256_shuffle_epi8(cc, h ? kHi : kLo);
            const __m256i dd = h ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
            const __m256i alpha = mul255x(sa, cov);
            out[h] = _mm256_add_epi16(mul255x(_mm256_sub_epi16(v255, alpha), dd), mul255x(alpha, s));
        }
        return _mm256_packus_epi16(out[0], out[1]);
    };
    auto full8 = [&](__m256i d) WYR_AVX2 {
        const __m256i lo = _mm256_add_epi16(mul255x(_mm256_unpacklo_epi8(d, zero), fullKeep), fullAdd);
        const __m256i hi = _mm256_add_epi16(mul255x(_mm256_unpackhi_epi8(d, zero), fullKeep), fullAdd);
        return _mm256_packus_epi16(lo, hi);
    };
    unsigned i = 0;
    for (; i + 8 <= len; i += 8, p += 32) {
        const std::uint64_t kk = load64(covers + i);
        __m256i* q = reinterpret_cast<__m256i*>(p);
        if (kk == ~std::uint64_t(0)) {
            if (opaqueColour)
                _mm256_storeu_si256(q, opaque);
            else
                _mm256_storeu_si256(q, full8(_mm256_loadu_si256(q)));
            continue;
        }
        _mm256_storeu_si256(q, blend8(_mm256_loadu_si256(q), kk));
    }
    if (i == len) return;
    const std::uint64_t kk = load64(covers + i);  // the lanes past len have coverage 0
    if (room - i >= 8) {
        __m256i* q = reinterpret_cast<__m256i*>(p);
        _mm256_storeu_si256(q, blend8(_mm256_loadu_si256(q), kk));
        return;
    }
    // At the end of the row: masked-off lanes are neither read nor written.
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(len - i)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int* t = reinterpret_cast<int*>(p);
    _mm256_maskstore_epi32(t, mask, blend8(_mm256_maskload_epi32(t, mask), kk));
}

#undef WYR_AVX2

RowKernel best() noexcept { return cpuHasAvx2() ? avx2 : sse2; }

#else  // no SSE2: the tables alone

void sse2(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k, unsigned room) noexcept {
    scalar(p, len, covers, k, room);
}
void avx2(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k, unsigned room) noexcept {
    scalar(p, len, covers, k, room);
}
RowKernel best() noexcept { return scalar; }

#endif

}  // namespace srcoversolid

}  // namespace wyr
