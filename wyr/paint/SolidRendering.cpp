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

void renderAntiAliased(Graphics& g, BlendRenderer& ren, const StraightColor& color) {
    agg::renderer_scanline_aa_solid<BlendRenderer> solid(ren);
    solid.color(color);
    GraphicsState& s = g.state();
    if (s.flags & CLIP_RECT) {
        agg::render_scanlines(g.rasterizer(), g.aaScanline(), solid);
        return;
    }
    Rasterizer clip;
    if (!loadClipRasterizer(clip, s, true, g.rasterizer())) return;
    AaScanline clipLine, shapeLine;
    agg::sbool_intersect_shapes_aa(clip, g.rasterizer(), clipLine, shapeLine, g.aaScanline(), solid);
}

void renderAliased(Graphics& g, BlendRenderer& ren, const StraightColor& color) {
    agg::renderer_scanline_bin_solid<BlendRenderer> solid(ren);
    solid.color(color);
    GraphicsState& s = g.state();
    if (s.flags & CLIP_RECT) {
        agg::render_scanlines(g.rasterizer(), g.binScanline(), solid);
        return;
    }
    Rasterizer clip;
    if (!loadClipRasterizer(clip, s, false, g.rasterizer())) return;
    BinScanline clipLine, shapeLine;
    agg::sbool_intersect_shapes_bin(clip, g.rasterizer(), clipLine, shapeLine, g.binScanline(), solid);
}

}  // namespace

void renderSolid(Graphics& g, BlendRenderer& ren, const StraightColor& color) {
    if (g.state().hint(HINT_ANTIALIAS))
        renderAntiAliased(g, ren, color);
    else
        renderAliased(g, ren, color);
}

}  // namespace wyr
