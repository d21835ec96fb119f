// Strokes along geometry far outside the clip: only what can show is dashed,
// outlined and flattened, and what shows is what the whole path would give.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "geometry/GeoFixture.h"
#include "geometry/StrokeCoverage.h"
#include "wyr/geometry/VertexSource.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// The largest difference of two coverages, pixel by pixel.
int largestDifference(const Coverage& a, const Coverage& b) {
    int d = 0;
    for (std::size_t i = 0; i < a.cells.size(); ++i) d = std::max(d, std::abs(a.cells[i] - b.cells[i]));
    return d;
}

struct WindowCase {
    const char* name;
    agg::path_storage path;
    float width;
    int cap;
    std::vector<float> dashes;
    float phase;
};

std::vector<WindowCase> windowCases() {
    std::vector<WindowCase> v;
    v.push_back({"long line in from far left", polyline({{-90000.5, 20.25}, {70, 60}}), 3, CAP_BUTT, {7, 3}, 0});
    v.push_back({"long line out to far right", polyline({{10, 30}, {99000, 70.5}}), 2, CAP_SQUARE, {5, 2.5}, 1.5});
    v.push_back({"out and back in", polyline({{10, 10}, {30000, 40}, {-20000, 90}, {90, 80}}), 4, CAP_ROUND,
                 {9, 4, 2, 4}, 3});
    v.push_back({"closed polygon half outside", polyline({{20, 20}, {40000, 30}, {60, 80}, {15, 70}}, true), 2.5,
                 CAP_BUTT, {6, 3}, 0});
    v.push_back({"wide pen grazing the edge", polyline({{-5000, -12}, {5000, -11}, {50, 50}}), 30, CAP_SQUARE,
                 {40, 25}, 10});
    v.push_back({"negative phase across sub-paths", polyline({{-30000, 50}, {50, 50}}), 2, CAP_BUTT, {8, 5}, -3});
    agg::path_storage parts;
    parts.move_to(-20000, 10);
    parts.line_to(40, 15);
    parts.move_to(70, -30000);
    parts.line_to(75, 95);
    parts.line_to(20000, 95);
    parts.move_to(300, 300);  // wholly outside
    parts.line_to(500, 320);
    parts.move_to(5, 60);
    parts.line_to(95, 61);
    v.push_back({"several sub-paths", std::move(parts), 3, CAP_ROUND, {11, 4}, -6});
    return v;
}

}  // namespace

TEST(StrokeWindow, DashesWithinTheClipAreThoseOfTheWholePath) {
    // The same stroke without a clip in its state is dashed along the whole
    // path; with the clip only the parts near it are.
    for (const bool user : {false, true}) {
        for (WindowCase& k : windowCases()) {
            PenState whole(k.width, k.cap, JOIN_MITER, 4, k.dashes, k.phase);
            PenState windowed(k.width, k.cap, JOIN_MITER, 4, k.dashes, k.phase);
            windowed.state.clipBox = ClipBox{0, 0, 100, 100};
            whole.countVertices = windowed.countVertices = k.phase >= 0;
            Coverage a(100, 100), b(100, 100);
            if (user) {
                // A rotation and scale: the window is the user box covering the clip.
                const agg::trans_affine m(0.6, 0.8, -0.8, 0.6, 60, 5);
                a = whole.user(k.path, m);
                b = windowed.user(k.path, m);
            } else {
                a = whole.device(k.path);
                b = windowed.device(k.path);
            }
            EXPECT_GT(a.area(), 20) << k.name << " user " << user;
            // The dashes start from a cut point instead of the path's own:
            // the same positions up to rounding far below a subpixel.
            EXPECT_LE(largestDifference(a, b), 1) << k.name << " user " << user;
            EXPECT_LE(b.vertices, a.vertices + 64) << k.name;
        }
    }
}

TEST(StrokeWindow, FarDashesAreNotMade) {
    // A line 100,000 pixels long with 10,000 dashes: with the clip only the
    // few that can show reach the stroker.
    PenState whole(2, CAP_BUTT, JOIN_MITER, 4, {6, 4}, 0);
    PenState windowed(2, CAP_BUTT, JOIN_MITER, 4, {6, 4}, 0);
    windowed.state.clipBox = ClipBox{0, 0, 100, 100};
    auto line = polyline({{-99950, 50}, {50, 50}});
    const Coverage a = whole.device(line);
    const Coverage b = windowed.device(line);
    EXPECT_EQ(largestDifference(a, b), 0);
    EXPECT_GE(a.vertices, 40000);
    EXPECT_LT(b.vertices, 200);
}

namespace {

struct Lines : Canvas {
    Lines(int w = 80, int h = 60) : Canvas(w, h, 0) { antiAlias(*this); }
    int alpha(int x, int y) { return int(pixel(x, y) >> 24); }
    void pen(float width, int cap, int join, std::vector<float> dashes = {}, float phase = 0) {
        kept.push_back(std::move(dashes));
        auto& d = kept.back();
        WYR(setStroke)(env(), nullptr, graphics, width, cap, join, 10, d.empty() ? nullptr : jni.floats(d), phase);
    }
    std::deque<std::vector<float>> kept;
};

}  // namespace

