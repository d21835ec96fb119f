#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <agg_basics.h>
#include <agg_rasterizer_sl_clip.h>

namespace wyr {

// Off only in tests and benchmarks, which compare the dense store with the
// cell list it bypasses.
inline bool& denseCellsAllowed() noexcept {
    static bool allowed = true;
    return allowed;
}

// One pixel's cell: the sums of the cover and area every line leaves in it.
struct DenseSums {
    std::int32_t cover, area;
};

// The coverage cells of one small outline, summed in place in a grid over
// the outline's box instead of appended to a list that is then sorted by
// row and x. The cells are made by the rasterizer's own integer arithmetic
// (24.8 fixed point, the same subdivision of each line into rows and
// cells), and a pixel's cover and area are integer sums, which do not
// depend on the order of their terms: the sweep reads each row's touched
// cells in x order and hands the scanline exactly the cells and spans the
// cell list's sweep hands it.
//
// Use: begin(), then the outline's commands (moveTo/lineTo/close, device
// coordinates, every point inside the rasterizer's clip box), then fill()
// when fits() says so, or else replay() into the cell list. Each row is
// read once: the sweep clears what it reads, and what a sweep left unread
// is cleared by the next begin() or discard().
class DenseCells {
public:
    // The largest box summed in place: 1 MiB of sums at most, allocated as
    // the boxes drawn need it and kept with the image. Beyond it the cells
    // go to the list as before. 2^17 cells hold the 200-300 px shapes of
    // the anti-aliased scenes; kMostFall: see fits().
    static constexpr std::int64_t kMaxWidth = 2048;
    static constexpr std::int64_t kMaxCells = std::int64_t(1) << 17;
    static constexpr std::int64_t kMostFall = std::int64_t(1) << 22;

    DenseCells() noexcept = default;
    DenseCells(const DenseCells&) = delete;
    DenseCells& operator=(const DenseCells&) = delete;

    // Empties the outline and clears whatever a sweep left unread.
    void begin() noexcept {
        discard();
        any_ = false;
        travel_ = 0;
        open_ = false;
        size_ = 0;
        lastX_ = lastY_ = startX_ = startY_ = 0;
        loX_ = loY_ = 0x7FFFFFFF;
        hiX_ = hiY_ = -0x7FFFFFFF;
    }

    // false: no memory for the outline (nothing recorded is lost: the
    // caller starts over another way).
    bool moveTo(double x, double y) noexcept {
        closeOpen();
        const int ix = agg::ras_conv_dbl::xi(x), iy = agg::ras_conv_dbl::yi(y);
        lastX_ = startX_ = ix, lastY_ = startY_ = iy;
        return push(ix, iy, kMove);
    }
    bool lineTo(double x, double y) noexcept {
        const int ix = agg::ras_conv_dbl::xi(x), iy = agg::ras_conv_dbl::yi(y);
        if (!open_) include(lastX_, lastY_);  // the contour's first line (later ones start at the last end)
        include(ix, iy);
        travel_ += distance(iy, lastY_);
        lastX_ = ix, lastY_ = iy;
        open_ = true;
        return push(ix, iy, kLine);
    }
    bool close() noexcept {
        closeOpen();
        lastX_ = startX_, lastY_ = startY_;  // a line after it starts there
        return push(0, 0, kClose);
    }

    // Whether the outline can be summed in place: the box of its lines is
    // small enough, and no cell's sum can leave 32 bits (a line leaves at
    // most 2 * 256 of area per subpixel it falls, so 2^22 subpixels of
    // fall in all keep every sum in range; beyond, the cell list holds
    // the sums that pass it at the ends of their range). An outline
    // without lines has no cells and fits. Completes the outline: its box
    // in pixels is known from here on.
    bool fits() noexcept {
        if (hiX_ < loX_) {
            minX_ = minY_ = 0x7FFFFFFF;
            maxX_ = maxY_ = -0x7FFFFFFF;
            return true;
        }
        minX_ = loX_ >> agg::poly_subpixel_shift, maxX_ = hiX_ >> agg::poly_subpixel_shift;
        minY_ = loY_ >> agg::poly_subpixel_shift, maxY_ = hiY_ >> agg::poly_subpixel_shift;
        const std::int64_t w = std::int64_t(maxX_) - minX_ + 1, h = std::int64_t(maxY_) - minY_ + 1;
        return w <= kMaxWidth && w * h <= kMaxCells && fall() < kMostFall;
    }

    // Whether the outline read so far, with at least one line, can still
    // fit: once not, the caller need not keep reading it here.
    bool mayFit() const noexcept {
        const std::int64_t w = (std::int64_t(hiX_) >> agg::poly_subpixel_shift) - (loX_ >> agg::poly_subpixel_shift) + 1;
        const std::int64_t h = (std::int64_t(hiY_) >> agg::poly_subpixel_shift) - (loY_ >> agg::poly_subpixel_shift) + 1;
        return w <= kMaxWidth && w * h <= kMaxCells && travel_ < kMostFall;
    }

    // Sums the outline's cells into the grid (closing every contour as the
    // rasterizer closes it), after fits() said yes. false: no memory for
    // the grid, nothing summed.
    bool fill() noexcept;

    // Hands the recorded commands to a rasterizer that keeps a cell list,
    // as its own integer move_to/line_to/close_polygon: the same fixed-point
    // points, so the same cells.
    template <class R>
    void replay(R& ras) const {
        for (std::size_t i = 0; i < size_; ++i) {
            const Point& p = points_.get()[i];
            if (p.cmd == kMove) {
                ras.move_to(p.x, p.y);
            } else if (p.cmd == kLine) {
                ras.line_to(p.x, p.y);
            } else {
                ras.close_polygon();
            }
        }
    }

