#pragma once

#include <algorithm>
#include <cstdint>

#include <agg_color_rgba.h>

#include "wyr/core/LookupTables.h"
#include "wyr/paint/ImageInterpolator.h"
#include "wyr/paint/ImageRowCache.h"

namespace wyr {

// The 1:1 path: the image lands on whole pixels, so device pixel (x, y) shows
// image pixel (x - tx, y - ty), continued beyond the image by clamping or
// tiling per axis, and faded by the opacity with mulTable. No interpolation.
class TranslatedImageSpanGenerator {
public:
    // tx, ty: the translation, already reduced by whole tiles on tiled axes.
    TranslatedImageSpanGenerator(ImageRowCache& rows, std::int64_t tx, std::int64_t ty, ImageEdge x, ImageEdge y,
                                 unsigned opacity, bool premultiplied) noexcept
        : rows_(&rows), tx_(tx), ty_(ty), ex_(x), ey_(y), opacity_(opacity), premultiplied_(premultiplied) {}

    void prepare() noexcept {}

    void generate(agg::rgba8* span, int x, int y, unsigned len) noexcept {
        if (opacity_ == 0) {
            for (unsigned i = 0; i < len; ++i) span[i] = agg::rgba8(0, 0, 0, 0);
            return;
        }
        const std::int64_t w = rows_->width();
        const std::uint8_t* row = rows_->row(int(wrap(std::int64_t(y) - ty_, rows_->height(), ey_)));
        std::int64_t sx = std::int64_t(x) - tx_;
        unsigned i = 0;
        while (i < len) {
            // A run of consecutive source columns: to the image's end, or one
            // edge pixel repeated while clamped outside.
            const std::int64_t c = wrap(sx, w, ex_);
            std::int64_t run;
            if (ex_ == ImageEdge::Clamp && (sx < 0 || sx >= w)) {
                run = sx < 0 ? -sx : std::int64_t(len);
                copyRepeated(span + i, row + 4 * c, unsigned(std::min<std::int64_t>(run, len - i)));
            } else if (ex_ == ImageEdge::Reflect && (((sx % (2 * w)) + 2 * w) % (2 * w)) >= w) {
                run = c + 1;  // backwards, down to column 0
                copyBackwards(span + i, row + 4 * c, unsigned(std::min<std::int64_t>(run, len - i)));
            } else {
                run = w - c;
                copyForwards(span + i, row + 4 * c, unsigned(std::min<std::int64_t>(run, len - i)));
            }
            const unsigned n = unsigned(std::min<std::int64_t>(run, len - i));
            i += n;
            sx += n;
        }
        if (opacity_ != 255) fade(span, len);
    }

    // Source coordinate v of an axis of the given size, continued by edge.
    static std::int64_t wrap(std::int64_t v, std::int64_t size, ImageEdge e) noexcept {
        switch (e) {
            case ImageEdge::Clamp:
                return v < 0 ? 0 : (v >= size ? size - 1 : v);
            case ImageEdge::Repeat:
                return ((v % size) + size) % size;
            case ImageEdge::Reflect: {
                const std::int64_t m = ((v % (2 * size)) + 2 * size) % (2 * size);
                return m < size ? m : 2 * size - 1 - m;
            }
        }
        return 0;
    }

private:
    static agg::rgba8 colorAt(const std::uint8_t* p) noexcept { return agg::rgba8(p[2], p[1], p[0], p[3]); }
    static void copyForwards(agg::rgba8* out, const std::uint8_t* p, unsigned n) noexcept {
        for (unsigned k = 0; k < n; ++k, p += 4) out[k] = colorAt(p);
    }
    static void copyBackwards(agg::rgba8* out, const std::uint8_t* p, unsigned n) noexcept {
        for (unsigned k = 0; k < n; ++k, p -= 4) out[k] = colorAt(p);
    }
    static void copyRepeated(agg::rgba8* out, const std::uint8_t* p, unsigned n) noexcept {
        const agg::rgba8 c = colorAt(p);
        for (unsigned k = 0; k < n; ++k) out[k] = c;
    }

    void fade(agg::rgba8* span, unsigned len) const noexcept {
        const std::uint8_t* m = mulTable[opacity_];
        for (unsigned i = 0; i < len; ++i) {
            agg::rgba8& c = span[i];
            if (c.a == 0) continue;
            c.a = m[c.a];
            if (!premultiplied_) continue;
            if (c.a == 0) {
                c.r = c.g = c.b = 0;
            } else {
                c.r = m[c.r], c.g = m[c.g], c.b = m[c.b];
            }
        }
    }

    ImageRowCache* rows_;
    std::int64_t tx_, ty_;
    ImageEdge ex_, ey_;
    unsigned opacity_;
    bool premultiplied_;
};

}  // namespace wyr