TEST(StrokeWindow, FarDashedLineShowsWhatAShortOneShows) {
    // drawLine(115, -118, 124851014, 439) with a 392-value pattern (the pen
    // keeps the first 32), moved so that the canvas shows its middle, 60
    // million pixels from its start: the call returns at once and the canvas
    // shows the dashes of a short piece of the same line whose phase is
    // advanced by the length before it.
    std::vector<float> pattern(392);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = float(0.5 + double(i * 7 % 11) * 0.35);
    double period = 0;
    for (std::size_t i = 0; i < 32; ++i) period += pattern[i];
    const double ax = 115, ay = -118, bx = 124851014, by = 439;
    const double tx = 100 - 6e7, ty = 60 - (ay + (by - ay) * (6e7 - ax) / (bx - ax));
    for (const float width : {1.0f, 3.0f, 40.0f}) {
        Lines far(200, 120), cut(200, 120);
        far.pen(width, CAP_BUTT, JOIN_MITER, pattern, 0.75f);
        setTransform(far, {1, 0, 0, 1, tx, ty});
        WYR(drawLine)(far.env(), nullptr, far.graphics, 115, -118, 124851014, 439);
        // The piece from device x = -100 to 400.
        const double len = std::hypot(bx - ax, by - ay);
        const double t0 = (-100 - tx - ax) / (bx - ax), t1 = (400 - tx - ax) / (bx - ax);
        const double skipped = t0 * len;
        cut.pen(width, CAP_BUTT, JOIN_MITER, pattern, float(std::fmod(0.75 + skipped, period)));
        JPath p;
        p.move(ax + t0 * (bx - ax) + tx, ay + t0 * (by - ay) + ty).line(ax + t1 * (bx - ax) + tx, ay + t1 * (by - ay) + ty);
        drawPath(cut, p, true, SHAPE_STROKE);
        int drawn = 0, worst = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) {
                drawn += far.alpha(x, y) != 0;
                worst = std::max(worst, std::abs(far.alpha(x, y) - cut.alpha(x, y)));
            }
        EXPECT_GT(drawn, 100) << width;
        // The float phase of the piece rounds to about 1e-6 pixel.
        EXPECT_LE(worst, 2) << width;
        EXPECT_TRUE(far.jni.balanced());
    }
}

namespace {

// The coverage an arc stroked with round caps and joins should give each
// pixel: the share of sample points (64 x 2 per pixel) whose user-space
// preimage lies within half the pen of the arc.
struct ArcOracle {
    double half;
    double top = 0;
    std::vector<double> xs, ys;               // the arc, finely
    std::vector<std::vector<int>> rowsOfArc;  // segments near each unit row

    ArcOracle(double x, double y, double w, double h, double start, double extent, double width) : half(width / 2) {
        const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
        const int n = 40000;
        for (int i = 0; i <= n; ++i) {
            // As drawArc builds it: angles run from start by -extent, y down.
            const double a = (start - extent * i / n) * M_PI / 180;
            xs.push_back(cx + rx * std::cos(a));
            ys.push_back(cy + ry * std::sin(a));
        }
        top = std::floor(cy - ry - half - 1);
        rowsOfArc.resize(std::size_t(std::ceil(2 * ry + 2 * half + 3)));
        for (int i = 1; i <= n; ++i) {
            const double lo = std::min(ys[i - 1], ys[i]) - half, hi = std::max(ys[i - 1], ys[i]) + half;
            for (int r = int(std::floor(lo - top)); r <= int(std::floor(hi - top)); ++r) rowsOfArc[r].push_back(i);
        }
    }
    bool inside(double px, double py) const {
        const double r = std::floor(py - top);
        if (!(r >= 0 && r < double(rowsOfArc.size()))) return false;
        for (const int i : rowsOfArc[std::size_t(r)]) {
            const double ax = xs[i - 1], ay = ys[i - 1], bx = xs[i], by = ys[i];
            if ((ax - px > half && bx - px > half) || (px - ax > half && px - bx > half)) continue;
            const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
            t = std::min(1.0, std::max(0.0, t));
            const double ex = ax + t * dx - px, ey = ay + t * dy - py;
            if (ex * ex + ey * ey <= half * half) return true;
        }
        return false;
    }
    int coverage(const agg::trans_affine& m, int X, int Y) const {
        agg::trans_affine inv = m;
        inv.invert();
        int in = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 64; ++i) {
                double x = X + (i + 0.5) / 64, y = Y + (j + 0.5) / 2;
                inv.transform(&x, &y);
                in += inside(x, y);
            }
        return (in * 255 + 64) / 128;
    }
};

}  // namespace

TEST(StrokeWindow, ArcUnderAnExtremeShearIsFlattenedForWhatShows) {
    // drawArc(-30, 22, 309, 76, 209, 323) with a 1.37-unit pen under shears
    // from 1e3 to 1e15: the arc crosses user x = 0 near y 82.5, which the
    // transform stretches into a thin band across the canvas at x 15. The
    // drawn coverage is the oracle's within what its samples resolve.
    const ArcOracle arc(-30, 22, 309, 76, 209, 323, 1.37);
    for (const double shear : {1e3, 1e9, 1e12, 1e14, 1e15}) {
        Lines c;
        const std::vector<double> m = {1, shear, -0.3, 1, 40, 0};
        setTransform(c, m);
        c.pen(1.37f, CAP_ROUND, JOIN_ROUND);
        WYR(drawArc)(c.env(), nullptr, c.graphics, -30, 22, 309, 76, 209, 323);
        const agg::trans_affine t(m[0], m[1], m[2], m[3], m[4], m[5]);
        long drawn = 0, expected = 0;
        int worst = 0;
        for (const int y : {3, 30, 57})
            for (int x = 0; x < 80; ++x) {
                const int want = arc.coverage(t, x, y), got = c.alpha(x, y);
                drawn += got;
                expected += want;
                worst = std::max(worst, std::abs(want - got));
            }
        EXPECT_GT(expected, 200) << shear;
        EXPECT_NEAR(double(drawn), double(expected), 0.05 * double(expected)) << shear;
        EXPECT_LE(worst, 12) << shear;
    }
}
