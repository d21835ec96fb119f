// The rasterizer's row sort (RowCellSort.cpp) against AGG's own sort: the
// same lines into both cell stores, then every row compared as the sweep
// reads it — cells in x order, those at one x summed (cover and area). The
// sweep reads nothing else, so equal rows give equal coverage bytes.
#include <gtest/gtest.h>

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "wyr/core/RasterTypes.h"

namespace {

// The same cell under another type: its store keeps AGG's quicksort.
struct ReferenceCell : agg::cell_aa {};

struct Summed {
    int x, cover, area;
    bool operator==(const Summed&) const = default;
};

// Row y as the sweep sees it; false if the row is out of x order.
template <class Cells>
bool readRow(const Cells& cells, int y, std::vector<Summed>& out) {
    out.clear();
    if (y < cells.min_y() || y > cells.max_y()) return true;
    const unsigned n = cells.scanline_num_cells(unsigned(y));
    auto* row = cells.scanline_cells(unsigned(y));
    for (unsigned i = 0; i < n; ++i) {
        const auto* c = row[i];
        if (!out.empty() && c->x < out.back().x) return false;
        if (!out.empty() && c->x == out.back().x) {
            out.back().cover += c->cover;
            out.back().area += c->area;
        } else {
            out.push_back({c->x, c->cover, c->area});
        }
    }
    return true;
}

struct Line {
    int x1, y1, x2, y2;  // 24.8 fixed point, as the clipper hands them on
};

void expectSameRows(const std::vector<Line>& lines, const std::string& what) {
    agg::rasterizer_cells_aa<agg::cell_aa> ours(0xFFFFFFFFu);
    agg::rasterizer_cells_aa<ReferenceCell> reference(0xFFFFFFFFu);
    for (const Line& l : lines) {
        ours.line(l.x1, l.y1, l.x2, l.y2);
        reference.line(l.x1, l.y1, l.x2, l.y2);
    }
    ours.sort_cells();
    reference.sort_cells();
    ASSERT_EQ(ours.total_cells(), reference.total_cells()) << what;
    if (reference.total_cells() == 0) return;
    ASSERT_EQ(ours.min_y(), reference.min_y()) << what;
    ASSERT_EQ(ours.max_y(), reference.max_y()) << what;
    std::vector<Summed> a, b;
    for (int y = reference.min_y(); y <= reference.max_y(); ++y) {
        ASSERT_TRUE(readRow(ours, y, a)) << what << ", row " << y << " out of order";
        ASSERT_TRUE(readRow(reference, y, b)) << what << ", row " << y;
        ASSERT_EQ(a, b) << what << ", row " << y;
    }
}

// A closed polygon through the points, pixel coordinates.
void addPolygon(std::vector<Line>& lines, const std::vector<double>& xy) {
    const std::size_t n = xy.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        lines.push_back({int(xy[2 * i] * 256), int(xy[2 * i + 1] * 256), int(xy[2 * j] * 256),
                         int(xy[2 * j + 1] * 256)});
    }
}

// The outline of a stroked polyline, as the drawing calls make it.
void addStroke(std::vector<Line>& lines, const std::vector<double>& xy, double width) {
    agg::path_storage path;
    for (std::size_t i = 0; i < xy.size(); i += 2) {
        if (i == 0) path.move_to(xy[0], xy[1]);
        else path.line_to(xy[i], xy[i + 1]);
    }
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(width);
    stroke.line_cap(agg::square_cap);
    stroke.line_join(agg::miter_join);
    stroke.miter_limit(10);
    std::vector<double> contour;
    double x = 0, y = 0;
    stroke.rewind(0);
    for (unsigned cmd; !agg::is_stop(cmd = stroke.vertex(&x, &y));) {
        if (agg::is_move_to(cmd)) {
            if (!contour.empty()) addPolygon(lines, contour);
            contour.clear();
        }
        if (agg::is_vertex(cmd)) contour.insert(contour.end(), {x, y});
    }
    if (!contour.empty()) addPolygon(lines, contour);
}

TEST(RowCellSort, RowsEqualAggsSortForRandomShapes) {
    std::mt19937 random(16);
    auto in = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    struct Kind {
        const char* name;
        double box;      // the points lie in a box this wide
        double width;    // stroke width; 0: a filled polygon
        int points;
    };
    // Thin strokes give rows of many short rising and falling runs; wide
    // boxes give rows past the bitmap's reach (AGG's sort for them).
    const Kind kinds[] = {
        {"thin stroke", 300, 3, 10},   {"hairline stroke", 200, 1, 30}, {"wide stroke", 400, 25, 8},
        {"small polygon", 12, 0, 9},   {"polygon", 250, 0, 40},         {"star", 2040, 0, 60},
        {"huge polygon", 5000, 0, 12}, {"far off polygon", 600, 0, 20},
    };
    for (const Kind& k : kinds) {
        for (int shape = 0; shape < 8; ++shape) {
            const double ox = k.name[0] == 'f' ? in(-8e5, 8e5) : in(-100, 100);
            const double oy = in(-50, 50);
            std::vector<double> xy;
            for (int i = 0; i < k.points; ++i) xy.insert(xy.end(), {ox + in(0, k.box), oy + in(0, k.box)});
            std::vector<Line> lines;
            if (k.width > 0) addStroke(lines, xy, k.width);
            else addPolygon(lines, xy);
            expectSameRows(lines, std::string(k.name) + " " + std::to_string(shape));
        }
    }
}

// Rows of vertical lines at chosen columns: the bitmap's width limit from
// both sides, many cells at one x, negative and far columns, and rows of
// one to five cells.
TEST(RowCellSort, RowsEqualAggsSortAtTheBitmapsLimits) {
    struct Case {
        const char* name;
        int base;
        std::vector<int> columns;  // relative to base
        int repeat;                // each column this many times
    };
    const Case cases[] = {
        {"span 2047", 0, {0, 1, 2, 3, 2046}, 1},
        {"span 2048", -7, {2047, 0, 1, 2, 3}, 1},
        {"span 2049", 5, {0, 2048, 1, 2, 3}, 1},
        {"span 2048 far left", -8388000, {0, 1, 2, 3, 2047}, 1},
        {"span 2049 far right", 8386000, {2048, 0, 3, 1, 2}, 1},
        {"one column many times", 40, {0}, 64},
        {"few columns many times", -300, {9, 3, 9, 0, 3}, 7},
        {"falling columns", 100, {60, 50, 40, 30, 20, 10, 0}, 1},
        {"one cell", 3, {0}, 1},
        {"two cells", 3, {5, 0}, 1},
        {"four cells", 3, {5, 0, 9, 2}, 1},
        {"five cells", 3, {5, 0, 9, 2, 7}, 1},
        {"64-pixel words", 0, {127, 64, 63, 0, 128, 191, 192, 255}, 2},
    };
    for (const Case& c : cases) {
        std::vector<Line> lines;
        int lineNo = 0;
        for (int r = 0; r < c.repeat; ++r) {
            for (int col : c.columns) {
                // Up for even lines and down for odd, at sub-pixel offsets,
                // so that covers and areas differ.
                const int x = (c.base + col) * 256 + (lineNo * 37) % 256;
                const int y1 = 256 * 2 + lineNo % 5 * 17, y2 = 256 * 9 - lineNo % 3 * 29;
                lines.push_back(lineNo % 2 ? Line{x, y2, x, y1} : Line{x, y1, x, y2});
                ++lineNo;
            }
        }
        expectSameRows(lines, c.name);
    }
}

}  // namespace
