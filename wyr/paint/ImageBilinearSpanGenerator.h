#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <agg_color_rgba.h>
#include <agg_image_filters.h>

#include "wyr/paint/ImageInterpolator.h"
#include "wyr/paint/ImageRowCache.h"

namespace wyr {

// Bilinear sampling of premultiplied rows with the image's edge pixels
// continued outward: the bytes of AGG's span_image_filter_rgba_bilinear over
// image_accessor_clone (the same 8-bit subpixel weights, the same rounding)
// with colour clamped to alpha afterwards, but computed on whole 32-bit
// pixels. The weight (256 - fx)(256 - fy) of AGG's four products is split into
// a horizontal step, exact in 16-bit lanes (255 · 256 fits), and a vertical
// one in 32-bit lanes, so two channels share each multiplication and the
// single rounding at the end stays AGG's.
//
// generateBgra() writes pixels as the target stores them (B, G, R, A bytes);
// generate() is the span-generator interface over it.
class ImageBilinearSpanGenerator {
public:
    ImageBilinearSpanGenerator(ImageRowCache& rows, ImageInterpolator& interpolator) noexcept
        : rows_(&rows), interpolator_(&interpolator), lastX_(rows.width() - 1) {}

    void prepare() noexcept {}
    static constexpr bool premultiplied() noexcept { return true; }

    void generateBgra(std::uint32_t* out, int x, int y, unsigned len) noexcept {
        walkSpan(*interpolator_, x, y, len, [&](auto&& step) { sample(out, len, step); });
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

    // The four neighbours weighted by fx, fy in 0..255, rounded as AGG rounds,
    // colour clamped to alpha.
    static std::uint32_t blend(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, unsigned fx,
                               unsigned fy) noexcept {
        constexpr std::uint32_t m = 0x00FF00FFu;
        const unsigned gx = 256 - fx, gy = 256 - fy;
        // Horizontal: B and R (and G and A) in 16-bit lanes.
        const std::uint32_t tBR = (p00 & m) * gx + (p10 & m) * fx;
        const std::uint32_t tGA = ((p00 >> 8) & m) * gx + ((p10 >> 8) & m) * fx;
        const std::uint32_t bBR = (p01 & m) * gx + (p11 & m) * fx;
        const std::uint32_t bGA = ((p01 >> 8) & m) * gx + ((p11 >> 8) & m) * fx;
        // Vertical: the lanes widened to 32 bits; + 2^15 rounds, >> 16 scales.
        constexpr std::uint64_t half = (std::uint64_t(1) << 15) | (std::uint64_t(1) << 47);
        const std::uint64_t br = widen(tBR) * gy + widen(bBR) * fy + half;
        const std::uint64_t ga = widen(tGA) * gy + widen(bGA) * fy + half;
        const std::uint32_t b = std::uint32_t(br >> 16) & 0xFF, r = std::uint32_t(br >> 48) & 0xFF;
        const std::uint32_t g = std::uint32_t(ga >> 16) & 0xFF, a = std::uint32_t(ga >> 48) & 0xFF;
        return std::min(b, a) | std::min(g, a) << 8 | std::min(r, a) << 16 | a << 24;
    }

private:
    // One device pixel's four neighbours: the two rows, the two columns
    // (clamped into the image) and the subpixel phases.
    struct Tap {
        const std::uint8_t* top;
        const std::uint8_t* bottom;
        int x0, x1;
        unsigned fx, fy;
    };

    template <class Step>
    [[gnu::always_inline]] void sample(std::uint32_t* out, unsigned len, Step&& step) noexcept {
        Rows rows{rows_, lastX_};
        unsigned i = 0;
#if defined(__SSE2__)
        for (; i + 2 <= len; i += 2) {
            Tap a = tap(step, rows), b = tap(step, rows);
            __m128i t0, b0, t1, b1;
            taps(a, t0, b0);
            taps(b, t1, b1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), blend2(t0, b0, t1, b1, a, b));
        }
#endif
        for (; i < len; ++i) {
            const Tap a = tap(step, rows);
            out[i] =
                blend(load(a.top, a.x0), load(a.top, a.x1), load(a.bottom, a.x0), load(a.bottom, a.x1), a.fx, a.fy);
        }
    }

