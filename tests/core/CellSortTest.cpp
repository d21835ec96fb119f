// The rasterizer's row sort: every row comes out ordered by x and holds the
// cells it was given, whatever the order they were made in.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include <agg_path_storage.h>
#include <agg_scanline_u.h>

#include "wyr/core/RasterTypes.h"

namespace {

using agg::cell_aa;

// Cells at the given x, each with a distinct area so that a lost or doubled
// cell shows.
std::vector<cell_aa> cellsAt(const std::vector<int>& xs) {
    std::vector<cell_aa> cells(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        cells[i].x = xs[i];
        cells[i].y = 0;
        cells[i].cover = int(i % 7) - 3;
        cells[i].area = int(i) + 1;
    }
    return cells;
}

// The rows a rasterizer's cells come in: runs rising and falling (the
// edges of a shape cross a row left to right and right to left), runs that
// overlap, equal x, extreme x, random, at lengths around the keyed limit.
std::vector<std::vector<int>> rowPatterns() {
    std::mt19937 rng(3);
    std::vector<std::vector<int>> rows;
    for (unsigned n : {0u, 1u, 2u, 3u, 5u, 9u, 10u, 17u, 64u, 255u, 256u, 257u, 600u}) {
        std::vector<int> rising(n), falling(n), twoEdges, equal(n, 42), random(n), extremes;
        for (unsigned i = 0; i < n; ++i) {
            rising[i] = int(i) * 2 - 5;
            falling[i] = 1000 - int(i);
            random[i] = int(rng() % 50) - 25;
            extremes.push_back(i % 2 ? std::numeric_limits<int>::min() + int(i) : std::numeric_limits<int>::max() - int(i));
        }
        // A thin stroke: one side rising, the other falling over nearly the same x.
        for (unsigned i = 0; i < n / 2; ++i) twoEdges.push_back(100 + int(i));
        for (unsigned i = n / 2; i < n; ++i) twoEdges.push_back(103 + int(n - i));
        // Several edges, each a short run up or down, interleaved in x.
        std::vector<int> runs;
        for (unsigned i = 0; runs.size() < n; ++i) {
            const int len = 1 + int(rng() % 12), from = int(rng() % 200);
            const bool up = rng() % 2;
            for (int k = 0; k < len && runs.size() < n; ++k) runs.push_back(up ? from + k : from - k);
        }
        for (auto* r : {&rising, &falling, &twoEdges, &equal, &random, &extremes, &runs}) rows.push_back(*r);
    }
    return rows;
}

TEST(CellSort, EveryRowComesOutOrderedByXWithTheCellsItWasGiven) {
    for (const std::vector<int>& xs : rowPatterns()) {
        std::vector<cell_aa> cells = cellsAt(xs);
        std::vector<cell_aa*> row;
        for (cell_aa& c : cells) row.push_back(&c);
        std::vector<cell_aa*> given = row, agg = row;
        wyr::cellsort::sortRow(row.data(), unsigned(row.size()));
        ASSERT_TRUE(std::is_sorted(row.begin(), row.end(), [](cell_aa* a, cell_aa* b) { return a->x < b->x; }))
            << "length " << xs.size();
        // AGG's own sort gives the same x, place by place (cells of equal x
        // may come in another order: the sweep adds them up).
        if (!agg.empty()) agg::qsort_cells(agg.data(), unsigned(agg.size()));
        for (std::size_t i = 0; i < row.size(); ++i) ASSERT_EQ(row[i]->x, agg[i]->x) << "length " << xs.size();
        std::sort(row.begin(), row.end());
        std::sort(given.begin(), given.end());
        ASSERT_EQ(row, given) << "length " << xs.size();
    }
}

// Through the rasterizer: a polygon with many crossings per row (a thin zigzag
// outline, edges rising and falling) sweeps to the same coverage whatever the
// order its cells were made in.
TEST(CellSort, ARasterizerSweepsTheSameCoverageWhateverTheCellOrder) {
    agg::path_storage zigzag;
    zigzag.move_to(2.3, 3.1);
    for (int i = 1; i <= 12; ++i) zigzag.line_to(2.3 + 15.7 * i, i % 2 ? 40.6 : 3.1 + 0.3 * i);
    for (int i = 12; i >= 0; --i) zigzag.line_to(4.1 + 15.7 * i, (i % 2 ? 40.6 : 3.1 + 0.3 * i) + 1.7);
    zigzag.close_polygon();
    wyr::Rasterizer whole;
    whole.clip_box(0, 0, 400, 60);
    whole.add_path(zigzag);
    // Coverage per pixel, summed as the sweep gives it.
    auto coverage = [](wyr::Rasterizer& ras) {
        std::vector<int> out(400 * 60, 0);
        agg::scanline_u8 sl;
        if (!ras.rewind_scanlines()) return out;
        sl.reset(ras.min_x(), ras.max_x());
        while (ras.sweep_scanline(sl)) {
            for (auto span = sl.begin(); span != sl.begin() + sl.num_spans(); ++span)
                for (int k = 0; k < span->len; ++k) out[sl.y() * 400 + span->x + k] += span->covers[k];
        }
        return out;
    };
    const std::vector<int> got = coverage(whole);
    // The same outline started at each of its other vertices: the same edges
    // in the same directions, their cells made in another order along every
    // row.
    std::vector<std::pair<double, double>> pts;
    zigzag.rewind(0);
    double x, y;
    unsigned cmd;
    while (!agg::is_stop(cmd = zigzag.vertex(&x, &y)))
        if (agg::is_vertex(cmd)) pts.push_back({x, y});
    for (std::size_t start = 1; start < pts.size(); ++start) {
        agg::path_storage rotated;
        rotated.move_to(pts[start].first, pts[start].second);
        for (std::size_t i = 1; i < pts.size(); ++i)
            rotated.line_to(pts[(start + i) % pts.size()].first, pts[(start + i) % pts.size()].second);
        rotated.close_polygon();
        wyr::Rasterizer other;
        other.clip_box(0, 0, 400, 60);
        other.add_path(rotated);
        ASSERT_EQ(coverage(other), got) << "starting at vertex " << start;
    }
    int touched = 0;
    for (int v : got) touched += v != 0;
    EXPECT_GT(touched, 1000);
}

}  // namespace
