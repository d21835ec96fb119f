#include "wyr/paint/SolidRendering.h"

#include <agg_renderer_scanline.h>
#include <agg_scanline_boolean_algebra.h>

#include "wyr/paint/ClipRasterizer.h"

namespace wyr {

namespace {

// The clip path is the first operand of the intersection. The intersection is
// called directly rather than through sbool_combine_shapes_aa/_bin with
// sbool_and (which is the same call): the combine switch also instantiates the
// union and xor, which need default-constructible span iterators that AGG's
// 32-bit scanlines do not have.

// One solid sweep: the whole rasterizer when the clip is a rectangle (it is
// already the rasterizer's clip box), otherwise its intersection with the
// clip path. Anti-aliased and aliased rendering differ only in the renderer,
// the scanline type and the intersection used.
template <class SolidRenderer, class Scanline, class Intersect>
void sweep(Graphics& g, BlendRenderer& ren, const StraightColor& color, Scanline& line, bool antiAliased,
           Intersect intersect) {
    SolidRenderer solid(ren);
    solid.color(color);
    GraphicsState& s = g.state();
    if (s.flags & CLIP_RECT) {
        agg::render_scanlines(g.rasterizer(), line, solid);
        return;
    }
    Rasterizer clip;
    if (!loadClipRasterizer(clip, s, antiAliased, g.rasterizer())) return;
    Scanline clipLine, shapeLine;
    intersect(clip, g.rasterizer(), clipLine, shapeLine, line, solid);
}

}  // namespace

void renderSolid(Graphics& g, BlendRenderer& ren, const StraightColor& color) {
    if (g.state().hint(HINT_ANTIALIAS)) {
        sweep<agg::renderer_scanline_aa_solid<BlendRenderer>>(
            g, ren, color, g.aaScanline(), true, [](auto&... a) { agg::sbool_intersect_shapes_aa(a...); });
    } else {
        sweep<agg::renderer_scanline_bin_solid<BlendRenderer>>(
            g, ren, color, g.binScanline(), false, [](auto&... a) { agg::sbool_intersect_shapes_bin(a...); });
    }
}

}  // namespace wyr
