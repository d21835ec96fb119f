// The small grid that sums a quadrilateral's cells must give every pixel the
// coverage AGG's rasterizer gives it, for any four corners it takes: thin
// and wide, convex, concave and crossed, edges along whole pixels and
// fractional ones, both filling rules.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <agg_path_storage.h>

#include "geometry/GeoFixture.h"
#include "wyr/core/RasterTypes.h"
#include "wyr/geometry/QuadCells.h"

using namespace wyrtest;

namespace {

constexpr int kW = 80, kH = 80;

// The coverage the grid's sweep hands on, per pixel; false when a pixel is
// handed on twice or outside the area.
struct GridCoverage : RasterCoverage {
    bool twice = false;
    int rowsEnded = 0;
    GridCoverage() {
        w = kW, h = kH;
        c.assign(std::size_t(kW) * kH, 0);
    }
    void put(int x, int y, unsigned a) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            ++outside;
            return;
        }
        unsigned& v = c[std::size_t(y) * w + x];
        if (v) twice = true;
        v = a;
    }
    void row(int x, int y, const agg::int8u* covers, int n) {
        ++rowsEnded;
        for (int i = 0; i < n; ++i)
            if (covers[i]) put(x + i, y, covers[i]);
    }
};

RasterCoverage byRasterizer(const double* k, bool evenOdd) {
    wyr::Rasterizer ras;
    ras.clip_box(0, 0, kW, kH);
    ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    agg::path_storage p;
    p.move_to(k[0], k[1]);
    for (int i = 1; i < 4; ++i) p.line_to(k[2 * i], k[2 * i + 1]);
    p.close_polygon();
    ras.add_path(p);
    return sweep(ras, kW, kH);
}

double coordinate(std::mt19937& rng, double lo, double hi) {
    std::uniform_real_distribution<double> u(lo, hi);
    switch (rng() % 4) {
        case 0: return std::floor(u(rng));                     // whole pixels
        case 1: return std::floor(u(rng) * 256) / 256;         // whole subpixels
        case 2: return std::floor(u(rng)) + 0.5 / 256 * (rng() % 3);  // on the rounding edge
        default: return u(rng);
    }
}

}  // namespace

TEST(QuadCells, EveryPixelHasTheRasterizersCoverage) {
    std::mt19937 rng(2601);
    std::uniform_real_distribution<double> u(0, 1);
    int differing = 0, firstCase = -1, built = 0;
    for (int i = 0; i < 20000; ++i) {
        double k[8];
        // Centred well inside the area (which is the rasterizer's clip
        // box), up to the grid's size across.
        const double cx = 25 + 30 * u(rng), cy = 25 + 30 * u(rng);
        const double reach = rng() % 3 == 0 ? 30 : 6 * u(rng);
        switch (rng() % 3) {
            case 0:  // a segment's outline: a thin rectangle at any angle
            {
                const double len = 40 * u(rng), a = 6.283185307179586 * u(rng), half = 2 * u(rng);
                const double dx = std::cos(a), dy = std::sin(a);
                const double ends[4][2] = {{-len / 2, -half}, {len / 2, -half}, {len / 2, half}, {-len / 2, half}};
                for (int j = 0; j < 4; ++j) {
                    k[2 * j] = cx + ends[j][0] * dx - ends[j][1] * dy;
                    k[2 * j + 1] = cy + ends[j][0] * dy + ends[j][1] * dx;
                }
                break;
            }
            default:  // any four points: concave, crossed, degenerate
                for (int j = 0; j < 4; ++j) {
                    k[2 * j] = coordinate(rng, std::fmax(0.5, cx - reach), std::fmin(kW - 0.5, cx + reach));
                    k[2 * j + 1] = coordinate(rng, std::fmax(0.5, cy - reach), std::fmin(kH - 0.5, cy + reach));
                }
                if (rng() % 8 == 0) k[2] = k[0];                // an upright edge
                if (rng() % 8 == 0) k[5] = k[3];                // a level edge
                if (rng() % 16 == 0) k[6] = k[4], k[7] = k[5];  // two corners in one
                break;
        }
        const bool evenOdd = rng() % 2;
        wyr::QuadCells cells;
        if (!cells.build(k)) continue;
        ++built;
        GridCoverage grid;
        cells.sweep([&](int area) { return wyr::QuadCells::coverOf(area, evenOdd); }, grid);
        const RasterCoverage ras = byRasterizer(k, evenOdd);
        const bool same = !grid.twice && grid.outside == 0 && grid.c == ras.c && grid.rowsEnded <= cells.rows();
        if (!same && firstCase < 0) firstCase = i;
        differing += !same;
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    EXPECT_GT(built, 15000);
}

// What the grid takes: at most 64 pixels across, 64 rows and 2,048 cells
// (counted in whole pixels touched, as the fixed point rounds the corners).
TEST(QuadCells, TakesOnlyWhatFitsTheGrid) {
    struct Row {
        double x0, y0, x1, y1;  // the box the corners span
        bool fits;
    };
    const Row rows[] = {
        {1.0, 1.0, 64.9, 2.0, true},      // 64 pixels across
        {1.0, 1.0, 65.0, 2.0, false},     // 65
        {1.0, 1.0, 64.999, 2.0, false},   // rounds onto pixel 65
        {1.0, 1.0, 2.0, 64.9, true},      // 64 rows
        {1.0, 1.0, 2.0, 65.0, false},
        {1.0, 1.0, 32.9, 64.9, true},     // 32 x 64 = 2,048 cells
        {1.0, 1.0, 33.0, 64.9, false},    // 33 x 64
        {10.25, 10.25, 10.5, 10.5, true}, // within one pixel
    };
    for (const Row& r : rows) {
        const double k[8] = {r.x0, r.y0, r.x1, r.y0, r.x1, r.y1, r.x0, r.y1};
        wyr::QuadCells cells;
        EXPECT_EQ(cells.build(k), r.fits) << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1;
    }
}
