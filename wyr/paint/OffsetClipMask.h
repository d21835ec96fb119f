#pragma once

#include <cstring>

#include <agg_basics.h>
#include <agg_rendering_buffer.h>

namespace wyr {

// An image's clip mask as AGG's alpha-mask interface sees it, addressed in
// device pixels: mask byte (0, 0) lies at device pixel (originX, originY).
// Positions outside the mask read 0, so no caller can read beyond its rows.
class OffsetClipMask {
public:
    using cover_type = agg::int8u;
    enum { cover_shift = 8, cover_none = 0, cover_full = 255 };

    OffsetClipMask(const agg::rendering_buffer& rows, int originX, int originY) noexcept
        : rows_(rows), x0_(originX), y0_(originY) {}

    cover_type pixel(int x, int y) const noexcept {
        const agg::int8u* p = at(x, y);
        return p ? *p : 0;
    }
    cover_type combine_pixel(int x, int y, cover_type val) const noexcept {
        return cover_type((cover_full + unsigned(val) * pixel(x, y)) >> cover_shift);
    }
    void fill_hspan(int x, int y, cover_type* dst, int len) const noexcept {
        for (int i = 0; i < len; ++i) dst[i] = pixel(x + i, y);
    }
    void combine_hspan(int x, int y, cover_type* dst, int len) const noexcept {
        for (int i = 0; i < len; ++i) dst[i] = combine_pixel(x + i, y, dst[i]);
    }
    void fill_vspan(int x, int y, cover_type* dst, int len) const noexcept {
        for (int i = 0; i < len; ++i) dst[i] = pixel(x, y + i);
    }
    void combine_vspan(int x, int y, cover_type* dst, int len) const noexcept {
        for (int i = 0; i < len; ++i) dst[i] = combine_pixel(x, y + i, dst[i]);
    }

private:
    const agg::int8u* at(int x, int y) const noexcept {
        const long long mx = (long long)x - x0_, my = (long long)y - y0_;
        if (!rows_.buf() || mx < 0 || my < 0 || mx >= (long long)rows_.width() || my >= (long long)rows_.height())
            return nullptr;
        return rows_.row_ptr(int(my)) + mx;
    }

    const agg::rendering_buffer& rows_;
    int x0_;
    int y0_;
};

}  // namespace wyr
