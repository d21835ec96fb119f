// The rasterizer's cells of one line, with AGG's integer arithmetic in 24.8
// fixed point, step for step, and two differences:
// - A line 16384 pixels wide or more is cut at its midpoint and only its two
//   halves are rendered. AGG's line renders the halves and then the whole
//   line again, so every cell of it counted twice: an edge that long (on a
//   target wider than 16384 pixels) had its coverage ramp up again halfway.
// - The current cell's sums wrap instead of overflowing. Thousands of
//   outlines through one cell in a row (tiny dashes) take an int past its
//   range; the sweep and the sort saturate such cells' sums where they meet.
// Everywhere else every cell gets AGG's values.
#include <cstdint>

#include "wyr/core/RasterTypes.h"

namespace {

inline void addTo(int& sum, int v) noexcept { sum = int(std::uint32_t(sum) + std::uint32_t(v)); }

}  // namespace

template <>
void agg::rasterizer_cells_aa<agg::cell_aa>::render_hline(int ey, int x1, int y1, int x2, int y2) {
    int ex1 = x1 >> poly_subpixel_shift;
    const int ex2 = x2 >> poly_subpixel_shift;
    const int fx1 = x1 & poly_subpixel_mask;
    const int fx2 = x2 & poly_subpixel_mask;

    if (y1 == y2) {  // a horizontal piece only moves to its end cell
        set_curr_cell(ex2, ey);
        return;
    }
    if (ex1 == ex2) {  // within one cell
        const int delta = y2 - y1;
        addTo(m_curr_cell.cover, delta);
        addTo(m_curr_cell.area, (fx1 + fx2) * delta);
        return;
    }

    // A run of adjacent cells on this row.
    int p = (poly_subpixel_scale - fx1) * (y2 - y1);
    int first = poly_subpixel_scale;
    int incr = 1;
    long long dx = (long long)x2 - (long long)x1;
    if (dx < 0) {
        p = fx1 * (y2 - y1);
        first = 0;
        incr = -1;
        dx = -dx;
    }
    int delta = int(p / dx);
    int mod = int(p % dx);
    if (mod < 0) {
        --delta;
        mod = int(mod + dx);
    }
    addTo(m_curr_cell.cover, delta);
    addTo(m_curr_cell.area, (fx1 + first) * delta);
    ex1 += incr;
    set_curr_cell(ex1, ey);
    y1 += delta;

    if (ex1 != ex2) {
        p = poly_subpixel_scale * (y2 - y1 + delta);
        int lift = int(p / dx);
        int rem = int(p % dx);
        if (rem < 0) {
            --lift;
            rem = int(rem + dx);
        }
        mod = int(mod - dx);
        while (ex1 != ex2) {
            delta = lift;
            mod += rem;
            if (mod >= 0) {
                mod = int(mod - dx);
                ++delta;
            }
            addTo(m_curr_cell.cover, delta);
            addTo(m_curr_cell.area, poly_subpixel_scale * delta);
            y1 += delta;
            ex1 += incr;
            set_curr_cell(ex1, ey);
        }
    }
    delta = y2 - y1;
    addTo(m_curr_cell.cover, delta);
    addTo(m_curr_cell.area, (fx2 + poly_subpixel_scale - first) * delta);
}

template <>
void agg::rasterizer_cells_aa<agg::cell_aa>::line(int x1, int y1, int x2, int y2) {
    constexpr long long kWide = 16384LL << poly_subpixel_shift;
    long long dx = (long long)x2 - (long long)x1;
    if (dx >= kWide || dx <= -kWide) {
        const int cx = int(((long long)x1 + (long long)x2) >> 1);
        const int cy = int(((long long)y1 + (long long)y2) >> 1);
        line(x1, y1, cx, cy);
        line(cx, cy, x2, y2);
        return;
    }

    long long dy = (long long)y2 - (long long)y1;
    const int ex1 = x1 >> poly_subpixel_shift;
    const int ex2 = x2 >> poly_subpixel_shift;
    int ey1 = y1 >> poly_subpixel_shift;
    const int ey2 = y2 >> poly_subpixel_shift;
    const int fy1 = y1 & poly_subpixel_mask;
    const int fy2 = y2 & poly_subpixel_mask;

    if (ex1 < m_min_x) m_min_x = ex1;
    if (ex1 > m_max_x) m_max_x = ex1;
    if (ey1 < m_min_y) m_min_y = ey1;
    if (ey1 > m_max_y) m_max_y = ey1;
    if (ex2 < m_min_x) m_min_x = ex2;
    if (ex2 > m_max_x) m_max_x = ex2;
    if (ey2 < m_min_y) m_min_y = ey2;
    if (ey2 > m_max_y) m_max_y = ey2;

    set_curr_cell(ex1, ey1);

    if (ey1 == ey2) {  // on one row
        render_hline(ey1, x1, fy1, x2, fy2);
        return;
    }

    int incr = 1;
    if (dx == 0) {
        // Vertical: one cell per row, the rows between the ends all alike.
        const int ex = x1 >> poly_subpixel_shift;
        const int twoFx = (x1 - (ex << poly_subpixel_shift)) << 1;
        int first = poly_subpixel_scale;
        if (dy < 0) {
            first = 0;
            incr = -1;
        }
        int delta = first - fy1;
        addTo(m_curr_cell.cover, delta);
        addTo(m_curr_cell.area, twoFx * delta);
        ey1 += incr;
        set_curr_cell(ex, ey1);
        delta = first + first - poly_subpixel_scale;
        const int area = twoFx * delta;
        while (ey1 != ey2) {
            m_curr_cell.cover = delta;
            m_curr_cell.area = area;
            ey1 += incr;
            set_curr_cell(ex, ey1);
        }
        delta = fy2 - poly_subpixel_scale + first;
        addTo(m_curr_cell.cover, delta);
        addTo(m_curr_cell.area, twoFx * delta);
        return;
    }

    // Several rows, each rendered as a horizontal run.
    long long p = (poly_subpixel_scale - fy1) * dx;
    int first = poly_subpixel_scale;
    if (dy < 0) {
        p = fy1 * dx;
        first = 0;
        incr = -1;
        dy = -dy;
    }
    int delta = int(p / dy);
    int mod = int(p % dy);
    if (mod < 0) {
        --delta;
        mod = int(mod + dy);
    }
    int xFrom = x1 + delta;
    render_hline(ey1, x1, fy1, xFrom, first);
    ey1 += incr;
    set_curr_cell(xFrom >> poly_subpixel_shift, ey1);

    if (ey1 != ey2) {
        p = poly_subpixel_scale * dx;
        int lift = int(p / dy);
        int rem = int(p % dy);
        if (rem < 0) {
            --lift;
            rem = int(rem + dy);
        }
        mod = int(mod - dy);
        while (ey1 != ey2) {
            delta = lift;
            mod += rem;
            if (mod >= 0) {
                mod = int(mod - dy);
                ++delta;
            }
            const int xTo = xFrom + delta;
            render_hline(ey1, xFrom, poly_subpixel_scale - first, xTo, first);
            xFrom = xTo;
            ey1 += incr;
            set_curr_cell(xFrom >> poly_subpixel_shift, ey1);
        }
    }
    render_hline(ey1, xFrom, poly_subpixel_scale - first, x2, fy2);
}