    // The two rows in use and the last column.
    struct Rows {
        ImageRowCache* cache;
        int lastX;
        int y = 0;
        const std::uint8_t* top = nullptr;
        const std::uint8_t* bottom = nullptr;
    };

    template <class Step>
    [[gnu::always_inline]] static Tap tap(Step& step, Rows& r) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        constexpr int scale = agg::image_subpixel_scale;
        constexpr int mask = agg::image_subpixel_mask;
        int xh, yh;
        step(xh, yh);
        xh -= scale / 2;
        yh -= scale / 2;
        const int xl = xh >> shift, yl = yh >> shift;
        if (!r.top || yl != r.y) {
            // row() clamps into the image, as the accessor does; both rows
            // stay in the cache's window while this pair is in use.
            r.y = yl;
            r.top = r.cache->row(yl);
            r.bottom = r.cache->row(yl + 1);
        }
        return Tap{r.top,
                   r.bottom,
                   std::clamp(xl, 0, r.lastX),
                   std::clamp(xl + 1, 0, r.lastX),
                   unsigned(xh & mask),
                   unsigned(yh & mask)};
    }

#if defined(__SSE2__)
    // A tap's pixel pairs (left, right) of the top and bottom rows.
    [[gnu::always_inline]] static void taps(const Tap& t, __m128i& top, __m128i& bottom) noexcept {
        if (t.x1 == t.x0 + 1) {
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.top + 4 * std::size_t(t.x0)));
            bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.bottom + 4 * std::size_t(t.x0)));
            return;
        }
        top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(load(t.top, t.x0))), _mm_cvtsi32_si128(int(load(t.top, t.x1))));
        bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(load(t.bottom, t.x0))),
                                    _mm_cvtsi32_si128(int(load(t.bottom, t.x1))));
    }

    // Two pixels at once in 16-bit lanes (four channels each). Horizontal
    // sums fit 16 bits; the vertical step's 32-bit sum + 2^15 >> 16 is the
    // high halves of its products plus the carry out of their low halves.
    [[gnu::always_inline]] static __m128i blend2(__m128i t0, __m128i b0, __m128i t1, __m128i b1, const Tap& p,
                                                 const Tap& q) noexcept {
        const __m128i zero = _mm_setzero_si128();
        auto weights = [](const Tap& t) {
            return std::int64_t((256 - t.fx) | t.fx << 16 | std::uint64_t(256 - t.fy) << 32 |
                                std::uint64_t(t.fy) << 48);
        };
        const __m128i w = _mm_set_epi64x(weights(q), weights(p));
        const __m128i gx = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0x00), 0x00);
        const __m128i fx = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0x55), 0x55);
        const __m128i gy = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xAA), 0xAA);
        const __m128i fy = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xFF), 0xFF);
        // [left of p, left of q, right of p, right of q]
        const __m128i t = _mm_unpacklo_epi32(t0, t1), b = _mm_unpacklo_epi32(b0, b1);
        const __m128i ht = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), gx),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), fx));
        const __m128i hb = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), gx),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), fx));
        const __m128i lo1 = _mm_mullo_epi16(ht, gy), lo2 = _mm_mullo_epi16(hb, fy);
        const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(ht, gy), _mm_mulhi_epu16(hb, fy));
        // (lo1 + lo2 + 2^15) >> 16 through their halved sum, which fits 16 bits.
        const __m128i half =
            _mm_sub_epi16(_mm_avg_epu16(lo1, lo2), _mm_and_si128(_mm_xor_si128(lo1, lo2), _mm_set1_epi16(1)));
        const __m128i carry = _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(half, 14), _mm_set1_epi16(1)), 1);
        __m128i v = _mm_add_epi16(hi, carry);
        // Colour clamped to alpha.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        v = _mm_min_epi16(v, a);
        return _mm_packus_epi16(v, v);
    }
#endif

    static std::uint32_t load(const std::uint8_t* row, int x) noexcept {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * std::size_t(x), 4);
        return v;
    }
    static std::uint64_t widen(std::uint32_t lanes) noexcept {
        return std::uint64_t(lanes & 0xFFFF) | (std::uint64_t(lanes >> 16) << 32);
    }

    ImageRowCache* rows_;
    ImageInterpolator* interpolator_;
    int lastX_;
};

}  // namespace wyr
