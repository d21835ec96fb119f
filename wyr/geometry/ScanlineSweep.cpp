// The rasterizer's sweep of one row into a scanline, as AGG's
// sweep_scanline, with the sums over a pixel's cells and the running cover
// in 64 bits. AGG keeps them in int, which a few thousand outlines through
// the same cells (tiny dashes of a wide pen) overflow; the cells themselves
// stay int. The coverage of a sum in range is computed exactly as AGG does.
#include <cstdint>

#include "wyr/core/RasterTypes.h"

namespace {

using Cells = agg::rasterizer_cells_aa<agg::cell_aa>;

// AGG's calculate_alpha over a 64-bit area.
inline unsigned alphaOf(std::int64_t area, bool evenOdd, const int* gamma) noexcept {
    // poly_subpixel_shift * 2 + 1 - aa_shift
    std::int64_t cover = area >> 9;
    if (cover < 0) cover = -cover;
    if (evenOdd) {
        cover &= 511;
        if (cover > 256) cover = 512 - cover;
    }
    if (cover > 255) cover = 255;
    return unsigned(gamma[cover]);
}

template <class Scanline>
bool sweepRow(const Cells& outline, int& scanY, bool evenOdd, const int* gamma, Scanline& sl) {
    for (;;) {
        if (scanY > outline.max_y()) return false;
        sl.reset_spans();
        unsigned numCells = outline.scanline_num_cells(unsigned(scanY));
        const agg::cell_aa* const* cells = outline.scanline_cells(unsigned(scanY));
        std::int64_t cover = 0;
        while (numCells) {
            const agg::cell_aa* cur = *cells;
            int x = cur->x;
            std::int64_t area = cur->area;
            cover += cur->cover;
            // Every cell at the same x.
            while (--numCells) {
                cur = *++cells;
                if (cur->x != x) break;
                area += cur->area;
                cover += cur->cover;
            }
            if (area) {
                const unsigned alpha = alphaOf(cover * 512 - area, evenOdd, gamma);
                if (alpha) sl.add_cell(x, alpha);
                x++;
            }
            if (numCells && cur->x > x) {
                const unsigned alpha = alphaOf(cover * 512, evenOdd, gamma);
                if (alpha) sl.add_span(x, unsigned(cur->x - x), alpha);
            }
        }
        if (sl.num_spans()) break;
        ++scanY;
    }
    sl.finalize(scanY);
    ++scanY;
    return true;
}

}  // namespace

template <>
template <>
bool agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>::sweep_scanline(agg::scanline32_u8& sl) {
    return sweepRow(m_outline, m_scan_y, m_filling_rule == fill_even_odd, m_gamma, sl);
}

template <>
template <>
bool agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>::sweep_scanline(agg::scanline32_p8& sl) {
    return sweepRow(m_outline, m_scan_y, m_filling_rule == fill_even_odd, m_gamma, sl);
}

template <>
template <>
bool agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>::sweep_scanline(agg::scanline32_bin& sl) {
    return sweepRow(m_outline, m_scan_y, m_filling_rule == fill_even_odd, m_gamma, sl);
}
