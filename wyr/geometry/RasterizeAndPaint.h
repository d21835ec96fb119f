#pragma once

#include <agg_basics.h>

#include "wyr/core/Graphics.h"
#include "wyr/geometry/BoundedSource.h"

namespace wyr {

// Hands a finished outline to the paint: the shared rasterizer gets the clip
// box and the state's filling rule, then the path, then the paint sweeps it.
// Whatever the stages before produced, the rasterizer only sees finite points
// near the clip box; an outline with a non-finite point is dropped whole.
template <class P>
void rasterizeAndPaint(Graphics& g, P& path) {
    GraphicsState& s = g.state();
    const ClipBox& c = s.clipBox;
    if (c.empty()) return;
    Rasterizer& ras = g.rasterizer();
    ras.clip_box(c.x1, c.y1, c.x2, c.y2);  // also resets
    ras.filling_rule(s.fillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    BoundedSource<P> bounded(path, GuardBox{c.x1 - 1, c.y1 - 1, c.x2 + 1, c.y2 + 1}, GUARD_FILL);
    ras.add_path(bounded, 0);
    if (bounded.poisoned()) {
        ras.reset();
        return;
    }
    g.renderWithPaint();
}

}  // namespace wyr
