#include "wyr/imageops/RowKernelsAvx2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WYR_AVX2 __attribute__((target("avx2")))
#define WYR_HAS_AVX2_KERNELS 1
#endif

namespace wyr::avx2 {

#ifdef WYR_HAS_AVX2_KERNELS

namespace {

// Only intrinsics and these helpers run under the AVX2 target: nothing
// shared with other translation units is compiled here.
WYR_AVX2 inline __m256i load8Bytes(const std::uint8_t* p) noexcept {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

WYR_AVX2 inline void store(std::uint8_t* p, __m256i v) noexcept { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Eight raw SWT values starting at p.
template <int bytes>
WYR_AVX2 inline __m256i values(const std::uint8_t* p) noexcept {
    if constexpr (bytes == 2) return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if constexpr (bytes == 3) {
        // Bytes 0..15 in the low lane, 8..23 in the high one: exactly the 24
        // bytes of the eight pixels are read. Each pixel is most significant
        // byte first.
        const __m256i v = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), 1);
        const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                               6, 5, 4, -1, 9, 8, 7, -1, 12, 11, 10, -1, 15, 14, 13, -1);
        return _mm256_shuffle_epi8(v, order);
    }
    const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,  //
                                          3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), swap);
}

// Alpha of eight pixels x ... x + 7 (in the top byte) by the SWT rule, the
// rule's branches taken once per row (kPerPixel: alpha data applies).
template <bool kPerPixel, bool kTransparent>
WYR_AVX2 inline __m256i alphaOf(const SwtAlpha& a, __m256i constant, __m256i transparent, __m256i v,
                                std::size_t x) noexcept {
    __m256i alpha = kPerPixel ? _mm256_slli_epi32(load8Bytes(a.perPixel + x), 24) : constant;
    if (kTransparent) alpha = _mm256_andnot_si256(_mm256_cmpeq_epi32(v, transparent), alpha);
    return alpha;
}

// Runs loop<kBytes, kPerPixel, kTransparent>() for the row's alpha rule.
template <int kBytes, template <int, bool, bool> class Loop, class... Args>
WYR_AVX2 inline std::size_t byRule(const SwtAlpha& a, Args... args) noexcept {
    if (a.perPixel)
        return a.transparent ? Loop<kBytes, true, true>::run(a, args...) : Loop<kBytes, true, false>::run(a, args...);
    return a.transparent ? Loop<kBytes, false, true>::run(a, args...) : Loop<kBytes, false, false>::run(a, args...);
}

template <template <int, bool, bool> class Loop, class... Args>
WYR_AVX2 inline std::size_t byBytes(int bytes, const SwtAlpha& a, Args... args) noexcept {
    if (bytes == 2) return byRule<2, Loop>(a, args...);
    if (bytes == 3) return byRule<3, Loop>(a, args...);
    return byRule<4, Loop>(a, args...);
}

struct ChannelVec {
    __m256i mask;
    __m128i left, right;
};

WYR_AVX2 inline ChannelVec channelVec(const SwtChannel& c) noexcept {
    return {_mm256_set1_epi32(int(c.mask)), _mm_cvtsi32_si128(int(c.left)), _mm_cvtsi32_si128(int(c.right))};
}

WYR_AVX2 inline __m256i channel(__m256i v, const ChannelVec& c, __m256i low8) noexcept {
    return _mm256_and_si256(_mm256_srl_epi32(_mm256_sll_epi32(_mm256_and_si256(v, c.mask), c.left), c.right), low8);
}

// How many pixels of w the vector loops take: whole groups of eight.
inline std::size_t groups(std::size_t w) noexcept { return w & ~std::size_t(7); }

}  // namespace

WYR_AVX2 std::size_t nibbleRow(const std::uint32_t* table, const std::uint8_t* s, std::uint8_t* dst,
                               std::size_t w) noexcept {
    const std::size_t n = w & ~std::size_t(15);
    if (n == 0) return 0;
    // The 16 entries as four byte planes (B, G, R, A), each looked up by one
    // shuffle; sixteen pixels (eight bytes) per step.
    alignas(16) std::uint8_t planes[4][16];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c) planes[c][i] = std::uint8_t(table[i] >> (8 * c));
    const __m128i pb = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0]));
    const __m128i pg = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1]));
    const __m128i pr = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2]));
    const __m128i pa = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3]));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    for (std::size_t x = 0; x < n; x += 16) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + x / 2));
        // Leftmost pixel in the high nibble.
        const __m128i idx = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low4), _mm_and_si128(bytes, low4));
        const __m128i b = _mm_shuffle_epi8(pb, idx), g = _mm_shuffle_epi8(pg, idx);
        const __m128i r = _mm_shuffle_epi8(pr, idx), a = _mm_shuffle_epi8(pa, idx);
        const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
        const __m128i raLo = _mm_unpacklo_epi8(r, a), raHi = _mm_unpackhi_epi8(r, a);
        __m128i* out = reinterpret_cast<__m128i*>(dst + 4 * x);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
    return n;
}

