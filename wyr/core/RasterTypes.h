#pragma once

#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <agg_curves.h>
#include <agg_vcgen_dash.h>
#include <agg_vcgen_stroke.h>

#include <vector>

// The cells of each row are put in x order by a bitmap over the row's x
// range instead of AGG's comparison sort (RowCellSort.cpp). Declared here,
// the one header that includes AGG's rasterizer, so that every use sees it.
template <>
void agg::rasterizer_cells_aa<agg::cell_aa>::sort_cells();

// A line's cells (CellLine.cpp): AGG's arithmetic, with a line 16384 pixels
// wide or more rendered once (as its two halves) and the current cell's sums
// wrapping instead of overflowing.
template <>
void agg::rasterizer_cells_aa<agg::cell_aa>::line(int x1, int y1, int x2, int y2);
template <>
void agg::rasterizer_cells_aa<agg::cell_aa>::render_hline(int ey, int x1, int y1, int x2, int y2);

// The sweep sums the cells of a pixel and the running cover in 64 bits
// (ScanlineSweep.cpp): thousands of outlines through one cell (a dense
// dash pattern) take AGG's int sums past their range. Wherever those sums
// stay in range the coverage is AGG's, byte for byte.
template <>
template <>
bool agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>::sweep_scanline(agg::scanline32_u8& sl);
template <>
template <>
bool agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>::sweep_scanline(agg::scanline32_p8& sl);
template <>
template <>
bool agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>::sweep_scanline(agg::scanline32_bin& sl);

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

// What a sweep through a clip path intersects with: the clip's rasterizer and
// a scanline for each operand, kept with the image like the shape's own, so
// that their cells and spans keep their memory from call to call.
struct ClipStages {
    Rasterizer rasterizer;
    AaScanline aaClip, aaShape;
    BinScanline binClip, binShape;
};

// The stages between a shape and the rasterizer that keep point vectors: the
// curve flatteners, the dash generator and the stroker. Kept with the image
// like the rasterizer, so their vectors keep their blocks from call to call
// (a drawing call after the first allocates nothing). Only one shape is in
// flight per image at a time; KeptStages.h puts every setting back per call.
struct OutlineStages {
    agg::curve3 curve3;
    agg::curve4 curve4;
    agg::vcgen_dash dasher;
    agg::vcgen_stroke stroker;
    std::vector<double> dashPiece;  // one piece of a path dashed within a window
    // Set while the outline being drawn is known to need no guard stages
    // (the shape driver found its path plain well inside the clip).
    bool directOutline = false;
};

}  // namespace wyr
