/*
 * Chooses how a solid colour is blended and runs the coverage sweep through that renderer: a
 * whole-row src-over renderer when the pixel format and srcOverSolidRowsAllowed() permit, AGG's
 * own otherwise.
 */
#include "wyr/paint/SolidRendering.h"

#include <agg_renderer_scanline.h>

#include "wyr/compositing/SrcOverSolidRenderer.h"
#include "wyr/paint/CoverageSweep.h"

namespace wyr {

void renderSolid(Graphics& g, BlendRenderer& ren, const StraightColor& color) {
    if (g.state().hint(HINT_ANTIALIAS)) {
        const BlendPixelFormat& pixels = ren.ren();
        if (pixels.op() == COMP_OP_SRC_OVER && !pixels.srcPremultiplied() && srcOverSolidRowsAllowed()) {
            // Each row's spans in one pass; the renderer asks for the next
            // row's memory itself.
            SrcOverSolidRenderer solid(ren, color);
            sweepPackedCoverage(g, solid);
            return;
        }
        // Blends through the BlendRenderer's span calls, so the pixel format applies whichever
        // operator is set.
        agg::renderer_scanline_aa_solid<BlendRenderer> solid(ren);
        solid.color(color);
        sweepPackedCoverage(g, solid, ren.ren());
    } else {
        agg::renderer_scanline_bin_solid<BlendRenderer> solid(ren);
        solid.color(color);
        sweepAliased(g, solid);
    }
}

}  // namespace wyr
