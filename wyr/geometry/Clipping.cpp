#include <algorithm>
#include <utility>

#include "wyr/core/Graphics.h"
#include "wyr/geometry/VertexSource.h"

namespace wyr {

void Graphics::resetClip() noexcept {
    NativeImage* img = image();
    if (!img) return;
    GraphicsState& s = state();
    s.clipBox = ClipBox{0, 0, double(img->width()), double(img->height())};
    s.flags = CLIP_RECT;
    s.clipPath.remove_all();
    s.clipFillRule = FILL_NON_ZERO;
}

void Graphics::setClipRect(double x1, double y1, double x2, double y2) noexcept {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (NativeImage* img = image()) {
        x1 = std::max(x1, 0.0);
        y1 = std::max(y1, 0.0);
        x2 = std::min(x2, double(img->width()));
        y2 = std::min(y2, double(img->height()));
    }
    GraphicsState& s = state();
    s.clipBox = ClipBox{x1, y1, x2, y2};
    s.flags = CLIP_RECT;
    s.clipPath.remove_all();
    s.clipFillRule = FILL_NON_ZERO;
}

void Graphics::setClipPath(VertexSource&, bool) {}

}  // namespace wyr
