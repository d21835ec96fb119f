#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define WYR_SMALL_IMAGE_AVX2 1
#endif

#include <agg_color_rgba.h>
#include <agg_image_filters.h>

#include "wyr/core/CpuFeatures.h"
#include "wyr/paint/image/ImageBilinearSpanGenerator.h"
#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageRowCache.h"

namespace wyr {

// Bilinear sampling of a whole small image (an icon) with its edge pixels
// continued outward: the bytes of ImageBilinearSpanGenerator's clamped form,
// which a rotated icon otherwise takes on every span (each one touches an
// edge).
//
// The image is copied once per draw with its edge pixels repeated once on
// every side. A column xl of the image's clamped sampling reads xl and
// xl + 1, each clamped into 0 .. w - 1; limiting xl to -1 .. w - 1 first
// changes neither (both are column 0, or both w - 1, beyond), and in the
// padded copy the two then lie side by side. Rows likewise. So every pixel, edge or not,
// is one pair of adjacent pixels in each of two rows, found by a clamp in its
// vector lane: eight pixels a step, no branch on the edge, no row table. The
// arithmetic per pixel is the wider form of ImageBilinearSpanGenerator's
// (AGG's weights, one rounding at the end, colour clamped to alpha).
//
// Rows are premultiplied (as the bilinear draw asks its cache for); spans the
// interpolator cannot step linearly go to the general generator.
class SmallImageBilinearSpanGenerator {
public:
    // Longest side taken: the padded copy lives in the generator, on the stack.
    static constexpr int kMaxSide = 48;

    // Whether an image of these rows is drawn this way on this processor.
    static bool takes(const ImageRowCache& rows) noexcept {
#if defined(WYR_SMALL_IMAGE_AVX2)
        return rows.width() >= 1 && rows.height() >= 1 && rows.width() <= kMaxSide && rows.height() <= kMaxSide &&
               cpuHasAvx2();
#else
        (void)rows;
        return false;
#endif
    }

    // rows: takes(rows) must hold.
    SmallImageBilinearSpanGenerator(ImageRowCache& rows, ImageInterpolator& interpolator) noexcept
        : general_(rows, interpolator),
          interpolator_(&interpolator),
          w_(rows.width()),
          h_(rows.height()),
          stride_(rows.width() + 2 * kPad) {
        for (int y = 0; y < h_; ++y) {
            std::uint32_t* dst = pixels_ + std::size_t(y + kPad) * unsigned(stride_);
            const std::uint8_t* src = rows.row(y);  // copied at once: the cache may reuse its slot
            std::memcpy(dst + kPad, src, 4 * std::size_t(w_));
            dst[0] = dst[kPad];
            dst[w_ + kPad] = dst[w_ + kPad - 1];
        }
        const std::size_t rowBytes = 4 * std::size_t(stride_);
        auto row = [&](int r) { return pixels_ + std::size_t(r) * unsigned(stride_); };
        std::memcpy(row(0), row(kPad), rowBytes);
        std::memcpy(row(h_ + kPad), row(h_ + kPad - 1), rowBytes);
    }

    void prepare() noexcept {}
    static constexpr bool premultiplied() noexcept { return true; }

    void generateBgra(std::uint32_t* out, int x, int y, unsigned len) noexcept {
        ImageInterpolator& in = *interpolator_;
        in.begin(x + 0.5, y + 0.5, len);
        if (!in.linear()) {
            general_.generateBgra(out, x, y, len);
            return;
        }
        walkChunks<kChunk>(in, len, [&](unsigned i, int* xs, int* ys, unsigned n) { chunk(out + i, xs, ys, n); });
    }

