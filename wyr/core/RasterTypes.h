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

#include "wyr/core/DenseCells.h"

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
//
// A small outline known to lie inside the clip box can instead have its
// cells summed in place (DenseCells: no cell list, no sort). The scanline
// sweep and the box are then the dense store's: every caller reaches them
// through this type (render_scanlines and the scanline intersection are
// templates over it), so the names below hide the base's. Whatever resets
// the rasterizer or adds a path to it leaves the dense store.
class Rasterizer : public agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> {
    using Base = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

public:
    static constexpr unsigned kNoBlockLimit = 0xFFFFFFFFu;
    Rasterizer() : rasterizer_scanline_aa(kNoBlockLimit) {}

    void reset() {
        dense_ = false;
        Base::reset();
    }
    void clip_box(double x1, double y1, double x2, double y2) {
        dense_ = false;
        Base::clip_box(x1, y1, x2, y2);
    }
    void filling_rule(agg::filling_rule_e rule) {
        evenOdd_ = rule == agg::fill_even_odd;
        Base::filling_rule(rule);
    }
    template <class VertexSource>
    void add_path(VertexSource& vs, unsigned pathId = 0) {
        dense_ = false;
        Base::add_path(vs, pathId);
    }

    // Reads the whole outline into the dense store (clearing what it held).
    // Every point must lie inside the clip box. As soon as the outline
    // proves too large for the store, what was read goes to the cell list
    // and the rest follows it there, as add_path would put it. false: no
    // memory to keep the outline; nothing was added, the rasterizer is as
    // before.
    template <class VertexSource>
    bool recordDense(VertexSource& vs) {
        dense_ = listed_ = false;
        cells_.begin();
        vs.rewind(0);
        double x = 0, y = 0;
        int untilCheck = 16;
        for (unsigned cmd; !agg::is_stop(cmd = vs.vertex(&x, &y));) {
            bool kept = true;
            if (agg::is_move_to(cmd)) {
                kept = cells_.moveTo(x, y);
            } else if (agg::is_vertex(cmd)) {
                kept = cells_.lineTo(x, y);
                // Looked at every 16 lines, a cheap way out early; fits()
                // decides at the end.
                if (kept && --untilCheck == 0) {
                    untilCheck = 16;
                    if (!cells_.mayFit()) {
                        cells_.replay(static_cast<Base&>(*this));
                        while (!agg::is_stop(cmd = vs.vertex(&x, &y))) add_vertex(x, y, cmd);
                        listed_ = true;
                        return true;
                    }
                }
            } else if (agg::is_close(cmd)) {
                kept = cells_.close();
            }
            if (!kept) return false;
        }
        return true;
    }
    // The recorded outline's cells: summed in place when its box fits the
    // store, otherwise (or without memory for the grid) into the cell list
    // as add_path would have put them there.
    void finishDense() {
        if (listed_) return;
        if (cells_.fits() && cells_.fill()) {
            dense_ = true;
            return;
        }
        cells_.replay(static_cast<Base&>(*this));
    }
    bool dense() const noexcept { return dense_; }

    bool rewind_scanlines() { return dense_ ? cells_.rewind() : Base::rewind_scanlines(); }
    template <class Scanline>
    bool sweep_scanline(Scanline& sl) {
        if (!dense_) return Base::sweep_scanline(sl);
        return cells_.sweep(sl, evenOdd_, [this](unsigned cover) { return apply_gamma(cover); });
    }
    int min_x() const { return dense_ ? cells_.minX() : Base::min_x(); }
    int min_y() const { return dense_ ? cells_.minY() : Base::min_y(); }
    int max_x() const { return dense_ ? cells_.maxX() : Base::max_x(); }
    int max_y() const { return dense_ ? cells_.maxY() : Base::max_y(); }

private:
    DenseCells cells_;
    bool dense_ = false;
    bool listed_ = false;  // the outline being read went to the cell list
    bool evenOdd_ = false;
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
