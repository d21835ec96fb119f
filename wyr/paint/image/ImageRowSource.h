#pragma once

#include <agg_basics.h>
#include <agg_color_rgba.h>

#include "wyr/paint/image/ImageRowCache.h"

namespace wyr {

// The row cache as the pixel source of AGG's image accessors: width, height
// and pixel addresses, four bytes B, G, R, A per pixel.
class ImageRowSource {
public:
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    enum { pix_width = 4 };

    explicit ImageRowSource(ImageRowCache& rows) noexcept : rows_(&rows) {}

    unsigned width() const noexcept { return unsigned(rows_->width()); }
    unsigned height() const noexcept { return unsigned(rows_->height()); }
    const agg::int8u* pix_ptr(int x, int y) const noexcept { return rows_->row(y) + std::ptrdiff_t(x) * pix_width; }

private:
    ImageRowCache* rows_;
};

}  // namespace wyr
