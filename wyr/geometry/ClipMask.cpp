// The image's cached 8-bit coverage of one state's clip path, for renderers
// that write pixels without scanlines.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include <agg_conv_curve.h>
#include <agg_pixfmt_gray.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>

#include "wyr/core/NativeImage.h"
#include "wyr/state/GraphicsState.h"
#include "wyr/geometry/TransformedSource.h"

namespace wyr {

namespace {
// A mask box corner as an integer, or false when it is not a sane pixel
// position (NaN, infinite or beyond the int range).
bool pixelOf(double v, std::int64_t& out) noexcept {
    if (!(v > -2147483648.0 && v < 2147483647.0)) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}
}  // namespace

agg::amask_no_clip_gray8& NativeImage::clipMask(const GraphicsState& state) {
    if (maskBuffer_ && maskOwner_ == &state) return mask_;
    maskOwner_ = &state;

    const ClipBox& box = state.clipBox;
    std::int64_t x0 = 0, y0 = 0, x2 = 0, y2 = 0;
    bool drawable = pixelOf(std::floor(box.x1), x0) && pixelOf(std::floor(box.y1), y0) &&
                    pixelOf(std::ceil(box.x2), x2) && pixelOf(std::ceil(box.y2), y2) && x2 >= x0 && y2 >= y0;
    if (!drawable) x0 = y0 = x2 = y2 = 0;  // one byte that lets nothing through
    const std::uint64_t w = std::uint64_t(x2 - x0 + 1), h = std::uint64_t(y2 - y0 + 1);
    const std::uint64_t size = w * h;  // both below 2^32: no overflow

    if (maskBuffer_ && size > maskCapacity_) {
        maskBuffer_.reset();
        maskCapacity_ = 0;
    }
    if (!maskBuffer_) {
        if (size <= 0xFFFFFFFFu) maskBuffer_.reset(new (std::nothrow) std::uint8_t[size]);
        if (!maskBuffer_) {
            maskOwner_ = nullptr;
            maskRows_.attach(nullptr, 0, 0, 0);
            return mask_;
        }
        maskCapacity_ = std::uint32_t(size);
    }
    maskX_ = int(x0);
    maskY_ = int(y0);
    maskRows_.attach(maskBuffer_.get(), unsigned(w), unsigned(h), int(w));
    std::memset(maskBuffer_.get(), 0, maskCapacity_);
    if (!drawable || (state.flags & CLIP_RECT)) return mask_;

    rasterizer_.reset();
    rasterizer_.clip_box(0, 0, double(w - 1), double(h - 1));
    rasterizer_.filling_rule(state.clipFillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    // Reading a path_storage moves its iterator, nothing else.
    auto& path = const_cast<agg::path_storage&>(state.clipPath);
    if (box.x1 == 0 && box.y1 == 0) {
        if (state.flags & CLIP_CURVES) {
            agg::conv_curve<agg::path_storage> curves(path);
            rasterizer_.add_path(curves);
        } else {
            rasterizer_.add_path(path);
        }
    } else {
        TransformedSource<agg::path_storage> moved(path, static_cast<const double*>(nullptr), -double(x0),
                                                   -double(y0));
        if (state.flags & CLIP_CURVES) {
            agg::conv_curve<TransformedSource<agg::path_storage>> curves(moved);
            rasterizer_.add_path(curves);
        } else {
            rasterizer_.add_path(moved);
        }
    }
    agg::pixfmt_gray8 pixels(maskRows_);
    agg::renderer_base<agg::pixfmt_gray8> target(pixels);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_gray8>> solid(target);
    solid.color(agg::gray8(255, 255));
    agg::render_scanlines(rasterizer_, aaScanline_, solid);
    return mask_;
}

}  // namespace wyr
