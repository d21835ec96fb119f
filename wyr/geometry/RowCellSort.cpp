// The rasterizer's cell sort: cells grouped by row, then each row put in x
// order. AGG sorts a row with a quicksort of cell pointers, which for thin
// strokes (rows of 5-30 cells in short runs that rise and fall) spends most
// of its time in mispredicted insertion steps. Here a row whose cells lie
// within kSpan pixels is ordered by a bitmap over its x range instead: each
// cell sets its bit, then the set bits are read back in order. Cells at one
// x are summed into the first of them; the sweep sums a row's cells at one x
// anyway (integer cover and area), so the coverage, and every pixel, is the
// same as with AGG's sort.
#include <cstdint>
#include <cstring>
#include <limits>

#include "wyr/core/RasterTypes.h"

namespace {

// The widest row ordered by the bitmap: its cell slots live on the stack.
constexpr unsigned kSpan = 2048;
constexpr unsigned kWords = kSpan / 64;
// Rows of this many cells or fewer are put in order by insertion (rows of a
// thin stroke or a small shape: fewer steps than the bitmap takes).
constexpr unsigned kFewCells = 8;
// A shape at most this wide orders every row over the shape's own x range
// (a few words more to read back) instead of finding each row's range first.
constexpr unsigned kNarrow = 512;

// A cell's int sum, held at the end of its range: thousands of outlines
// through one cell (tiny dashes) pass it. In range it is the plain sum, so
// the coverage is unchanged wherever it was defined.
inline int saturatingSum(int a, int b) noexcept {
    int sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// Orders row[0..n) by x through the bitmap, summing cells at one x; returns
// the number of cells left. bits is all zero on entry and on return.
unsigned bitmapSort(agg::cell_aa** row, unsigned n, int minX, unsigned span, std::uint64_t* bits,
                    agg::cell_aa** slot) noexcept {
    for (unsigned i = 0; i < n; ++i) {
        agg::cell_aa* c = row[i];
        const unsigned k = unsigned(c->x) - unsigned(minX);
        const std::uint64_t bit = std::uint64_t(1) << (k & 63);
        std::uint64_t& word = bits[k >> 6];
        if (word & bit) {
            slot[k]->cover = saturatingSum(slot[k]->cover, c->cover);
            slot[k]->area = saturatingSum(slot[k]->area, c->area);
        } else {
            word |= bit;
            slot[k] = c;
        }
    }
    agg::cell_aa** out = row;
    const unsigned words = (span + 63) / 64;
    for (unsigned w = 0; w < words; ++w) {
        std::uint64_t m = bits[w];
        bits[w] = 0;
        while (m) {
            *out++ = slot[w * 64 + unsigned(__builtin_ctzll(m))];
            m &= m - 1;
        }
    }
    return unsigned(out - row);
}

}  // namespace

template <>
void agg::rasterizer_cells_aa<agg::cell_aa>::sort_cells() {
    if (m_sorted) return;  // sorted once per shape

    add_curr_cell();
    m_curr_cell.x = std::numeric_limits<int>::max();
    m_curr_cell.y = std::numeric_limits<int>::max();
    m_curr_cell.cover = 0;
    m_curr_cell.area = 0;
    if (m_num_cells == 0) return;

    m_sorted_cells.allocate(m_num_cells, 16);
    m_sorted_y.allocate(unsigned(m_max_y - m_min_y + 1), 16);
    m_sorted_y.zero();

    // Cells per row, then each row's first index, then the pointers by row.
    auto eachCell = [this](auto&& f) {
        unsigned left = m_num_cells;
        for (cell_aa** block = m_cells; left; ++block) {
            const unsigned count = left > unsigned(cell_block_size) ? unsigned(cell_block_size) : left;
            left -= count;
            cell_aa* c = *block;
            for (unsigned i = 0; i < count; ++i) f(c + i);
        }
    };
    eachCell([this](cell_aa* c) { m_sorted_y[unsigned(c->y - m_min_y)].start++; });
    unsigned start = 0;
    for (unsigned i = 0; i < m_sorted_y.size(); ++i) {
        const unsigned v = m_sorted_y[i].start;
        m_sorted_y[i].start = start;
        start += v;
    }
    {
        // A line's cells come row by row: the place to write stays in a
        // register while the row does, not in its row entry.
        cell_aa** sorted = m_sorted_cells.data();
        sorted_y* rows = &m_sorted_y[0];
        int y = std::numeric_limits<int>::min();
        sorted_y* row = nullptr;
        cell_aa** at = nullptr;
        eachCell([&](cell_aa* c) {
            if (c->y != y) {
                if (row) row->num = unsigned(at - (sorted + row->start));
                y = c->y;
                row = rows + unsigned(y - m_min_y);
                at = sorted + row->start + row->num;
            }
            *at++ = c;
        });
        if (row) row->num = unsigned(at - (sorted + row->start));
    }

    std::uint64_t bits[kWords];
    std::memset(bits, 0, sizeof bits);
    cell_aa* slot[kSpan];
    const bool narrow = std::int64_t(m_max_x) - std::int64_t(m_min_x) < std::int64_t(kNarrow);
    for (unsigned i = 0; i < m_sorted_y.size(); ++i) {
        sorted_y& r = m_sorted_y[i];
        if (r.num < 2) continue;
        cell_aa** row = m_sorted_cells.data() + r.start;
        if (r.num <= kFewCells) {
            // Insertion in place: the order among cells at one x does not
            // matter (the sweep sums them), so this is AGG's order up to that.
            for (unsigned k = 1; k < r.num; ++k) {
                cell_aa* c = row[k];
                unsigned j = k;
                for (; j > 0 && row[j - 1]->x > c->x; --j) row[j] = row[j - 1];
                row[j] = c;
            }
            continue;
        }
        int lo = m_min_x, hi = m_max_x;
        if (!narrow) {
            lo = row[0]->x, hi = lo;
            for (unsigned k = 1; k < r.num; ++k) {
                const int x = row[k]->x;
                lo = x < lo ? x : lo;
                hi = x > hi ? x : hi;
            }
        }
        const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;
        if (span > kSpan) {
            qsort_cells(row, r.num);
            continue;
        }
        r.num = bitmapSort(row, r.num, lo, unsigned(span), bits, slot);
    }
    m_sorted = true;
}
