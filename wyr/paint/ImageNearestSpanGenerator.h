#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <agg_color_rgba.h>
#include <agg_image_filters.h>

#include "wyr/paint/ImageInterpolator.h"
#include "wyr/paint/ImageRowCache.h"

namespace wyr {

// Nearest-neighbour sampling with the image's edge pixels continued outward:
// the pixels AGG's span_image_filter_rgba_nn picks through
// image_accessor_clone, copied as whole 32-bit pixels. Premultiplied rows
// get colour clamped to alpha (as every premultiplied image span does);
// straight rows pass unchanged, to be blended as straight colour.
//
// generateBgra() writes pixels as the target stores them (B, G, R, A bytes);
// generate() is the span-generator interface over it.
class ImageNearestSpanGenerator {
public:
    ImageNearestSpanGenerator(ImageRowCache& rows, ImageInterpolator& interpolator, bool premultiplied) noexcept
        : rows_(&rows), interpolator_(&interpolator), lastX_(rows.width() - 1), premultiplied_(premultiplied) {}

    void prepare() noexcept {}
    bool premultiplied() const noexcept { return premultiplied_; }

    void generateBgra(std::uint32_t* out, int x, int y, unsigned len) noexcept {
        walkSpan(*interpolator_, x, y, len, [&](auto&& step) { sample(out, len, step); });
        if (premultiplied_) {
            for (unsigned i = 0; i < len; ++i) {
                const std::uint32_t v = out[i], a = v >> 24;
                out[i] = std::min(v & 0xFF, a) | std::min((v >> 8) & 0xFF, a) << 8 |
                         std::min((v >> 16) & 0xFF, a) << 16 | a << 24;
            }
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

private:
    template <class Step>
    [[gnu::always_inline]] void sample(std::uint32_t* out, unsigned len, Step&& step) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        ImageRowCache* const cache = rows_;
        const int lastX = lastX_;
        int rowY = 0;
        const std::uint8_t* row = nullptr;
        for (unsigned i = 0; i < len; ++i) {
            int xh, yh;
            step(xh, yh);
            const int yl = yh >> shift;
            if (!row || yl != rowY) {
                rowY = yl;
                row = cache->row(yl);  // clamped into the image, as the accessor clamps
            }
            std::uint32_t v;
            std::memcpy(&v, row + 4 * std::size_t(std::clamp(xh >> shift, 0, lastX)), 4);
            out[i] = v;
        }
    }

    ImageRowCache* rows_;
    ImageInterpolator* interpolator_;
    int lastX_;
    bool premultiplied_;
};

}  // namespace wyr
