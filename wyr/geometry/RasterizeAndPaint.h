#pragma once

#include <cmath>

#include <agg_basics.h>
#include <agg_path_storage.h>

#include "wyr/state/Graphics.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/BoxContours.h"
#include "wyr/geometry/CellBudget.h"
#include "wyr/geometry/PlainPath.h"

namespace wyr {

// The most cells one rasterization of a shape may hold (16 bytes each, plus
// a pointer each once sorted: about 48 MB). Shapes that need more are
// rasterized and painted in horizontal bands that each fit.
constexpr double kCellBudget = double(1 << 21);
// The most cells one call may rasterize, in all its bands: a few seconds.
constexpr double kCallCellLimit = 16 * kCellBudget;

namespace rasterdetail {

template <class P>
void rasterizeBand(Graphics& g, P& path, double x1, double y1, double x2, double y2) {
    Rasterizer& ras = g.rasterizer();
    ras.clip_box(x1, y1, x2, y2);
    ras.add_path(path, 0);
    g.renderWithPaint();
}

// Halves the band at a whole pixel row until each part fits the budget. The
// bands meet on pixel rows, so each pixel is covered by exactly one band; a
// single row that still does not fit is rasterized as it is (the rasterizer
// takes any number of cells: the budget bounds the memory of one pass, and
// a row needs as many lines through it as the budget to pass it).
template <class P>
void paintInBands(Graphics& g, P& source, CellBudget<P>& path, double x1, double y1, double x2, double y2) {
    path.box(x1, y1, x2, y2);
    const double mid = std::floor((y1 + y2) * 0.5);
    if (!(mid > y1 && mid < y2) || path.fits()) return rasterizeBand(g, source, x1, y1, x2, y2);
    paintInBands(g, source, path, x1, y1, x2, mid);
    paintInBands(g, source, path, x1, mid, x2, y2);
}

// Paints the stored path in bands of whole rows, each within the budget by
// the rows' counts; a group of rows past the budget alone is halved as
// paintInBands does.
template <class P>
void paintInRowBands(Graphics& g, P& stored, CellBudget<P>& replay, const RowCells& rows, double budget, double x1,
                     double y1, double x2, double y2) {
    auto rowAt = [&](std::size_t i) { return std::fmin(std::fmax(rows.row(i), y1), y2); };
    std::size_t first = 0;
    double cells = 0;
    auto paintUpTo = [&](std::size_t end) {
        if (end > first) rasterizeBand(g, stored, x1, rowAt(first), x2, rowAt(end));
        first = end;
        cells = 0;
    };
    for (std::size_t i = 0; i < rows.groups(); ++i) {
        const double c = rows.cells(i);
        if (c > budget) {
            paintUpTo(i);
            paintInBands(g, stored, replay, x1, rowAt(i), x2, rowAt(i + 1));
            first = i + 1;
            continue;
        }
        if (cells + c > budget) paintUpTo(i);
        cells += c;
    }
    paintUpTo(rows.groups());
}

// Reads the whole path: false when a point of it is not finite.
template <class P>
bool wholeIsFinite(BoundedSource<P>& path) {
    path.rewind(0);
    double x = 0, y = 0;
    while (!agg::is_stop(path.vertex(&x, &y))) {
    }
    return !path.poisoned();
}

}  // namespace rasterdetail

// Hands a finished outline to the paint: the shared rasterizer gets the clip
// box and the state's filling rule, then the path, then the paint sweeps it.
// Whatever the stages before produced, the rasterizer only sees finite points
// near the clip box; an outline with a non-finite point is dropped whole.
//
// budget: the most cells of one pass (kCellBudget unless a test wants bands
// on a small canvas).
template <class P>
void rasterizeAndPaint(Graphics& g, P& path, double budget = kCellBudget) {
    GraphicsState& s = g.state();
    const ClipBox& c = s.clipBox;
    if (c.empty()) return;
    Rasterizer& ras = g.rasterizer();
    ras.clip_box(c.x1, c.y1, c.x2, c.y2);  // also resets
    ras.filling_rule(s.fillRule == FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    const GuardBox guard{c.x1 - 1, c.y1 - 1, c.x2 + 1, c.y2 + 1};
    if (g.outlineStages().directOutline) {
        // Inside the clip box and within the budget, every guard stage below
        // hands the outline on unchanged, and the rasterizer's clipper would
        // too (it passes lines inside its box as they are): the outline goes
        // to the cells directly, and starts over through the guards and the
        // clipper if it proves not to lie inside.
        ras.reset_clipping();
        DirectOutline<P> direct(path, GuardBox{c.x1, c.y1, c.x2, c.y2}, budget);
        // Such an outline's box is known once it is read: a small one has
        // its cells summed in place instead of listed and sorted.
        const bool recorded = denseCellsAllowed() && ras.recordDense(direct);
        if (!recorded) ras.add_path(direct, 0);
        if (!direct.failed()) {
            if (recorded) ras.finishDense();
            g.renderWithPaint();
            return;
        }
        ras.clip_box(c.x1, c.y1, c.x2, c.y2);  // also resets
    }
    BoundedSource<P> bounded(path, guard, GUARD_FILL);
    // Contours clamped onto the guard box (around the whole clip) are summed.
    BoxContours<BoundedSource<P>> summed(bounded, guard, s.fillRule != FILL_EVEN_ODD);
    CellBudget<BoxContours<BoundedSource<P>>> counted(summed, budget);
    counted.box(c.x1, c.y1, c.x2, c.y2);
    ras.add_path(counted, 0);
    if (bounded.poisoned()) {
        ras.reset();
        return;
    }
    if (!counted.exceeded()) {
        g.renderWithPaint();
        return;
    }
    // Too many cells for one pass. The first pass stopped early, so the rest
    // of the path has not been checked yet. The bands read the path many
    // times: it is generated once (a dashed wide stroke can take long) and
    // read back from memory, unless that memory can not be had.
    ras.reset();
    agg::path_storage stored;
    bool kept = true;
    try {
        stored.concat_path(summed, 0);
    } catch (...) {
        kept = false;
    }
    if (kept ? bounded.poisoned() : !rasterdetail::wholeIsFinite(bounded)) return;
    if (kept) {
        // Every call finishes in bounded time: a shape that needs more cells
        // than this (a million dashes of a wide pen) is not drawn at all.
        // One pass counts the cells and where they lie.
        CellBudget<agg::path_storage> whole(stored, kCallCellLimit);
        whole.box(c.x1, c.y1, c.x2, c.y2);
        RowCells rows(c.y1, c.y2);
        whole.rows(&rows);
        if (!whole.fits()) return;
        rows.finish();
        CellBudget<agg::path_storage> replay(stored, budget);
        rasterdetail::paintInRowBands(g, stored, replay, rows, budget, c.x1, c.y1, c.x2, c.y2);
    } else {
        rasterdetail::paintInBands(g, summed, counted, c.x1, c.y1, c.x2, c.y2);
    }
}

}  // namespace wyr
