#include "wyr/core/DenseCells.h"

#include <algorithm>
#include <cstring>

namespace wyr {

namespace {

constexpr int kShift = agg::poly_subpixel_shift;
constexpr int kScale = agg::poly_subpixel_scale;
constexpr int kMask = agg::poly_subpixel_mask;

// The rasterizer's division of a line into cells, step for step: the
// current cell gathers what the line leaves in it until the line moves on,
// and is then added to the grid when it holds anything (the cell list
// keeps such cells; the sums are the same). Consecutive lines meet in a
// cell, so the current cell goes on from one line to the next. Every point
// lies in a box of at most kMaxWidth x kMaxCells pixels, so every product
// and quotient below fits 32 bits (|dx| < 2^19, |dy| < 2^25 subpixels);
// the list's arithmetic widens some of them only for longer lines.
class CellWriter {
public:
    CellWriter(DenseSums* grid, std::uint64_t* bits, int x0, int y0, int width, int height, int words) noexcept
        : grid_(grid), bitGrid_(bits), x0_(x0), y0_(y0), width_(width), height_(height), words_(words) {}

    void line(int x1, int y1, int x2, int y2) noexcept {
        int dx = x2 - x1, dy = y2 - y1;
        const int ex1 = x1 >> kShift, ey2 = y2 >> kShift;
        int ey1 = y1 >> kShift;
        const int fy1 = y1 & kMask, fy2 = y2 & kMask;
        to(ex1, ey1);
        if (ey1 == ey2) {
            hline(ey1, x1, fy1, x2, fy2);
            return;
        }
        int incr = 1, first = kScale;
        if (dx == 0) {
            // One column: the first and last cells, and one value between.
            const int twoFx = (x1 & kMask) << 1;
            if (dy < 0) first = 0, incr = -1;
            int delta = first - fy1;
            cover_ += delta;
            area_ += twoFx * delta;
            ey1 += incr;
            toRow(ex1, ey1);
            delta = first + first - kScale;
            const int area = twoFx * delta;
            while (ey1 != ey2) {
                cover_ = delta;
                area_ = area;
                ey1 += incr;
                toRow(ex1, ey1);
            }
            delta = fy2 - kScale + first;
            cover_ += delta;
            area_ += twoFx * delta;
            return;
        }
        // One run of cells per row the line crosses.
        int p = (kScale - fy1) * dx;
        if (dy < 0) {
            p = fy1 * dx;
            first = 0, incr = -1;
            dy = -dy;
        }
        int delta = p / dy, mod = p % dy;
        if (mod < 0) delta--, mod += dy;
        int xFrom = x1 + delta;
        hline(ey1, x1, fy1, xFrom, first);
        ey1 += incr;
        toRow(xFrom >> kShift, ey1);
        if (ey1 != ey2) {
            p = kScale * dx;
            int lift = p / dy, rem = p % dy;
            if (rem < 0) lift--, rem += dy;
            mod -= dy;
            while (ey1 != ey2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) mod -= dy, delta++;
                const int xTo = xFrom + delta;
                hline(ey1, xFrom, kScale - first, xTo, first);
                xFrom = xTo;
                ey1 += incr;
                toRow(xFrom >> kShift, ey1);
            }
        }
        hline(ey1, xFrom, kScale - first, x2, fy2);
    }

    // The current cell into the grid; the cells written.
    unsigned finish() noexcept {
        put();
        return count_;
    }

private:
    // The part of a line within one row ey, from (x1, y1) to (x2, y2), with
    // y1 and y2 subpixels within the row.
    __attribute__((always_inline)) void hline(int ey, int x1, int y1, int x2, int y2) noexcept {
        int ex1 = x1 >> kShift;
        const int ex2 = x2 >> kShift;
        const int fx1 = x1 & kMask, fx2 = x2 & kMask;
        if (y1 == y2) {
            to(ex2, ey);
            return;
        }
        if (ex1 == ex2) {
            const int delta = y2 - y1;
            cover_ += delta;
            area_ += (fx1 + fx2) * delta;
            return;
        }
        int p = (kScale - fx1) * (y2 - y1), first = kScale, incr = 1, dx = x2 - x1;
        if (dx < 0) {
            p = fx1 * (y2 - y1);
            first = 0, incr = -1;
            dx = -dx;
        }
        int delta = p / dx, mod = p % dx;
        if (mod < 0) delta--, mod += dx;
        cover_ += delta;
        area_ += (fx1 + first) * delta;
        ex1 += incr;
        toX(ex1);
        y1 += delta;
        if (ex1 != ex2) {
            p = kScale * (y2 - y1 + delta);
            int lift = p / dx, rem = p % dx;
            if (rem < 0) lift--, rem += dx;
            mod -= dx;
            while (ex1 != ex2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) mod -= dx, delta++;
                cover_ += delta;
                area_ += kScale * delta;
                y1 += delta;
                ex1 += incr;
                toX(ex1);
            }
        }
        delta = y2 - y1;
        cover_ += delta;
        area_ += (fx2 + kScale - first) * delta;
    }

