// The rasterizer's line cells against AGG's own line arithmetic, which a cell
// type of the test's own still instantiates unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "support/Spine.h"
#include "wyr/core/RasterTypes.h"

using namespace wyrtest;

namespace {

// agg::cell_aa by another name: its cells take AGG's generic line and sort.
struct PlainCell {
    int x, y, cover, area;
    void initial() {
        x = std::numeric_limits<int>::max();
        y = std::numeric_limits<int>::max();
        cover = 0;
        area = 0;
    }
    void style(const PlainCell&) {}
    int not_equal(int ex, int ey, const PlainCell&) const {
        return int(((unsigned)ex - (unsigned)x) | ((unsigned)ey - (unsigned)y));
    }
};

using Sums = std::map<std::pair<int, int>, std::pair<long long, long long>>;

// Each pixel's summed cover and area: what the sweep turns into coverage.
template <class Cells>
Sums sumsOf(Cells& cells) {
    cells.sort_cells();
    Sums sums;
    if (cells.total_cells() == 0) return sums;
    for (int y = cells.min_y(); y <= cells.max_y(); ++y) {
        const unsigned n = cells.scanline_num_cells(unsigned(y));
        auto row = cells.scanline_cells(unsigned(y));
        for (unsigned i = 0; i < n; ++i) {
            auto& s = sums[{row[i]->x, row[i]->y}];
            s.first += row[i]->cover;
            s.second += row[i]->area;
        }
    }
    for (auto it = sums.begin(); it != sums.end();)
        it = (it->second.first == 0 && it->second.second == 0) ? sums.erase(it) : std::next(it);
    return sums;
}

struct Line {
    int x1, y1, x2, y2;
};

// AGG's line for every line narrower than 16384 pixels; a wider one as AGG's
// line gives its two halves (cut as the rasterizer cuts it).
void plainLine(agg::rasterizer_cells_aa<PlainCell>& cells, const Line& l) {
    const long long dx = (long long)l.x2 - l.x1;
    if (dx >= (16384LL << 8) || dx <= -(16384LL << 8)) {
        const int cx = int(((long long)l.x1 + l.x2) >> 1), cy = int(((long long)l.y1 + l.y2) >> 1);
        plainLine(cells, {l.x1, l.y1, cx, cy});
        plainLine(cells, {cx, cy, l.x2, l.y2});
        return;
    }
    cells.line(l.x1, l.y1, l.x2, l.y2);
}

}  // namespace

TEST(CellLine, EveryCellIsAggsAndWideLinesCountOnce) {
    std::mt19937 rng(20270104);
    auto coord = [&](int range) { return int(rng() % unsigned(2 * range)) - range; };
    for (int trial = 0; trial < 3000; ++trial) {
        // Short and long lines, vertical, horizontal and on cell edges, and
        // lines up to 70000 pixels wide (cut once, twice or not at all).
        const int kind = trial % 6;
        const int range = kind == 5 ? 35000 * 256 : (kind == 4 ? 2000 * 256 : 40 * 256);
        agg::rasterizer_cells_aa<agg::cell_aa> ours;
        agg::rasterizer_cells_aa<PlainCell> plain;
        const int lines = 1 + int(rng() % 6);
        for (int i = 0; i < lines; ++i) {
            Line l{coord(range), coord(range / 64 + 512), coord(range), coord(range / 64 + 512)};
            if (kind == 1) l.x2 = l.x1;
            if (kind == 2) l.y2 = l.y1;
            if (kind == 3) l.x1 &= ~255, l.y2 &= ~255;
            ours.line(l.x1, l.y1, l.x2, l.y2);
            plainLine(plain, l);
        }
        ASSERT_EQ(sumsOf(ours), sumsOf(plain)) << "trial " << trial;
    }
}

TEST(CellLine, ManyOutlinesThroughOneCellKeepItsSumsDefined) {
    // 50,000 passes through one cell without leaving it take the current
    // cell's area past an int (44,000 a pass): the sums wrap, under UBSan too.
    agg::rasterizer_cells_aa<agg::cell_aa> cells;
    for (int i = 0; i < 50000; ++i) cells.line(10, 10, 210, 210);
    cells.line(210, 210, 600, 600);
    cells.sort_cells();
    EXPECT_GT(cells.total_cells(), 0u);
}

TEST(CellLine, AnEdgeWiderThan16384PixelsRampsOnce) {
    // A triangle whose slanted edge runs 20,000 pixels across 8 rows: along
    // row 1 the edge crosses from x 2500 to 5000, and the coverage falls
    // from full to nothing across it (it rose again halfway when the edge's
    // cells counted twice).
    Canvas c(20010, 8, 0);
    WYR(setHint)(c.env(), nullptr, c.graphics, wyr::HINT_ANTIALIAS, 1);
    std::vector<jint> xs = {0, 20000, 0}, ys = {0, 8, 8};
    WYR(fillPolygon)(c.env(), nullptr, c.graphics, 3, c.jni.ints(xs), c.jni.ints(ys));
    unsigned last = 256;
    for (int x = 2400; x <= 5100; x += 25) {
        const unsigned a = c.pixel(x, 1) >> 24;
        EXPECT_LE(a, last) << "x " << x;
        last = a;
    }
    EXPECT_EQ(c.pixel(2400, 1) >> 24, 255u);
    EXPECT_EQ(c.pixel(5100, 1) >> 24, 0u);
    EXPECT_NEAR(double(c.pixel(3750, 1) >> 24), 127.5, 2.0);
}
