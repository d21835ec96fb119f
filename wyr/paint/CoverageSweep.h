#pragma once

#include <agg_renderer_scanline.h>
#include <agg_scanline_boolean_algebra.h>

#include "wyr/core/Graphics.h"
#include "wyr/paint/ClipRasterizer.h"

namespace wyr {

// The one sweep every paint goes through: the Graphics's rasterizer (which
// holds the shape's coverage) into an already built AGG scanline renderer —
// renderer_scanline_aa_solid, renderer_scanline_bin_solid or
// renderer_scanline_aa over a span generator. With a rectangle clip the
// rasterizer alone does the clipping (the clip is its clip box); with a clip
// path the shape is intersected with the clip's coverage.
//
// The intersection is called directly rather than through
// sbool_combine_shapes_aa/_bin with sbool_and (which is the same call): the
// combine switch also instantiates the union and xor, which need
// default-constructible span iterators that AGG's 32-bit scanlines do not have.
// The clip path is the first operand.
namespace sweepdetail {

template <class Renderer, class Scanline, class Intersect>
void sweep(Graphics& g, Renderer& ren, Scanline& line, bool antiAliased, Intersect intersect) {
    GraphicsState& s = g.state();
    if (s.flags & CLIP_RECT) {
        agg::render_scanlines(g.rasterizer(), line, ren);
        return;
    }
    Rasterizer clip;
    if (!loadClipRasterizer(clip, s, antiAliased, g.rasterizer())) return;
    Scanline clipLine, shapeLine;
    intersect(clip, g.rasterizer(), clipLine, shapeLine, line, ren);
}

}  // namespace sweepdetail

// Coverage from the anti-aliasing rasterizer, 8 bits per pixel: solid
// anti-aliased fills and every span-generator paint (gradients, images,
// textures), whatever the anti-aliasing hint.
template <class Renderer>
void sweepCoverage(Graphics& g, Renderer& ren) {
    sweepdetail::sweep(g, ren, g.aaScanline(), true, [](auto&... a) { agg::sbool_intersect_shapes_aa(a...); });
}

// The same coverage with runs of one coverage kept as runs: solid anti-aliased
// fills, whose interiors then reach the pixel format as one span per row.
// Only under a rectangle clip: AGG's intersection scales a per-pixel coverage
// by a full solid one unchanged but by a full per-pixel one as 255 * c >> 8,
// so through a clip path packed spans would shift edge bytes by one; there
// the per-pixel sweep stays.
template <class Renderer>
void sweepPackedCoverage(Graphics& g, Renderer& ren) {
    if (g.state().flags & CLIP_RECT) {
        agg::render_scanlines(g.rasterizer(), g.packedScanline(), ren);
        return;
    }
    sweepCoverage(g, ren);
}

// Every touched pixel fully covered: solid fills with anti-aliasing off.
template <class Renderer>
void sweepAliased(Graphics& g, Renderer& ren) {
    sweepdetail::sweep(g, ren, g.binScanline(), false, [](auto&... a) { agg::sbool_intersect_shapes_bin(a...); });
}

}  // namespace wyr
