#pragma once

#include "wyr/core/RasterTypes.h"
#include "wyr/geometry/RectangleFastPath.h"

namespace wyr {

class Graphics;

// What one pixel row of an axis-aligned rectangle gets: an edge pixel on each
// side and the span between (a coverage of 0: nothing there).
struct RectangleRow {
    int leftX = 0, spanX = 0, spanEnd = 0, rightX = 0;
    unsigned left = 0, span = 0, right = 0;
};

// The coverage the anti-aliasing rasterizer would hold for an axis-aligned
// rectangle under the Graphics's rectangle clip, its filling rule and gamma,
// computed row by row instead of from sorted cells.
class RectangleCoverage {
public:
    // From the four device corners in the order the rectangle's outline
    // visits them (corners 0-1 and 2-3 horizontal). False, and nothing set,
    // when the clip is not a rectangle or empty, a corner is not finite, or
    // the corners are not an axis-aligned rectangle in that order.
    bool set(Graphics& g, const double xs[4], const double ys[4]) noexcept;

    bool empty() const noexcept { return yTop_ == yBottom_; }
    int firstRow() const noexcept { return firstRow_; }
    int lastRow() const noexcept { return lastRow_; }
    RectangleRow row(int r) const noexcept;
    // The rows the rectangle spans from top to bottom (none: first > last),
    // which all get the same plan.
    int firstFullRow() const noexcept;
    int lastFullRow() const noexcept;
    const RectangleRow& fullRow() const noexcept { return full_; }

    // Pixel bounds at least as wide as the rasterizer's cell bounds (x2, y2
    // exclusive).
    int minX() const noexcept;
    int maxX() const noexcept;  // exclusive
    int minY() const noexcept { return firstRow_; }
    int maxY() const noexcept;  // exclusive

    // The rows as the rasterizer's sweep hands them to an AGG scanline
    // renderer: the same cells and spans added to the same scanline in the
    // same order, so the renderer sees exactly the same scanlines. upwards:
    // from the last row to the first, for a renderer whose pixels do not
    // depend on the order of rows and whose target is stored bottom-up, so
    // that memory is met in ascending order, as the processor's prefetch
    // expects.
    template <class Scanline, class Renderer>
    void sweep(Scanline& sl, Renderer& ren, bool upwards = false) const {
        if (empty()) return;
        sl.reset(minX(), maxX());
        ren.prepare();
        const int first = upwards ? lastRow_ : firstRow_, step = upwards ? -1 : 1;
        for (int r = first, n = lastRow_ - firstRow_ + 1; n > 0; --n, r += step) {
            const RectangleRow p = row(r);
            sl.reset_spans();
            if (p.left) sl.add_cell(p.leftX, p.left);
            if (p.span && p.spanEnd > p.spanX) sl.add_span(p.spanX, unsigned(p.spanEnd - p.spanX), p.span);
            if (p.right) sl.add_cell(p.rightX, p.right);
            if (sl.num_spans() == 0) continue;
            sl.finalize(r);
            ren.render(sl);
        }
    }

private:
    RectangleRow plan(int fy) const noexcept;

    const Rasterizer* rasterizer_ = nullptr;  // the Graphics's, for its gamma
    bool evenOdd_ = false;
    int ax_ = 0, adir_ = 0, bx_ = 0, bdir_ = 0;  // the vertical edges in fixed point, and their directions
    int yTop_ = 0, yBottom_ = 0;                // in fixed point
    int firstRow_ = 0, lastRow_ = -1;
    RectangleRow full_;  // a row the rectangle spans from top to bottom
};

// Whether drawImage may take the rectangle path (on by default; tests turn
// it off to compare its bytes with the rasterizer's).
bool imageRectangleFastPath() noexcept;
void setImageRectangleFastPath(bool on) noexcept;

}  // namespace wyr
