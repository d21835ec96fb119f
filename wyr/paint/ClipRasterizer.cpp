/*
 * Loads the state's clip path into a reusable rasterizer, limited to the part a given shape can
 * touch. The shape is swept first, because its pixel bounds narrow the clip box.
 */
#include "wyr/paint/ClipRasterizer.h"

#include <algorithm>

#include <agg_gamma_functions.h>

#include "wyr/geometry/KeptStages.h"

namespace wyr {

bool loadClipRasterizer(Rasterizer& clip, GraphicsState& state, bool antiAliased, Rasterizer& shape,
                        OutlineStages& kept) {
    if (!shape.rewind_scanlines()) return false;  // sorts the shape's cells; nothing to draw
    clip.reset();
    // The identity table is what a new rasterizer starts with.
    if (antiAliased && !state.hint(HINT_CLIP_ANTIALIAS)) {
        clip.gamma(agg::gamma_threshold(1.0));
    } else {
        clip.gamma(agg::gamma_none());
    }
    const ClipBox& box = state.clipBox;
    // max_x and max_y name the last touched pixel, so its far edge is one further: a last column
    // of 9 gives a right edge of 10. The box goes in before the path, whose segments are clipped
    // as they are added.
    clip.clip_box(std::max(box.x1, double(shape.min_x())), std::max(box.y1, double(shape.min_y())),
                  std::min(box.x2, double(shape.max_x()) + 1), std::min(box.y2, double(shape.max_y()) + 1));
    clip.filling_rule(state.clipFillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    if (state.flags & CLIP_CURVES) {
        KeptCurves<agg::path_storage> curves(state.clipPath, kept);
        clip.add_path(curves, 0);
    } else {
        clip.add_path(state.clipPath, 0);
    }
    return true;
}

}  // namespace wyr
