#pragma once

#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>

namespace wyr {

// The rasterizer clips in double precision before converting to fixed point,
// so coordinates far outside the clip box do not overflow.
//
// AGG's cell storage stops taking cells once it has ever allocated its block
// limit, and the count it compares is never lowered by reset(): one shape past
// the limit would be drawn with cells missing and leave the rasterizer (shared
// by every Graphics of an image) refusing all cells from then on. Ours is
// given no limit; the cells one rasterization holds are bounded by the shape
// driver instead, which rasterizes larger shapes in bands (CellBudget).
class Rasterizer : public agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> {
public:
    static constexpr unsigned kNoBlockLimit = 0xFFFFFFFFu;
    Rasterizer() : rasterizer_scanline_aa(kNoBlockLimit) {}
};

// 32-bit span coordinates: buffers may be wider than 32,767 pixels.
using AaScanline = agg::scanline32_u8;
using BinScanline = agg::scanline32_bin;
// Runs of one coverage stay runs: solid fills blend their interiors as spans.
using PackedScanline = agg::scanline32_p8;

}  // namespace wyr