    // The rasterizer's own box of the outline, in pixels: every end of
    // every line (the scanlines are sized by it, the clip path is cut to it).
    int minX() const noexcept { return minX_; }
    int minY() const noexcept { return minY_; }
    int maxX() const noexcept { return maxX_; }
    int maxY() const noexcept { return maxY_; }

    // false: no cells (nothing to sweep), as the cell list's rewind.
    bool rewind() noexcept {
        scanY_ = minY_;
        return any_;
    }

    // The next row that has spans into sl, as the cell list's sweep does it:
    // each touched cell's coverage from its area and the running cover, the
    // run between two cells from the cover alone. gamma maps a coverage
    // 0..255 to the rasterizer's alpha.
    template <class Scanline, class Gamma>
    bool sweep(Scanline& sl, bool evenOdd, const Gamma& gamma) {
        while (scanY_ <= maxY_) {
            const int y = scanY_++;
            sl.reset_spans();
            if (evenOdd) {
                sweepRow<true>(y, sl, gamma);
            } else {
                sweepRow<false>(y, sl, gamma);
            }
            if (sl.num_spans()) {
                sl.finalize(y);
                return true;
            }
        }
        dirty_ = false;  // every row read, and so cleared
        return false;
    }

    // Clears every cell left in the grid.
    void discard() noexcept;

private:
    enum : unsigned char { kMove, kLine, kClose };
    struct Point {
        int x, y;
        unsigned char cmd;
    };
    using Sums = DenseSums;
    struct Free {
        void operator()(void* p) const noexcept { std::free(p); }
    };

    static std::int64_t distance(int a, int b) noexcept {
        const std::int64_t d = std::int64_t(a) - b;
        return d < 0 ? -d : d;
    }
    // The subpixels all lines fall or rise, the last closing line included.
    std::int64_t fall() const noexcept { return travel_ + (open_ ? distance(startY_, lastY_) : 0); }
    // The closing line of an open contour, as a move_to or close adds it.
    void closeOpen() noexcept {
        if (open_) travel_ += distance(startY_, lastY_);
        open_ = false;
    }
    // The box in subpixels; in pixels once the outline is complete.
    void include(int x, int y) noexcept {
        loX_ = x < loX_ ? x : loX_;
        hiX_ = x > hiX_ ? x : hiX_;
        loY_ = y < loY_ ? y : loY_;
        hiY_ = y > hiY_ ? y : hiY_;
    }
    bool push(int x, int y, unsigned char cmd) noexcept {
        if (size_ == capacity_ && !grow()) return false;
        points_.get()[size_++] = Point{x, y, cmd};
        return true;
    }
    bool grow() noexcept;

    // The rasterizer's coverage rule for a 64-bit area (the cover in units of 2 * 256^2).
    template <bool evenOdd>
    static unsigned coverOf(std::int64_t area) noexcept {
        std::int64_t cover = area >> (agg::poly_subpixel_shift * 2 + 1 - 8);
        if (cover < 0) cover = -cover;
        if constexpr (evenOdd) {
            cover &= 511;
            if (cover > 256) cover = 512 - cover;
        }
        return cover > 255 ? 255u : unsigned(cover);
    }

    template <bool evenOdd, class Scanline, class Gamma>
    void sweepRow(int y, Scanline& sl, const Gamma& gamma) {
        const std::size_t row = std::size_t(y - minY_);
        Sums* cells = grid_.get() + row * std::size_t(width_);
        std::uint64_t* bits = bits_.get() + row * std::size_t(words_);
        std::int64_t cover = 0;
        // The first pixel after the cells read so far (none before the first).
        int next = 0x7FFFFFFF;
        for (int w = 0; w < words_; ++w) {
            std::uint64_t m = bits[w];
            if (!m) continue;
            bits[w] = 0;
            do {
                const int k = w * 64 + __builtin_ctzll(m);
                m &= m - 1;
                const int x = minX_ + k;
                const Sums s = cells[k];
                cells[k] = Sums{0, 0};
                if (x > next) {
                    const unsigned alpha = gamma(coverOf<evenOdd>(cover * 512));
                    if (alpha) sl.add_span(next, unsigned(x - next), alpha);
                }
                cover += s.cover;
                next = x;
                if (s.area) {
                    const unsigned alpha = gamma(coverOf<evenOdd>(cover * 512 - s.area));
                    if (alpha) sl.add_cell(x, alpha);
                    next = x + 1;
                }
            } while (m);
        }
    }

    std::unique_ptr<Point[], Free> points_;
    std::size_t size_ = 0, capacity_ = 0;
    int lastX_ = 0, lastY_ = 0, startX_ = 0, startY_ = 0;

    // The grid: rows of width_ sums over the box, and a bit per cell that
    // is touched; both all zero outside a fill and its sweep.
    std::unique_ptr<Sums[], Free> grid_;
    std::unique_ptr<std::uint64_t[], Free> bits_;
    std::size_t gridCapacity_ = 0, bitsCapacity_ = 0;
    int width_ = 0, height_ = 0, words_ = 0;
    int minX_ = 0x7FFFFFFF, minY_ = 0x7FFFFFFF, maxX_ = -0x7FFFFFFF, maxY_ = -0x7FFFFFFF;
    int loX_ = 0x7FFFFFFF, loY_ = 0x7FFFFFFF, hiX_ = -0x7FFFFFFF, hiY_ = -0x7FFFFFFF;
    int scanY_ = 0;
    std::int64_t travel_ = 0;  // subpixels the lines fall or rise, in all
    bool open_ = false;        // a contour with lines, not yet closed
    bool any_ = false;         // a cell written
    bool dirty_ = false;
};

}  // namespace wyr
