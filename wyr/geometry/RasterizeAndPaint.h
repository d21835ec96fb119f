#pragma once

#include <agg_basics.h>

#include "wyr/core/Graphics.h"

namespace wyr {

// Hands a finished outline to the paint: the shared rasterizer gets the clip
// box and the state's filling rule, then the path, then the paint sweeps it.
template <class P>
void rasterizeAndPaint(Graphics& g, P& path) {
    GraphicsState& s = g.state();
    Rasterizer& ras = g.rasterizer();
    ras.clip_box(s.clipBox.x1, s.clipBox.y1, s.clipBox.x2, s.clipBox.y2);  // also resets
    ras.filling_rule(s.fillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    ras.add_path(path, 0);
    g.renderWithPaint();
}

}  // namespace wyr
