#include "wyr/paint/ClipRasterizer.h"

#include <agg_conv_curve.h>
#include <agg_gamma_functions.h>

namespace wyr {

void loadClipRasterizer(Rasterizer& clip, GraphicsState& state, bool antiAliased) {
    if (antiAliased && !state.hint(HINT_CLIP_ANTIALIAS)) clip.gamma(agg::gamma_threshold(1.0));
    const ClipBox& box = state.clipBox;
    clip.clip_box(box.x1, box.y1, box.x2, box.y2);
    clip.filling_rule(state.clipFillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    if (state.flags & CLIP_CURVES) {
        agg::conv_curve<agg::path_storage> curves(state.clipPath);
        clip.add_path(curves, 0);
    } else {
        clip.add_path(state.clipPath, 0);
    }
}

}  // namespace wyr
