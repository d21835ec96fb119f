#include "wyr/core/ImageGraphics.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/RectSource.h"
#include "wyr/geometry/TransformedSource.h"
#include "wyr/paint/ImageRendering.h"

namespace wyr {

// The image's rectangle through its transform and the graphics transform
// into the rasterizer, through the same guard as every shape, then the
// image over that coverage.
void ImageGraphics::drawImage(ImageDescriptor& d) {
    if (!image()) return;
    GraphicsState& s = state();
    const ClipBox& c = s.clipBox;
    if (c.empty() || d.width <= 0 || d.height <= 0 || !d.data) return;
    const agg::trans_affine m = imageToDevice(d, s);
    RectSource rect(0, 0, double(d.width), double(d.height));
    TransformedSource<RectSource> outline(rect, &m, 0, 0);
    if (!pathIsFinite(outline)) return;
    Rasterizer& ras = rasterizer();
    ras.clip_box(c.x1, c.y1, c.x2, c.y2);  // also resets
    ras.filling_rule(s.fillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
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
