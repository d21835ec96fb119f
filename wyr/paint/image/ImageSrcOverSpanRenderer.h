#pragma once

#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define WYR_IMAGE_SRC_OVER_AVX2 1
#endif

#include <agg_span_allocator.h>

#include "wyr/core/CpuFeatures.h"
#include "wyr/paint/PaintTarget.h"

namespace wyr {

// Src-over of premultiplied pixels (B, G, R, A, colour at most alpha) onto
// the target's, each at its own coverage (covers) or all at one: the
// pixel format's arithmetic for premultiplied colours,
//   alpha = M(Sa, cover); channel = min(255, M(255 - alpha, D) + M(cover, S));
//   alpha channel D + alpha - M(alpha, D), which equals the same formula
//   (alpha·D/255 never ends in exactly one half); alpha 0 leaves the pixel,
// with M(x, y) = round(x·y/255) = high half of (x·y + 128)·257. At cover 255
// it is the row blend's src-over, so a span needs no split into runs.
// Eight pixels a step; the last few through the same step, masked. AVX2
// only: callers check cpuHasAvx2().
#if defined(WYR_IMAGE_SRC_OVER_AVX2)
namespace imagesrcover {

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i mul255(__m256i x, __m256i y) noexcept {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Four pixels (two per 128-bit half) in 16-bit lanes, cover spread likewise.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i blend4(__m256i d, __m256i s, __m256i cov) noexcept {
    const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i alpha = mul255(sa, cov);
    const __m256i add = _mm256_andnot_si256(_mm256_cmpeq_epi16(alpha, _mm256_setzero_si256()), mul255(cov, s));
    const __m256i keep = mul255(_mm256_sub_epi16(_mm256_set1_epi16(255), alpha), d);
    return _mm256_add_epi16(keep, add);
}

// Eight pixels, or the first n of them (the others neither read nor
// written); covers holds their covers, or is null for cover.
template <bool Whole>
[[gnu::target("avx2"), gnu::always_inline]] inline void blend8(std::uint8_t* dst, const std::uint32_t* src,
                                                              const std::uint8_t* covers, unsigned cover,
                                                              unsigned n = 8) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    __m256i d, s, keep = zero;
    if (Whole) {
        d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
        s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    } else {
        keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(n)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), keep);
        s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src), keep);
    }
    __m256i covLo, covHi;
    if (covers) {
        __m128i c8;
        if (Whole) {
            c8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(covers));
        } else {
            std::uint64_t c = 0;
            for (unsigned k = 0; k < n; ++k) c |= std::uint64_t(covers[k]) << (8 * k);
            c8 = _mm_cvtsi64_si128(static_cast<long long>(c));
        }
        // Each pixel's cover in the low byte of its 32-bit lane, then over
        // its four 16-bit lanes: pixels 0, 1 | 4, 5 and 2, 3 | 6, 7.
        const __m256i c = _mm256_cvtepu8_epi32(c8);
        const char z = char(0x80);
        covLo = _mm256_shuffle_epi8(c, _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z, 0, z, 0, z, 0,
                                                        z, 0, z, 4, z, 4, z, 4, z, 4, z));
        covHi = _mm256_shuffle_epi8(c, _mm256_setr_epi8(8, z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z, 8, z, 8, z,
                                                        8, z, 8, z, 12, z, 12, z, 12, z, 12, z));
    } else {
        covLo = covHi = _mm256_set1_epi16(short(cover));
    }
    const __m256i lo = blend4(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), covLo);
    const __m256i hi = blend4(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), covHi);
    const __m256i out = _mm256_packus_epi16(lo, hi);  // packus: the min(255)
    if (Whole) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
    } else {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), keep, out);
    }
}

[[gnu::target("avx2")]] inline void row(std::uint8_t* dst, const std::uint32_t* src, const std::uint8_t* covers,
                                        unsigned cover, unsigned len) noexcept {
    unsigned i = 0;
    for (; i + 8 <= len; i += 8) blend8<true>(dst + 4 * std::size_t(i), src + i, covers ? covers + i : nullptr, cover);
    if (i < len) blend8<false>(dst + 4 * std::size_t(i), src + i, covers ? covers + i : nullptr, cover, len - i);
}

}  // namespace imagesrcover
#endif

// A scanline renderer for src-over of a generator's premultiplied pixels in
// the target's byte order (generateBgra, colour clamped to alpha): each span
// is generated whole, as renderer_scanline_aa generates it, clipped to the
// target as the base renderer clips it, and blended with its covers in one
// pass. The bytes of ImageDirectRenderer (full runs through the row blend,
// the rest through the pixel format) without splitting the span into runs.
template <class Generator>
class ImageSrcOverSpanRenderer {
public:
    // Only where cpuHasAvx2(); the target's rule is src-over and its
    // pixels take premultiplied colour.
    ImageSrcOverSpanRenderer(PaintTarget& target, Generator& gen, agg::span_allocator<agg::rgba8>& pixels) noexcept
        : target_(&target), gen_(&gen), pixels_(&pixels) {}

    void prepare() noexcept { gen_->prepare(); }

    template <class Scanline>
    void render(const Scanline& sl) {
#if defined(WYR_IMAGE_SRC_OVER_AVX2)
        const BlendRenderer& ren = target_->renderer();
        const int y = sl.y();
        if (y < ren.ymin() || y > ren.ymax()) return;
        auto span = sl.begin();
        for (unsigned spans = sl.num_spans(); spans; --spans, ++span) {
            const int x = span->x;
            const bool solid = span->len < 0;
            const int len = solid ? -span->len : span->len;
            auto* row = reinterpret_cast<std::uint32_t*>(pixels_->allocate(unsigned(len)));
            gen_->generateBgra(row, x, y, unsigned(len));
            const int from = x < ren.xmin() ? ren.xmin() - x : 0;
            const int to = x + len > ren.xmax() + 1 ? ren.xmax() + 1 - x : len;
            if (to <= from) continue;
            imagesrcover::row(target_->pixels().pix_ptr(x + from, y), row + from,
                              solid ? nullptr : span->covers + from, *span->covers, unsigned(to - from));
        }
#else
        (void)sl;
#endif
    }

private:
    PaintTarget* target_;
    Generator* gen_;
    agg::span_allocator<agg::rgba8>* pixels_;
};

}  // namespace wyr