    void generate(agg::rgba8* span, int x, int y, unsigned len) noexcept {
        static_assert(sizeof(agg::rgba8) == 4);
        auto* out = reinterpret_cast<std::uint32_t*>(span);
        generateBgra(out, x, y, len);
        for (unsigned i = 0; i < len; ++i) {
            const std::uint32_t v = out[i];
            span[i] = agg::rgba8((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
        }
    }

private:
    static constexpr int kPad = 1;
    static constexpr int kStride = kMaxSide + 2 * kPad;
    static constexpr unsigned kChunk = 64;

#if defined(WYR_SMALL_IMAGE_AVX2)
    // n pixels at AGG's fixed-point coordinates xs, ys (kChunk entries each;
    // those past n are overwritten here).
    [[gnu::target("avx2")]] void chunk(std::uint32_t* out, int* xs, int* ys, unsigned n) noexcept {
        // The last step's unused lanes repeat the last pixel: defined values,
        // addresses inside the copy.
        const unsigned whole = (n + 7) & ~7u;
        for (unsigned k = n; k < whole; ++k) xs[k] = xs[n - 1], ys[k] = ys[n - 1];
        constexpr int half = agg::image_subpixel_scale / 2;
        constexpr int shift = agg::image_subpixel_shift;
        const __m256i halfs = _mm256_set1_epi32(half), masks = _mm256_set1_epi32(agg::image_subpixel_mask);
        const __m256i full = _mm256_set1_epi16(256), low = _mm256_set1_epi32(-kPad);
        const __m256i highX = _mm256_set1_epi32(w_ - 1), highY = _mm256_set1_epi32(h_ - 1);
        const __m256i pad = _mm256_set1_epi32(kPad), stride = _mm256_set1_epi32(stride_);
        const std::uint32_t* base = pixels_;
        const std::size_t below = unsigned(stride_);
        for (unsigned i = 0; i < whole; i += 8) {
            const __m256i xh = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + i)), halfs);
            const __m256i yh = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + i)), halfs);
            // Phases spread over each pixel's four channels: in each 128-bit
            // half, A holds its first two pixels, B its last two.
            const __m256i f = _mm256_packs_epi32(_mm256_and_si256(xh, masks), _mm256_and_si256(yh, masks));
            const __m256i fx2 = _mm256_unpacklo_epi16(f, f), fy2 = _mm256_unpackhi_epi16(f, f);
            const __m256i fxA = _mm256_unpacklo_epi32(fx2, fx2), fxB = _mm256_unpackhi_epi32(fx2, fx2);
            const __m256i fyA = _mm256_unpacklo_epi32(fy2, fy2), fyB = _mm256_unpackhi_epi32(fy2, fy2);
            // Top-left neighbour in the padded copy.
            const __m256i cx = _mm256_add_epi32(
                _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(xh, shift), low), highX), pad);
            const __m256i cy = _mm256_add_epi32(
                _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(yh, shift), low), highY), pad);
            alignas(32) std::int32_t at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_mullo_epi32(cy, stride), cx));
            const __m256i a = mix(lanes(base, at, 0, 1, 4, 5), lanes(base + below, at, 0, 1, 4, 5), _mm256_sub_epi16(full, fxA), fxA,
                                  _mm256_sub_epi16(full, fyA), fyA);
            const __m256i b = mix(lanes(base, at, 2, 3, 6, 7), lanes(base + below, at, 2, 3, 6, 7), _mm256_sub_epi16(full, fxB), fxB,
                                  _mm256_sub_epi16(full, fyB), fyB);
            const __m256i px = _mm256_packus_epi16(a, b);  // pixels 0..3 | 4..7
            if (i + 8 <= n) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), px);
            } else {
                alignas(32) std::uint32_t last[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(last), px);
                std::memcpy(out + i, last, 4 * std::size_t(n - i));
            }
        }
    }

    // [left p, left q, right p, right q] in the low half, the same of r, s
    // in the high half: each a pair of adjacent pixels at base + at[k].
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i lanes(const std::uint32_t* base, const std::int32_t* at,
                                                                     int p, int q, int r, int s) noexcept {
        auto pair = [&](int k) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + unsigned(at[k])));
        };
        const __m128i lo = _mm_unpacklo_epi32(pair(p), pair(q));
        const __m128i hi = _mm_unpacklo_epi32(pair(r), pair(s));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }

    // Two pixels per 128-bit half, in 16-bit lanes: horizontal sums are exact
    // in 16 bits; (lo1 + lo2 + 2^15) >> 16 of the vertical step is the high
    // halves of its products plus the carry out of their low halves. Colour
    // is clamped to alpha at the end.
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i mix(__m256i t, __m256i b, __m256i gx, __m256i fx,
                                                                   __m256i gy, __m256i fy) noexcept {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i ht = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), gx),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), fx));
        const __m256i hb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), gx),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), fx));
        const __m256i lo1 = _mm256_mullo_epi16(ht, gy), lo2 = _mm256_mullo_epi16(hb, fy);
        const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(ht, gy), _mm256_mulhi_epu16(hb, fy));
        const __m256i one = _mm256_set1_epi16(1);
        const __m256i halfSum =
            _mm256_sub_epi16(_mm256_avg_epu16(lo1, lo2), _mm256_and_si256(_mm256_xor_si256(lo1, lo2), one));
        const __m256i carry = _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(halfSum, 14), one), 1);
        const __m256i v = _mm256_add_epi16(hi, carry);
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
        return _mm256_min_epi16(v, alpha);
    }
#else
    void chunk(std::uint32_t*, int*, int*, unsigned) noexcept {}
#endif

    ImageBilinearSpanGenerator general_;
    ImageInterpolator* interpolator_;
    int w_, h_, stride_;
    alignas(32) std::uint32_t pixels_[std::size_t(kStride) * kStride];
};

}  // namespace wyr