    // To cell (x, y), which may be the current one.
    void to(int x, int y) noexcept {
        if (y != cy_) {
            toRow(x, y);
        } else if (x != cx_) {
            toX(x);
        }
    }
    // To cell x of the current row, known to be another.
    void toX(int x) noexcept {
        put();
        cx_ = x;
    }
    // To cell (x, y) of another row.
    void toRow(int x, int y) noexcept {
        put();
        cx_ = x, cy_ = y;
        const unsigned ky = unsigned(y - y0_);
        // Every cell lies in the box of the lines' ends; the checks here and
        // in put() only keep a mistake from writing outside the grid.
        if (ky < unsigned(height_)) {
            cells_ = grid_ + std::size_t(ky) * unsigned(width_);
            bits_ = bitGrid_ + std::size_t(ky) * unsigned(words_);
        } else {
            cells_ = nullptr;
        }
    }

    void put() noexcept {
        if (cover_ | area_) {
            const unsigned kx = unsigned(cx_ - x0_);
            if (cells_ && kx < unsigned(width_)) {
                cells_[kx].cover += cover_;
                cells_[kx].area += area_;
                bits_[kx >> 6] |= std::uint64_t(1) << (kx & 63);
                ++count_;
            }
            cover_ = area_ = 0;
        }
    }

    DenseSums* grid_;
    std::uint64_t* bitGrid_;
    int x0_, y0_, width_, height_, words_;
    // The current cell (none yet) and its row's sums and bits.
    int cx_ = 0x7FFFFFFF, cy_ = 0x7FFFFFFF;
    int cover_ = 0, area_ = 0;
    DenseSums* cells_ = nullptr;
    std::uint64_t* bits_ = nullptr;
    unsigned count_ = 0;
};

// calloc'd memory of at least need elements, growing from capacity
// (whose memory is all zero and is given up); false: none to be had.
template <class T, class P>
bool zeroedAtLeast(P& memory, std::size_t& capacity, std::size_t need, std::size_t most) noexcept {
    if (need <= capacity) return true;
    const std::size_t n = std::min(std::max(need, 2 * capacity), std::max(need, most));
    T* fresh = static_cast<T*>(std::calloc(n, sizeof(T)));
    if (!fresh) return false;
    memory.reset(fresh);
    capacity = n;
    return true;
}

}  // namespace

bool DenseCells::grow() noexcept {
    const std::size_t n = capacity_ ? 2 * capacity_ : 64;
    void* more = std::realloc(points_.get(), n * sizeof(Point));
    if (!more) return false;
    points_.release();
    points_.reset(static_cast<Point*>(more));
    capacity_ = n;
    return true;
}

bool DenseCells::fill() noexcept {
    any_ = false;
    if (maxX_ < minX_) return true;  // no lines, no cells
    const int width = int(std::int64_t(maxX_) - minX_ + 1), height = int(std::int64_t(maxY_) - minY_ + 1);
    const int words = (width + 63) / 64;
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    const std::size_t bitWords = std::size_t(words) * std::size_t(height);
    if (!zeroedAtLeast<Sums>(grid_, gridCapacity_, cells, std::size_t(kMaxCells)) ||
        !zeroedAtLeast<std::uint64_t>(bits_, bitsCapacity_, bitWords,
                                      std::size_t(kMaxCells / 64 + 2 * (kMaxCells / kMaxWidth + 1)))) {
        return false;
    }
    width_ = width, height_ = height, words_ = words;
    CellWriter out(grid_.get(), bits_.get(), minX_, minY_, width, height, words);
    // The rasterizer's contours: a move_to or the end closes the open one.
    enum { kInitial, kMoved, kLined, kClosed } status = kInitial;
    int sx = 0, sy = 0, cx = 0, cy = 0;
    const Point* p = points_.get();
    for (std::size_t i = 0; i < size_; ++i) {
        const Point& v = p[i];
        if (v.cmd == kMove) {
            if (status == kLined) out.line(cx, cy, sx, sy);
            sx = cx = v.x, sy = cy = v.y;
            status = kMoved;
        } else if (v.cmd == kLine) {
            out.line(cx, cy, v.x, v.y);
            cx = v.x, cy = v.y;
            status = kLined;
        } else if (status == kLined) {
            out.line(cx, cy, sx, sy);
            cx = sx, cy = sy;
            status = kClosed;
        }
    }
    if (status == kLined) out.line(cx, cy, sx, sy);
    any_ = out.finish() != 0;
    dirty_ = true;
    scanY_ = minY_;
    return true;
}

void DenseCells::discard() noexcept {
    if (!dirty_) return;
    dirty_ = false;
    for (int row = 0; row < height_; ++row) {
        Sums* cells = grid_.get() + std::size_t(row) * std::size_t(width_);
        std::uint64_t* bits = bits_.get() + std::size_t(row) * std::size_t(words_);
        for (int w = 0; w < words_; ++w) {
            for (std::uint64_t m = bits[w]; m; m &= m - 1) cells[w * 64 + __builtin_ctzll(m)] = Sums{0, 0};
            bits[w] = 0;
        }
    }
}

}  // namespace wyr
