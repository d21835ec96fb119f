#pragma once

#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>

namespace wyr {

// The rasterizer clips in double precision before converting to fixed point,
// so coordinates far outside the clip box do not overflow.
using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;
// 32-bit span coordinates: buffers may be wider than 32,767 pixels.
using AaScanline = agg::scanline32_u8;
using BinScanline = agg::scanline32_bin;
// Runs of one coverage stay runs: solid fills blend their interiors as spans.
using PackedScanline = agg::scanline32_p8;

}  // namespace wyr
