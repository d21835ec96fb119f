#include <algorithm>
#include <utility>

#include <agg_basics.h>

#include "wyr/state/Graphics.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/VertexSource.h"

namespace wyr {

void Graphics::resetClip() noexcept {
    Counted<NativeImage> img = holdImage();
    if (!img) return;
    GraphicsState& s = state();
    s.clipBox = ClipBox{0, 0, img->clipWidth(), img->clipHeight()};
    s.flags = CLIP_RECT;
    s.clipPath.remove_all();
    s.clipFillRule = FILL_NON_ZERO;
}

void Graphics::setClipRect(double x1, double y1, double x2, double y2) noexcept {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (Counted<NativeImage> img = holdImage()) {
        x1 = std::max(x1, 0.0);
        y1 = std::max(y1, 0.0);
        x2 = std::min(x2, img->clipWidth());
        y2 = std::min(y2, img->clipHeight());
    }
    GraphicsState& s = state();
    s.clipBox = ClipBox{x1, y1, x2, y2};
    s.flags = CLIP_RECT;
    s.clipPath.remove_all();
    s.clipFillRule = FILL_NON_ZERO;
}

namespace {
// The stored clip path is kept within this many pixels of the image: it is
// rasterized again for every drawing call, and what lies further out cannot
// change what the image shows.
constexpr double kClipMargin = 64;
}  // namespace

void Graphics::setClipPath(VertexSource& path, bool nonZero) {
    Counted<NativeImage> img = holdImage();
    if (!img) return;
    GraphicsState& s = state();
    s.clipPath.remove_all();
    s.clipFillRule = nonZero ? FILL_NON_ZERO : FILL_EVEN_ODD;
    const double w = img->clipWidth(), h = img->clipHeight();
    s.clipBox = ClipBox{0, 0, w, h};

    auto clipAll = [&s] {
        s.clipPath.remove_all();
        s.clipBox = ClipBox{0, 0, 0, 0};
        s.flags = (s.flags & TX_MASK) | CLIP_RECT;
    };
    // A path that does not start with move_to is empty; one with a
    // non-finite point has no shape: both clip everything away.
    double x = 0, y = 0;
    path.rewind(0);
    if (!agg::is_move_to(path.vertex(&x, &y)) || !pathIsFinite(path)) return clipAll();

    // What is analysed and stored is the path as the guard hands it on:
    // unchanged near the image, clamped (with the same coverage there) beyond.
    BoundedSource<VertexSource> bounded(
        path, GuardBox{-kClipMargin, -kClipMargin, w + kClipMargin, h + kClipMargin}, GUARD_FILL | GUARD_CURVES);
    bounded.rewind(0);
    bounded.vertex(&x, &y);  // the move_to
    double bx1 = x, by1 = y, bx2 = x, by2 = y;
    bool curves = false;
    for (unsigned cmd; !agg::is_stop(cmd = bounded.vertex(&x, &y));) {
        if (cmd == agg::path_cmd_curve3 || cmd == agg::path_cmd_curve4) curves = true;
        if (!agg::is_vertex(cmd)) continue;
        bx1 = std::min(bx1, x), by1 = std::min(by1, y), bx2 = std::max(bx2, x), by2 = std::max(by2, y);
    }
    ClipBox& r = s.clipBox;
    r = ClipBox{std::max(r.x1, bx1), std::max(r.y1, by1), std::min(r.x2, bx2), std::min(r.y2, by2)};

    img->dropMaskOwner(&s);
    s.flags = (s.flags & ~(CLIP_RECT | CLIP_CURVES)) | (curves ? CLIP_CURVES : 0u);
    // A path wholly outside the image leaves the box inverted: nothing passes.
    if (!(r.x1 <= r.x2 && r.y1 <= r.y2)) return;
    try {
        // Every command with its vertex, until stop.
        s.clipPath.concat_path(bounded, 0);
    } catch (...) {
        clipAll();  // no memory for the path: better nothing than half a clip
    }
}

}  // namespace wyr
