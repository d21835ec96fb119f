#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <agg_basics.h>
#include <agg_rasterizer_sl_clip.h>

namespace wyr {

// Off only in tests, which compare the small-quad fill with the rasterizer
// route it bypasses.
inline bool& smallQuadsAllowed() noexcept {
    static bool allowed = true;
    return allowed;
}

// The cells AGG's rasterizer makes for one closed quadrilateral (a lone
// segment's stroke outline), summed in a small dense grid instead of a cell
// list: the same 24.8 fixed-point corners, the same integer walk along each
// edge (row by row, then cell by cell within a row), so every cell gets the
// cover and area the rasterizer would give it. The sums are integers, so the
// order cells are added in does not matter, and no sort is needed. sweep()
// then hands on the coverage of each row's pixels as the rasterizer's sweep
// gives it.
class QuadCells {
public:
    static constexpr int kMaxWidth = 64;
    static constexpr int kMaxRows = 64;
    static constexpr int kMaxCells = 2048;

    // corners: x0, y0, … x3, y3 in device pixels, each finite and within
    // a few million pixels of the origin. False when the quadrilateral's
    // cells do not fit the grid (nothing is then made).
    bool build(const double* corners) noexcept {
        int x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            // The rasterizer's own conversion (no clipping happens for
            // corners inside its clip box).
            x[i] = agg::ras_conv_dbl::xi(corners[2 * i]);
            y[i] = agg::ras_conv_dbl::yi(corners[2 * i + 1]);
        }
        int lx = x[0], hx = x[0], ly = y[0], hy = y[0];
        for (int i = 1; i < 4; ++i) {
            lx = x[i] < lx ? x[i] : lx, hx = x[i] > hx ? x[i] : hx;
            ly = y[i] < ly ? y[i] : ly, hy = y[i] > hy ? y[i] : hy;
        }
        left_ = lx >> 8, top_ = ly >> 8;
        width_ = (hx >> 8) - left_ + 1;
        rows_ = (hy >> 8) - top_ + 1;
        if (width_ > kMaxWidth || rows_ > kMaxRows || width_ * rows_ > kMaxCells) return false;
        for (int r = 0; r < rows_; ++r) lo_[r] = kMaxWidth, hi_[r] = -1;
        std::memset(static_cast<void*>(grid_), 0, sizeof(Cell) * std::size_t(width_ * rows_));
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) & 3;
            edge(x[i], y[i], x[j], y[j]);
        }
        return true;
    }

    // The rasterizer's coverage of an area (before its gamma): a negative
    // area is shifted as the rasterizer shifts it, rounding away from zero.
    static unsigned coverOf(int area, bool evenOdd) noexcept {
        int cover = area >> 9;  // poly_subpixel_shift * 2 + 1 - aa_shift
        if (cover < 0) cover = -cover;
        if (evenOdd) {
            cover &= 511;
            if (cover > 256) cover = 512 - cover;
        }
        return unsigned(cover > 255 ? 255 : cover);
    }

    int top() const noexcept { return top_; }
    int rows() const noexcept { return rows_; }

    // For each row from the top that has cells: sink.row(x, y, covers, n),
    // the coverage of the n pixels from x (zero where the rasterizer's
    // sweep hands on nothing). alpha(area) is the rasterizer's
    // calculate_alpha. A pixel with cells of its own has alpha(cover sum
    // times 512 less its area), every other pixel alpha(cover sum times
    // 512), the sum running over the row's cells up to and including its
    // own: what the sweep gives each cell and each run between cells.
    // Beyond the row's last cell the sum is back to 0 (each row of a
    // closed outline sums to no cover), so nothing there has coverage.
    template <class Alpha, class Sink>
    void sweep(const Alpha& alpha, Sink& sink) const {
        agg::int8u covers[kMaxWidth];
        for (int r = 0; r < rows_; ++r) {
            const int lo = lo_[r], hi = hi_[r];
            if (lo > hi) continue;
            const Cell* row = grid_ + r * width_;
            int cover = 0;
            for (int x = lo; x <= hi; ++x) {
                cover += row[x].cover;
                covers[x - lo] = agg::int8u(alpha(cover * 512 - row[x].area));
            }
            sink.row(left_ + lo, top_ + r, covers, hi - lo + 1);
        }
    }

