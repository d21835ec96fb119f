#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define WYR_SMALL_IMAGE_AVX2 1
#endif

#include <agg_color_rgba.h>
#include <agg_image_filters.h>

#include "wyr/core/CpuFeatures.h"
#include "wyr/paint/image/ImageBilinearSpanGenerator.h"
#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageRowCache.h"
#include "wyr/paint/image/Rgba8Span.h"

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
// padded copy the two then lie side by side. Rows likewise. So every pixel,
// edge or not, is one pair of adjacent pixels in each of two rows, found by
// a clamp in its vector lane: eight pixels a step, no branch on the edge, no
// row table. The arithmetic per pixel is the wider form of
// ImageBilinearSpanGenerator's (AGG's weights, one rounding at the end,
// colour clamped to alpha).
//
// Rows are premultiplied (as the bilinear draw asks its cache for); spans the
// interpolator cannot step linearly go to the general generator.
class SmallImageBilinearSpanGenerator {
public:
    // Longest side taken: the padded copy (at most 50 x 50 pixels, 10 KB)
    // lives in the generator, on the stack.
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
#if defined(WYR_SMALL_IMAGE_AVX2)
        // The interpolator's linear span, its steps in closed form: the ends
        // as ImageInterpolator::begin finds them on clamped axes (no shift),
        // then AGG's forward-adjusted line in eight lanes.
        const agg::trans_affine& m = interpolator_->transformer();
        const double px = x + 0.5, py = y + 0.5;
        double x1 = px, y1 = py, x2 = px + len, y2 = py;
        m.transform(&x1, &y1);
        m.transform(&x2, &y2);
        constexpr double limit = ImageInterpolator::kLinearLimit, scale = ImageInterpolator::kScale;
        auto near = [](double v) { return v > -limit && v < limit; };
        if (len >= 1 && len <= kMaxSpan && near(x1) && near(x2) && near(y1) && near(y2)) {
            span(out, agg::iround(x1 * scale), agg::iround(x2 * scale), agg::iround(y1 * scale),
                 agg::iround(y2 * scale), len);
            return;
        }
#endif
        general_.generateBgra(out, x, y, len);
    }

    void generate(agg::rgba8* span, int x, int y, unsigned len) noexcept { generateRgba8(*this, span, x, y, len); }

private:
    static constexpr int kPad = 1;
    static constexpr int kStride = kMaxSide + 2 * kPad;
    // Longest span stepped in lanes (its lanes' remainders stay far inside
    // 32 bits); longer ones go to the general generator.
    static constexpr unsigned kMaxSpan = 1u << 24;

#if defined(WYR_SMALL_IMAGE_AVX2)
    // AGG's forward-adjusted dda2 line from y1 to y2 in count steps (as
    // SpanLine), as eight lanes 0 .. 7 steps in, stepping eight at a time.
    // Lanes are exact modulo 2^32, so every value a pixel uses is exact.
    struct Line8 {
        __m256i y, mod, rem8, lft8, cnt;
    };
    [[gnu::target("avx2")]] static Line8 line8(int y1, int y2, int count) noexcept {
        int lft = (y2 - y1) / count, rem = (y2 - y1) % count, mod = rem;
        if (mod <= 0) {
            mod += count;
            rem += count;
            --lft;
        }
        mod -= count;  // now -count < mod <= 0 < rem <= count
        // Lane k has stepped k times: mod + k·rem carried once for every
        // multiple of count it exceeds (at most six of them).
        const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i t = _mm256_add_epi32(_mm256_set1_epi32(mod), _mm256_mullo_epi32(k, _mm256_set1_epi32(rem)));
        __m256i carries = _mm256_setzero_si256();
        for (int j = 0; j < 7; ++j) carries = _mm256_sub_epi32(carries, _mm256_cmpgt_epi32(t, _mm256_set1_epi32(j * count)));
        Line8 l;
        l.y = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(y1), _mm256_mullo_epi32(k, _mm256_set1_epi32(lft))),
                               carries);
        l.mod = _mm256_sub_epi32(t, _mm256_mullo_epi32(carries, _mm256_set1_epi32(count)));
        // Eight steps add 8·rem = q·count + r with 0 < r <= count: q carries
        // for sure, one more exactly when a single step of r would carry.
        const long long rem8 = 8LL * rem, q = (rem8 - 1) / count;
        l.rem8 = _mm256_set1_epi32(int(rem8 - q * count));
        l.lft8 = _mm256_set1_epi32(int(std::uint32_t(lft) * 8u + std::uint32_t(q)));
        l.cnt = _mm256_set1_epi32(count);
        return l;
    }
    [[gnu::target("avx2"), gnu::always_inline]] static void step8(Line8& l) noexcept {
        l.mod = _mm256_add_epi32(l.mod, l.rem8);
        l.y = _mm256_add_epi32(l.y, l.lft8);
        const __m256i carry = _mm256_cmpgt_epi32(l.mod, _mm256_setzero_si256());
        l.mod = _mm256_sub_epi32(l.mod, _mm256_and_si256(l.cnt, carry));
        l.y = _mm256_sub_epi32(l.y, carry);
    }

    // len pixels between the fixed-point ends (x1, y1) and (x2, y2).
    [[gnu::target("avx2")]] void span(std::uint32_t* out, int x1, int x2, int y1, int y2, unsigned len) noexcept {
        Line8 lx = line8(x1, x2, int(len)), ly = line8(y1, y2, int(len));
        constexpr int shift = agg::image_subpixel_shift;
        const __m256i halfs = _mm256_set1_epi32(agg::image_subpixel_scale / 2);
        const __m256i masks = _mm256_set1_epi32(agg::image_subpixel_mask);
        const __m256i full = _mm256_set1_epi16(256), low = _mm256_set1_epi32(-kPad);
        const __m256i highX = _mm256_set1_epi32(w_ - 1), highY = _mm256_set1_epi32(h_ - 1);
        const __m256i pad = _mm256_set1_epi32(kPad), stride = _mm256_set1_epi32(stride_);
        const std::uint32_t* base = pixels_;
        const std::uint32_t* below = pixels_ + unsigned(stride_);
        for (unsigned i = 0; i < len; i += 8, step8(lx), step8(ly)) {
            // Lanes past the span sample clamped garbage and are not stored.
            const __m256i xh = _mm256_sub_epi32(lx.y, halfs), yh = _mm256_sub_epi32(ly.y, halfs);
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
            const __m256i a = mix(lanes(base, at, 0, 1, 4, 5), lanes(below, at, 0, 1, 4, 5),
                                  _mm256_sub_epi16(full, fxA), fxA, _mm256_sub_epi16(full, fyA), fyA);
            const __m256i b = mix(lanes(base, at, 2, 3, 6, 7), lanes(below, at, 2, 3, 6, 7),
                                  _mm256_sub_epi16(full, fxB), fxB, _mm256_sub_epi16(full, fyB), fyB);
            const __m256i px = _mm256_packus_epi16(a, b);  // pixels 0..3 | 4..7
            if (i + 8 <= len) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), px);
            } else {
                const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(len - i)),
                                                        _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), keep, px);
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
#endif

    ImageBilinearSpanGenerator general_;
    ImageInterpolator* interpolator_;
    int w_, h_, stride_;
    alignas(32) std::uint32_t pixels_[std::size_t(kStride) * kStride];
};

}  // namespace wyr
