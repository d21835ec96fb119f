#include "wyr/state/ImageGraphics.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/RectSource.h"
#include "wyr/geometry/TransformedSource.h"
#include "wyr/paint/image/ImageRendering.h"
#include "wyr/paint/RectangleFill.h"

namespace wyr {

namespace {

// The image's outline as the rasterizer would get it, when that is an
// axis-aligned rectangle under a rectangle clip: its rows then come straight
// from the corners.
bool rectangleCoverage(Graphics& g, TransformedSource<RectSource>& outline, RectangleCoverage& cover) {
    if (!imageRectangleFastPath() || !(g.state().flags & CLIP_RECT)) return false;
    double xs[4], ys[4];
    outline.rewind(0);
    for (int i = 0; i < 4; ++i)
        if (!agg::is_vertex(outline.vertex(&xs[i], &ys[i]))) return false;
    return cover.set(g, xs, ys);
}

// Whether every corner of the image's outline lies strictly inside the clip
// box.
bool insideClipBox(TransformedSource<RectSource>& outline, const ClipBox& c) {
    outline.rewind(0);
    double x = 0, y = 0;
    for (unsigned cmd; !agg::is_stop(cmd = outline.vertex(&x, &y));) {
        if (agg::is_vertex(cmd) && !(x > c.x1 && x < c.x2 && y > c.y1 && y < c.y2)) return false;
    }
    return true;
}

}  // namespace

// The image's rectangle through its transform and the graphics transform
// into the rasterizer, through the same guard as every shape, then the
// image over that coverage. An axis-aligned rectangle skips the rasterizer.
void ImageGraphics::drawImage(ImageDescriptor& d) {
    if (!image()) return;
    GraphicsState& s = state();
    const ClipBox& c = s.clipBox;
    if (c.empty() || d.width <= 0 || d.height <= 0 || !d.data) return;
    const agg::trans_affine m = imageToDevice(d, s);
    RectSource rect(0, 0, double(d.width), double(d.height));
    TransformedSource<RectSource> outline(rect, &m, 0, 0);
    if (!pathIsFinite(outline)) return;
    RectangleCoverage cover;
    if (rectangleCoverage(*this, outline, cover)) {
        // The image is held as the shape driver would hold it: the
        // rasterizer's gamma the edges use belongs to it.
        const Counted<NativeImage> held = holdImage();
        if (!held) return;
        renderImage(*this, d, WRAP_NONE, WRAP_NONE, &cover);
        return;
    }
    Rasterizer& ras = rasterizer();
    ras.clip_box(c.x1, c.y1, c.x2, c.y2);  // also resets
    ras.filling_rule(s.fillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    if (denseCellsAllowed() && insideClipBox(outline, c)) {
        // The guard and the clipper would hand such a quad on unchanged: its
        // cells go to the rasterizer directly, summed in place when small.
        ras.reset_clipping();
        if (ras.recordDense(outline)) {
            ras.finishDense();
        } else {
            ras.add_path(outline, 0);
        }
        renderImage(*this, d, WRAP_NONE, WRAP_NONE);
        return;
    }
    BoundedSource<TransformedSource<RectSource>> bounded(outline, GuardBox{c.x1 - 1, c.y1 - 1, c.x2 + 1, c.y2 + 1},
                                                          GUARD_FILL);
    ras.add_path(bounded, 0);
    if (bounded.poisoned()) {
        ras.reset();
        return;
    }
    renderImage(*this, d, WRAP_NONE, WRAP_NONE);
}

}  // namespace wyr