WYR_AVX2 std::size_t andAlpha(std::uint8_t* dst, const std::uint8_t* alpha, std::size_t w) noexcept {
    const std::size_t n = groups(w);
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    for (std::size_t x = 0; x < n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 4 * x));
        const __m256i keep = _mm256_or_si256(rgb, _mm256_slli_epi32(load8Bytes(alpha + x), 24));
        store(dst + 4 * x, _mm256_and_si256(p, keep));
    }
    return n;
}

namespace {

template <int kBytes, bool kPerPixel, bool kTransparent>
struct DirectLoop {
    WYR_AVX2 static std::size_t run(const SwtAlpha& a, const SwtChannel* rgb, const std::uint8_t* s, std::uint8_t* dst,
                                    std::size_t w) noexcept {
        const std::size_t n = groups(w);
        const ChannelVec r = channelVec(rgb[0]), g = channelVec(rgb[1]), b = channelVec(rgb[2]);
        const __m256i low8 = _mm256_set1_epi32(0xFF);
        const __m256i constant = _mm256_set1_epi32(int(a.constant << 24));
        const __m256i transparent = _mm256_set1_epi32(int(a.transparentValue));
        for (std::size_t x = 0; x < n; x += 8) {
            const __m256i v = values<kBytes>(s + std::size_t(kBytes) * x);
            const __m256i color = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(channel(v, r, low8), 16),
                                                                  _mm256_slli_epi32(channel(v, g, low8), 8)),
                                                  channel(v, b, low8));
            store(dst + 4 * x,
                  _mm256_or_si256(color, alphaOf<kPerPixel, kTransparent>(a, constant, transparent, v, x)));
        }
        return n;
    }
};

// The values are clamped and byte-swapped as vectors; the table lookups are
// scalar loads inserted into two 128-bit halves, so a group of eight is one
// 32-byte store. (A gather is microcoded on some cores and measured slower
// than this there; scalar 4- or 8-byte stores per pixel are slower still.)
// Eight table entries at the eight indices of i, assembled as two 128-bit
// halves by scalar loads: one 32-byte store per eight pixels afterwards.
WYR_AVX2 inline __m256i lookup8(const std::uint32_t* e, __m256i i) noexcept {
    const __m128i lo = _mm256_castsi256_si128(i), hi = _mm256_extracti128_si256(i, 1);
    std::uint32_t k[8];
#if defined(__x86_64__)
    // Two indices per move to a general register.
    const std::uint64_t i01 = std::uint64_t(_mm_cvtsi128_si64(lo)), i23 = std::uint64_t(_mm_extract_epi64(lo, 1));
    const std::uint64_t i45 = std::uint64_t(_mm_cvtsi128_si64(hi)), i67 = std::uint64_t(_mm_extract_epi64(hi, 1));
    k[0] = std::uint32_t(i01), k[1] = std::uint32_t(i01 >> 32), k[2] = std::uint32_t(i23), k[3] = std::uint32_t(i23 >> 32);
    k[4] = std::uint32_t(i45), k[5] = std::uint32_t(i45 >> 32), k[6] = std::uint32_t(i67), k[7] = std::uint32_t(i67 >> 32);
#else
    k[0] = std::uint32_t(_mm_cvtsi128_si32(lo)), k[1] = std::uint32_t(_mm_extract_epi32(lo, 1));
    k[2] = std::uint32_t(_mm_extract_epi32(lo, 2)), k[3] = std::uint32_t(_mm_extract_epi32(lo, 3));
    k[4] = std::uint32_t(_mm_cvtsi128_si32(hi)), k[5] = std::uint32_t(_mm_extract_epi32(hi, 1));
    k[6] = std::uint32_t(_mm_extract_epi32(hi, 2)), k[7] = std::uint32_t(_mm_extract_epi32(hi, 3));
#endif
    __m128i p0 = _mm_cvtsi32_si128(int(e[k[0]]));
    p0 = _mm_insert_epi32(p0, int(e[k[1]]), 1);
    p0 = _mm_insert_epi32(p0, int(e[k[2]]), 2);
    p0 = _mm_insert_epi32(p0, int(e[k[3]]), 3);
    __m128i p1 = _mm_cvtsi32_si128(int(e[k[4]]));
    p1 = _mm_insert_epi32(p1, int(e[k[5]]), 1);
    p1 = _mm_insert_epi32(p1, int(e[k[6]]), 2);
    p1 = _mm_insert_epi32(p1, int(e[k[7]]), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(p0), p1, 1);
}

