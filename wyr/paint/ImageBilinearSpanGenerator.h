#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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

    void generateBgra(std::uint32_t* out, int x, int y, unsigned len) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        constexpr int scale = agg::image_subpixel_scale;
        constexpr int mask = agg::image_subpixel_mask;
        ImageInterpolator& in = *interpolator_;
        in.begin(x + 0.5, y + 0.5, len);
        int rowY = 0;
        const std::uint8_t* top = nullptr;
        const std::uint8_t* bottom = nullptr;
        for (unsigned i = 0; i < len; ++i, ++in) {
            int xh, yh;
            in.coordinates(&xh, &yh);
            xh -= scale / 2;
            yh -= scale / 2;
            const int xl = xh >> shift, yl = yh >> shift;
            const unsigned fx = unsigned(xh & mask), fy = unsigned(yh & mask);
            if (!top || yl != rowY) {
                // row() clamps into the image, as the accessor does; both
                // rows stay in the cache's window while this pair is used.
                rowY = yl;
                top = rows_->row(yl);
                bottom = rows_->row(yl + 1);
            }
            const int x0 = std::clamp(xl, 0, lastX_), x1 = std::clamp(xl + 1, 0, lastX_);
            out[i] = blend(load(top, x0), load(top, x1), load(bottom, x0), load(bottom, x1), fx, fy);
        }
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
    static std::uint32_t blend(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                               unsigned fx, unsigned fy) noexcept {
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
