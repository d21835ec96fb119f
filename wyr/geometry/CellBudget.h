#pragma once

#include <cmath>
#include <vector>

#include <agg_basics.h>

namespace wyr {

// Cells per group of pixel rows of a box, as CellBudget counts them: where
// a shape's cells lie, so that the bands it is painted in are found in one
// pass. A line's cells are spread evenly over the rows it crosses.
class RowCells {
public:
    // At most this many groups: a box taller than that groups rows.
    static constexpr double kMaxGroups = 65536;

    // May throw std::bad_alloc.
    RowCells(double y1, double y2) : top_(std::floor(y1)) {
        const double rows = std::ceil(y2) - top_;
        rows_ = rows > kMaxGroups ? std::ceil(rows / kMaxGroups) : 1;
        const double groups = rows > 0 ? std::ceil(rows / rows_) : 1;
        cells_.assign(std::size_t(groups), 0.0);
        slope_.assign(std::size_t(groups) + 1, 0.0);
    }

    // n cells of a line from row position a to b (within the box).
    void add(double a, double b, double n) noexcept {
        if (a > b) std::swap(a, b);
        const double ga = (a - top_) / rows_, gb = (b - top_) / rows_;
        const std::size_t last = cells_.size() - 1;
        const std::size_t i = index(ga, last), j = index(gb, last);
        if (i == j) {
            cells_[i] += n;
            return;
        }
        // Even over [ga, gb]: the two end groups get their shares, the
        // groups between a running density.
        const double density = n / (gb - ga);
        cells_[i] += density * (double(i + 1) - ga);
        cells_[j] += density * (gb - double(j));
        slope_[i + 1] += density;
        slope_[j] -= density;
    }

    // Turns the running densities into counts; call once, after the pass.
    void finish() noexcept {
        double density = 0;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            density += slope_[i];
            cells_[i] += density;
        }
    }

    std::size_t groups() const noexcept { return cells_.size(); }
    double cells(std::size_t group) const noexcept { return cells_[group]; }
    // The first row of a group (groups() gives the end of the last).
    double row(std::size_t group) const noexcept { return top_ + double(group) * rows_; }

private:
    static std::size_t index(double g, std::size_t last) noexcept {
        if (!(g > 0)) return 0;
        const double f = std::floor(g);
        return f >= double(last) ? last : std::size_t(f);
    }

    double top_;
    double rows_ = 1;
    std::vector<double> cells_;
    std::vector<double> slope_;
};

// Counts, while passing a path to the rasterizer, how many cells AGG's cell
// storage will hold for it within a box, and ends the path (exceeded() true)
// once that passes the budget. The count is an upper bound taken the way the
// rasterizer walks a line: a new cell at every crossing of a pixel boundary,
// in 24.8 fixed point as AGG rounds, with the parts beyond the box's left and
// right sides moved onto them and those above and below dropped, as its
// clipper does. AGG draws a line at least 16,384 pixels wide once more for
// every halving it needs to bring it under that width, which is counted too.
template <class S>
class CellBudget {
public:
    CellBudget(S& source, double budget) noexcept : source_(&source), budget_(budget) {}

    void box(double x1, double y1, double x2, double y2) noexcept { x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2; }
    // Also spreads the cells counted over the rows of rows (null: not).
    void rows(RowCells* rows) noexcept { rows_ = rows; }

    void rewind(unsigned pathId) {
        source_->rewind(pathId);
        cells_ = 0;
        exceeded_ = false;
        open_ = false;
    }

    unsigned vertex(double* x, double* y) {
        if (exceeded_) return agg::path_cmd_stop;
        unsigned cmd = source_->vertex(x, y);
        if (agg::is_stop(cmd)) {
            close();
        } else if (agg::is_move_to(cmd) || (agg::is_vertex(cmd) && !open_)) {
            // The rasterizer's first vertex must be a move_to: a line_to
            // would start from whatever its clipper held last.
            cmd = agg::path_cmd_move_to;
            close();
            startX_ = lastX_ = *x;
            startY_ = lastY_ = *y;
            open_ = true;
            cells_ += 1;
        } else if (agg::is_vertex(cmd)) {
            if (open_) line(lastX_, lastY_, *x, *y);
            lastX_ = *x;
            lastY_ = *y;
        } else if (agg::is_close(cmd)) {
            close();
        }
        if (cells_ > budget_) {
            exceeded_ = true;
            return agg::path_cmd_stop;
        }
        return cmd;
    }

    // Walks the whole path without rasterizing it: true when it fits the
    // budget within the box.
    bool fits() {
        rewind(0);
        double x = 0, y = 0;
        while (!agg::is_stop(vertex(&x, &y))) {
        }
        return !exceeded_;
    }

    bool exceeded() const noexcept { return exceeded_; }
    double cells() const noexcept { return cells_; }

private:
    static constexpr double kWideLine = 16384.0;

    // The rasterizer closes every contour on its own.
    void close() noexcept {
        if (open_) line(lastX_, lastY_, startX_, startY_);
        lastX_ = startX_;
        lastY_ = startY_;
    }

public:
    // floor(nearbyint(v * 256) / 256), the pixel of a coordinate as AGG's
    // 24.8 fixed point rounds it, without library calls (x86-64 without
    // SSE4.1 has no instruction for either): adding and taking away
    // 1.5 * 2^52 rounds to an integer in the current rounding mode, as
    // nearbyint does, wherever |t| < 2^51 (beyond, t is an integer already);
    // the quotient by 256 is exact, and its floor is its truncation, less one
    // below zero. Equal to the library form for every finite v (up to the
    // sign of a zero).
    static double cell(double v) noexcept {
        double t = v * 256.0;
        if (std::fabs(t) < 0x1p51) t = (t + 0x1.8p52) - 0x1.8p52;
        const double q = t / 256.0;
        if (!(std::fabs(q) < 0x1p52)) return q;
        const double i = double(static_cast<long long>(q));
        return i > q ? i - 1 : i;
    }

private:
    // fmin(fmax(v, lo), hi) for a v that is not NaN.
    static double clamp(double v, double lo, double hi) noexcept {
        const double m = v > lo ? v : lo;
        return m < hi ? m : hi;
    }

    void line(double ax, double ay, double bx, double by) noexcept {
        if ((ay < y1_ && by < y1_) || (ay > y2_ && by > y2_)) return;
        if (!(ax == ax && ay == ay && bx == bx && by == by)) return;
        const double cx1 = clamp(ax, x1_, x2_), cx2 = clamp(bx, x1_, x2_);
        const double cy1 = clamp(ay, y1_, y2_), cy2 = clamp(by, y1_, y2_);
        const double wide = std::fabs(cx2 - cx1);
        double repeats = 1;
        for (double w = wide; w >= kWideLine; w *= 0.5) repeats += 1;
        double n = std::fabs(cell(cx2) - cell(cx1)) * repeats + std::fabs(cell(cy2) - cell(cy1));
        // A line cut above or below starts afresh on the box edge.
        if (cy1 != ay || cy2 != by) n += 2;
        n += repeats - 1;
        cells_ += n;
        if (rows_) rows_->add(cy1, cy2, n);
    }

    S* source_;
    RowCells* rows_ = nullptr;
    double budget_;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    double cells_ = 0;
    bool exceeded_ = false;
    bool open_ = false;
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
};

}  // namespace wyr