// Finished pixels' alpha and-ed with eight bytes of alpha data.
WYR_AVX2 inline __m256i withAlphaData(__m256i p, const std::uint8_t* alpha) noexcept {
    return _mm256_and_si256(p, _mm256_or_si256(_mm256_set1_epi32(0x00FFFFFF), _mm256_slli_epi32(load8Bytes(alpha), 24)));
}

template <int kBytes, bool kPerPixel, bool kTransparent>
struct IndexTableLoop {
    WYR_AVX2 static std::size_t run(const SwtAlpha& a, const std::uint32_t* e, std::uint32_t last,
                                    const std::uint8_t* s, std::uint8_t* dst, std::size_t w) noexcept {
        const std::size_t n = groups(w);
        const __m256i lastV = _mm256_set1_epi32(int(last));
        const __m256i transparent = _mm256_set1_epi32(int(a.transparentValue));
        const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
        for (std::size_t x = 0; x < n; x += 8) {
            const __m256i v = values<kBytes>(s + std::size_t(kBytes) * x);
            __m256i p = lookup8(e, _mm256_min_epu32(v, lastV));
            if (kPerPixel) p = withAlphaData(p, a.perPixel + x);
            if (kTransparent)  // alpha 0 where the unclamped value is the transparent one
                p = _mm256_andnot_si256(_mm256_andnot_si256(rgbMask, _mm256_cmpeq_epi32(v, transparent)), p);
            store(dst + 4 * x, p);
        }
        return n;
    }
};

}  // namespace

WYR_AVX2 std::size_t directRow(int bytes, const SwtChannel* rgb, const SwtAlpha& a, const std::uint8_t* s,
                               std::uint8_t* dst, std::size_t w) noexcept {
    return byBytes<DirectLoop>(bytes, a, rgb, s, dst, w);
}

WYR_AVX2 std::size_t byteTableRow(const std::uint32_t* table, const std::uint8_t* s, const std::uint8_t* alpha,
                                  std::uint8_t* dst, std::size_t w) noexcept {
    const std::size_t n = groups(w);
    for (std::size_t x = 0; x < n; x += 8) {
        __m256i p = lookup8(table, load8Bytes(s + x));
        if (alpha) p = withAlphaData(p, alpha + x);
        store(dst + 4 * x, p);
    }
    return n;
}

WYR_AVX2 std::size_t indexTableRow(int bytes, const std::uint32_t* table, std::uint32_t last, const SwtAlpha& a,
                                   const std::uint8_t* s, std::uint8_t* dst, std::size_t w) noexcept {
    return byBytes<IndexTableLoop>(bytes, a, table, last, s, dst, w);
}

WYR_AVX2 std::size_t threeByteBgrRow(const std::uint8_t* s, std::uint8_t* dst, std::size_t w) noexcept {
    const std::size_t n = groups(w);
    // Bytes B, G, R stay in order; the fourth of each pixel becomes 0xFF.
    const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                           4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    for (std::size_t x = 0; x < n; x += 8) {
        const std::uint8_t* p = s + 3 * x;
        const __m256i v = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), 1);
        store(dst + 4 * x, _mm256_or_si256(_mm256_shuffle_epi8(v, order), opaque));
    }
    return n;
}

#else  // no AVX2 on this architecture: the plain loops do everything

std::size_t nibbleRow(const std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t) noexcept { return 0; }
std::size_t andAlpha(std::uint8_t*, const std::uint8_t*, std::size_t) noexcept { return 0; }
std::size_t directRow(int, const SwtChannel*, const SwtAlpha&, const std::uint8_t*, std::uint8_t*, std::size_t) noexcept {
    return 0;
}
std::size_t byteTableRow(const std::uint32_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t) noexcept {
    return 0;
}
std::size_t indexTableRow(int, const std::uint32_t*, std::uint32_t, const SwtAlpha&, const std::uint8_t*, std::uint8_t*,
                          std::size_t) noexcept {
    return 0;
}
std::size_t threeByteBgrRow(const std::uint8_t*, std::uint8_t*, std::size_t) noexcept { return 0; }

#endif

}  // namespace wyr::avx2
