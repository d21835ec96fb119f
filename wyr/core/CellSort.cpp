// The rasterizer's cell sort (declared in RasterTypes.h).
//
// AGG sorts the cells of every row by x through their pointers, reading each
// cell's x at every comparison, with an insertion sort for the short pieces.
// The rows of thin strokes and small shapes hold a few cells made by a few
// edges, each edge's cells in order of x, up or down: the insertion sort then
// moves every cell of a falling edge past all the others. Here each row is
// sorted by keys held in a local array (x and the cell's place in the row):
// falling runs are turned round first, then the keys are sorted with no
// pointer read per comparison. The sweep adds up cells of equal x whatever
// their order, so the coverage, and every pixel, is the same as with AGG's
// sort.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "wyr/core/RasterTypes.h"

namespace wyr {
namespace cellsort {

namespace {

constexpr unsigned kKeyedRow = 256;  // rows longer than this sort their pointers

inline std::uint64_t keyOf(const agg::cell_aa* c, unsigned index) noexcept {
    // x as an unsigned number in the same order as the signed one.
    return (std::uint64_t(std::uint32_t(c->x) ^ 0x80000000u) << 32) | index;
}

}  // namespace

void sortRow(agg::cell_aa** cells, unsigned n) noexcept {
    if (n < 2) return;
    if (n > kKeyedRow) {
        std::sort(cells, cells + n, [](const agg::cell_aa* a, const agg::cell_aa* b) { return a->x < b->x; });
        return;
    }
    std::uint64_t keys[kKeyedRow];
    bool sorted = true;
    keys[0] = keyOf(cells[0], 0);
    for (unsigned i = 1; i < n; ++i) {
        keys[i] = keyOf(cells[i], i);
        sorted &= cells[i]->x >= cells[i - 1]->x;
    }
    if (sorted) return;
    // Falling runs turned round (the keys are distinct, so a falling run
    // becomes a rising one).
    for (unsigned i = 0; i + 1 < n;) {
        unsigned j = i + 1;
        if (keys[j] < keys[i]) {
            while (j < n && keys[j] < keys[j - 1]) ++j;
            std::reverse(keys + i, keys + j);
        } else {
            while (j < n && keys[j] > keys[j - 1]) ++j;
        }
        i = j;
    }
    std::sort(keys, keys + n);
    agg::cell_aa* order[kKeyedRow];
    for (unsigned i = 0; i < n; ++i) order[i] = cells[std::uint32_t(keys[i])];
    std::copy(order, order + n, cells);
}

}  // namespace cellsort
}  // namespace wyr

namespace agg {

// AGG's sort_cells with the row sort above: the cells counted per row, their
// pointers placed row by row in the order they were made, then each row
// sorted by x.
template <>
void rasterizer_cells_aa<cell_aa>::sort_cells() {
    if (m_sorted) return;

    add_curr_cell();
    m_curr_cell.x = std::numeric_limits<int>::max();
    m_curr_cell.y = std::numeric_limits<int>::max();
    m_curr_cell.cover = 0;
    m_curr_cell.area = 0;

    if (m_num_cells == 0) return;

    m_sorted_cells.allocate(m_num_cells, 16);
    m_sorted_y.allocate(m_max_y - m_min_y + 1, 16);
    m_sorted_y.zero();

    // Cells per row.
    for (unsigned left = m_num_cells, b = 0; left; ++b) {
        const unsigned n = left > unsigned(cell_block_size) ? unsigned(cell_block_size) : left;
        left -= n;
        const cell_aa* c = m_cells[b];
        for (unsigned i = 0; i < n; ++i) m_sorted_y[c[i].y - m_min_y].start++;
    }
    // Counts to row starts.
    unsigned start = 0;
    for (unsigned i = 0; i < m_sorted_y.size(); ++i) {
        const unsigned v = m_sorted_y[i].start;
        m_sorted_y[i].start = start;
        start += v;
    }
    // Pointers row by row.
    for (unsigned left = m_num_cells, b = 0; left; ++b) {
        const unsigned n = left > unsigned(cell_block_size) ? unsigned(cell_block_size) : left;
        left -= n;
        cell_aa* c = m_cells[b];
        for (unsigned i = 0; i < n; ++i) {
            sorted_y& row = m_sorted_y[c[i].y - m_min_y];
            m_sorted_cells[row.start + row.num] = c + i;
            ++row.num;
        }
    }
    for (unsigned i = 0; i < m_sorted_y.size(); ++i) {
        const sorted_y& row = m_sorted_y[i];
        if (row.num) wyr::cellsort::sortRow(m_sorted_cells.data() + row.start, row.num);
    }
    m_sorted = true;
}

}  // namespace agg