private:
    struct Cell {
        int cover;
        int area;
    };

    // The cells of pixel row ey, from where an edge's piece in that row
    // starts (ex1) to where it ends (ex2), either way round, which the row's
    // range then takes in. Every cell an edge touches lies between its ends
    // (the walk steps from one end towards the other and stops at the
    // other), and the grid spans every corner, so the row and the cells are
    // in the grid.
    [[gnu::always_inline]] Cell* rowCells(int ey, int ex1, int ex2) noexcept {
        const int r = ey - top_;
        const int a = (ex1 < ex2 ? ex1 : ex2) - left_, b = (ex1 < ex2 ? ex2 : ex1) - left_;
        lo_[r] = a < lo_[r] ? a : lo_[r];
        hi_[r] = b > hi_[r] ? b : hi_[r];
        return grid_ + r * width_ - left_;
    }
    static void add(Cell* row, int ex, int cover, int area) noexcept {
        row[ex].cover += cover;
        row[ex].area += area;
    }

    // The part of an edge within pixel row ey, from (x1, fy1) to (x2, fy2),
    // fy the 1/256 within the row.
    [[gnu::always_inline]] void hline(int ey, int x1, int fy1, int x2, int fy2) noexcept {
        if (fy1 == fy2) return;
        const int ex1 = x1 >> 8, ex2 = x2 >> 8;
        const int fx1 = x1 & 255, fx2 = x2 & 255;
        Cell* const row = rowCells(ey, ex1, ex2);
        if (ex1 == ex2) {
            const int d = fy2 - fy1;
            add(row, ex1, d, (fx1 + fx2) * d);
            return;
        }
        // Across several cells: the rise is shared out cell by cell, the
        // remainders carried as the rasterizer carries them.
        int p = (256 - fx1) * (fy2 - fy1);
        int first = 256, step = 1;
        int dx = x2 - x1;
        if (dx < 0) {
            p = fx1 * (fy2 - fy1);
            first = 0, step = -1;
            dx = -dx;
        }
        int delta = p / dx, mod = p % dx;
        if (mod < 0) --delta, mod += dx;
        add(row, ex1, delta, (fx1 + first) * delta);
        int ex = ex1 + step;
        int fy = fy1 + delta;
        if (ex != ex2) {
            p = 256 * (fy2 - fy + delta);
            int lift = p / dx, rem = p % dx;
            if (rem < 0) --lift, rem += dx;
            mod -= dx;
            while (ex != ex2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) mod -= dx, ++delta;
                add(row, ex, delta, 256 * delta);
                fy += delta;
                ex += step;
            }
        }
        delta = fy2 - fy;
        add(row, ex2, delta, (fx2 + 256 - first) * delta);
    }

    // One edge, 24.8 fixed point: row by row.
    void edge(int x1, int y1, int x2, int y2) noexcept {
        const int dx = x2 - x1;
        int dy = y2 - y1;
        int ey = y1 >> 8;
        const int ey2 = y2 >> 8;
        const int fy1 = y1 & 255, fy2 = y2 & 255;
        if (ey == ey2) {
            hline(ey, x1, fy1, x2, fy2);
            return;
        }
        int first = 256, step = 1;
        if (dx == 0) {
            // Upright: one cell per row, the same share in every whole row.
            const int ex = x1 >> 8;
            const int twoFx = (x1 - (ex << 8)) << 1;
            if (dy < 0) first = 0, step = -1;
            auto upright = [&](int d) { add(rowCells(ey, ex, ex), ex, d, twoFx * d); };
            upright(first - fy1);
            ey += step;
            while (ey != ey2) {
                upright(first + first - 256);
                ey += step;
            }
            upright(fy2 - 256 + first);
            return;
        }
        std::int64_t p = std::int64_t(256 - fy1) * dx;
        if (dy < 0) {
            p = std::int64_t(fy1) * dx;
            first = 0, step = -1;
            dy = -dy;
        }
        int delta = int(p / dy), mod = int(p % dy);
        if (mod < 0) --delta, mod += dy;
        int from = x1 + delta;
        hline(ey, x1, fy1, from, first);
        ey += step;
        if (ey != ey2) {
            p = std::int64_t(256) * dx;
            int lift = int(p / dy), rem = int(p % dy);
            if (rem < 0) --lift, rem += dy;
            mod -= dy;
            while (ey != ey2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) mod -= dy, ++delta;
                const int to = from + delta;
                hline(ey, from, 256 - first, to, first);
                from = to;
                ey += step;
            }
        }
        hline(ey, from, 256 - first, x2, fy2);
    }

    Cell grid_[kMaxCells];
    int lo_[kMaxRows];
    int hi_[kMaxRows];
    int left_ = 0, top_ = 0, width_ = 0, rows_ = 0;
};

}  // namespace wyr
