// Shapes that need more cells than one rasterization may hold are painted in
// bands, with the pixels of a single unlimited pass, and never leave the
// image's rasterizer unable to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include "paint/PaintFixture.h"
#include "wyr/geometry/CellBudget.h"
#include "wyr/geometry/RasterizeAndPaint.h"

using namespace wyr;
using namespace wyrtest;

namespace {

constexpr int kSide = 1024;

struct Polygon {
    std::vector<jint> xs, ys;
};

Polygon randomPolygon(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(-20, kSide + 20);
    Polygon p;
    for (int i = 0; i < n; ++i) p.xs.push_back(coord(rng)), p.ys.push_back(coord(rng));
    return p;
}

agg::path_storage pathOf(const Polygon& p) {
    agg::path_storage path;
    path.move_to(p.xs[0], p.ys[0]);
    for (std::size_t i = 1; i < p.xs.size(); ++i) path.line_to(p.xs[i], p.ys[i]);
    path.close_polygon();
    return path;
}

double estimatedCells(const Polygon& p, double x1, double y1, double x2, double y2) {
    agg::path_storage path = pathOf(p);
    CellBudget<agg::path_storage> count(path, 1e300);
    count.box(x1, y1, x2, y2);
    count.fits();
    return count.cells();
}

std::vector<std::uint32_t> pixelsOf(Canvas& c) {
    std::vector<std::uint32_t> out(std::size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) out[std::size_t(y) * kSide + x] = c.pixel(x, y);
    return out;
}

struct Difference {
    int maxChannel = 0;
    long pixels = 0;
};

Difference compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Difference d;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++d.pixels;
        for (int s = 0; s < 32; s += 8) {
            const int da = int((a[i] >> s) & 0xFF) - int((b[i] >> s) & 0xFF);
            d.maxChannel = std::max(d.maxChannel, da < 0 ? -da : da);
        }
    }
    return d;
}

// Pixels of the same shape painted two ways differ only where AGG's clipper
// cut an edge differently (at a band or clip edge it recomputes the crossing
// in floating point instead of along its own fixed-point line, moving the cut
// edge by up to a subpixel, about 1.4 levels of one edge's coverage): a few
// levels where several cut edges share a pixel, on a small share of them.
void expectSamePicture(const Difference& d, long total, int levels, const char* what) {
    EXPECT_LE(d.maxChannel, levels) << what << ": " << d.pixels << " pixels differ";
    EXPECT_LT(d.pixels, total / 10) << what;
}

// A random polygon over the whole canvas needs more cells than AGG's own
// limit. Drawn through the entry point, it is painted in bands with the
// pixels of one unlimited pass (and of four quadrant clips), and the image
// goes on drawing afterwards through any context.
TEST(CellBudget, APolygonPastAggsCellLimitIsPaintedWholeAndTheImageKeepsDrawing) {
    Polygon p = randomPolygon(6500, 1234u);
    const double cells = estimatedCells(p, 0, 0, kSide, kSide);
    EXPECT_GT(cells, 1024.0 * 4096) << "more cells than AGG's own block limit";

    auto finish = [](PaintCanvas& c) {
        WYR(setClip)(c.env(), nullptr, c.graphics, 0, nullptr, nullptr, JNI_TRUE);
        WYR(fillRect)(c.env(), nullptr, c.graphics, 1000, 1000, 10, 10);
        const jint other = WYR(createGraphics)(c.env(), nullptr, c.image);
        WYR(setPaint)(c.env(), nullptr, other, int(0xFF00FF00));
        WYR(fillRect)(c.env(), nullptr, other, 0, 1010, 5, 5);
        WYR(deleteGraphics)(c.env(), nullptr, other);
        EXPECT_EQ(c.pixel(1005, 1005), 0xFF3080C0u);
        EXPECT_EQ(c.pixel(2, 1012), 0xFF00FF00u);
    };

    PaintCanvas banded(kSide, kSide);
    banded.paint(int(0xFF3080C0));
    WYR(fillPolygon)(banded.env(), nullptr, banded.graphics, 6500, banded.jni.ints(p.xs), banded.jni.ints(p.ys));
    finish(banded);

    PaintCanvas single(kSide, kSide);
    single.paint(int(0xFF3080C0));
    agg::path_storage path = pathOf(p);
    paintPath(*single.g(), path);
    finish(single);
    const std::vector<std::uint32_t> reference = pixelsOf(single);
    expectSamePicture(compare(pixelsOf(banded), reference), long(kSide) * kSide, 4, "bands");

    PaintCanvas quads(kSide, kSide);
    quads.paint(int(0xFF3080C0));
    for (int q = 0; q < 4; ++q) {
        std::vector<jdouble> rect{double(q % 2) * 512, double(q / 2) * 512, double(q % 2 + 1) * 512,
                                  double(q / 2 + 1) * 512};
        WYR(setClip)(quads.env(), nullptr, quads.graphics, 4, nullptr, quads.jni.doubles(rect), JNI_TRUE);
        WYR(fillPolygon)(quads.env(), nullptr, quads.graphics, 6500, quads.jni.ints(p.xs), quads.jni.ints(p.ys));
    }
    finish(quads);
    expectSamePicture(compare(pixelsOf(quads), reference), long(kSide) * kSide, 4, "quadrants");
}

// The banding itself, with a budget small enough that a small canvas needs
// many bands: 2,000 to 10,000 vertices, filled and stroked, anti-aliased and
// not, against one unlimited pass.
struct BandCase {
    int vertices;
    bool stroke;
    bool antiAlias;
};

class CellBudgetBands : public ::testing::TestWithParam<BandCase> {};

constexpr int kSmall = 160;

void drawSmall(PaintCanvas& c, Polygon& p, bool stroke, double budget) {
    agg::path_storage path;
    path.move_to(p.xs[0] * (kSmall / double(kSide)), p.ys[0] * (kSmall / double(kSide)));
    for (std::size_t i = 1; i < p.xs.size(); ++i)
        path.line_to(p.xs[i] * (kSmall / double(kSide)), p.ys[i] * (kSmall / double(kSide)));
    path.close_polygon();
    if (stroke) {
        agg::conv_stroke<agg::path_storage> outline(path);
        outline.width(1.5);
        rasterizeAndPaint(*c.g(), outline, budget);
    } else {
        rasterizeAndPaint(*c.g(), path, budget);
    }
}

TEST_P(CellBudgetBands, BandsGiveThePixelsOfOneUnlimitedPass) {
    const BandCase k = GetParam();
    Polygon p = randomPolygon(k.vertices, 77u + unsigned(k.vertices));
    PaintCanvas banded(kSmall, kSmall, 0, k.antiAlias), single(kSmall, kSmall, 0, k.antiAlias);
    banded.paint(int(0xC0E04010));
    single.paint(int(0xC0E04010));
    drawSmall(banded, p, k.stroke, 200000);
    drawSmall(single, p, k.stroke, 1e300);
    std::vector<std::uint32_t> a, b;
    for (int y = 0; y < kSmall; ++y)
        for (int x = 0; x < kSmall; ++x) a.push_back(banded.pixel(x, y)), b.push_back(single.pixel(x, y));
    const Difference d = compare(a, b);
    if (k.antiAlias) {
        // Thousands of edges through this small canvas: many cut edges share
        // a pixel.
        expectSamePicture(d, long(kSmall) * kSmall, 12, "bands");
    } else {
        // Aliased, a moved edge flips a pixel whose coverage sat at the
        // threshold: a handful of them.
        EXPECT_LE(d.pixels, long(kSmall) * kSmall / 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CellBudgetBands,
                         ::testing::Values(BandCase{2000, false, true}, BandCase{10000, false, true},
                                           BandCase{10000, false, false}, BandCase{3000, true, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.vertices) + (info.param.stroke ? "Stroked" : "Filled") +
                                    (info.param.antiAlias ? "AntiAliased" : "Aliased");
                         });

// More cells than AGG's block limit, straight into a rasterizer: none are
// refused, and the same rasterizer draws again afterwards.
TEST(CellBudget, TheRasterizerTakesCellsPastAggsBlockLimitAndKeepsTakingThem) {
    // A zigzag of long nearly level edges: about 4.9 million cells.
    agg::path_storage path;
    path.move_to(0, 0);
    for (int i = 1; i <= 600; ++i) path.line_to((i % 2) ? 8000 : 0, i * 0.25);
    Rasterizer ras;
    ras.clip_box(0, 0, 8000, 200);
    ras.add_path(path);
    ASSERT_TRUE(ras.rewind_scanlines());
    AaScanline line;
    line.reset(ras.min_x(), ras.max_x());
    double covered = 0;
    while (ras.sweep_scanline(line)) covered += 1;
    EXPECT_EQ(covered, 150);
    agg::path_storage square;
    square.move_to(10, 10), square.line_to(20, 10), square.line_to(20, 20), square.line_to(10, 20);
    ras.reset();
    ras.add_path(square);
    ASSERT_TRUE(ras.rewind_scanlines());
    EXPECT_EQ(ras.min_y(), 10);
    EXPECT_EQ(ras.max_y(), 20);  // AGG ends with the cell of the closing point
}

}  // namespace

// The pixel of a coordinate without library calls is the library's
// floor(nearbyint(v * 256) / 256): halves of a subpixel (rounded to even),
// either side of zero, near the pixel edges, far out and at the limits.
TEST(CellBudget, PixelOfACoordinateIsTheLibraryRounding) {
    using Budget = wyr::CellBudget<agg::path_storage>;
    std::vector<double> values = {0.0, -0.0, 0.5 / 256, 1.5 / 256, 2.5 / 256, -0.5 / 256, -1.5 / 256, 1.0, -1.0,
                                  255.5 / 256, -255.5 / 256, 1 - 1e-12, -1 + 1e-12, 4194303.998046875,
                                  -4194304.001953125, 0x1p43, -0x1p43, 0x1p44 + 0.5, 0x1p60, -0x1p60, 1e300, -1e300,
                                  1.7e308, -1.7e308, 5e-324, -5e-324};
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::ldexp(1.0, int(rng() % 64) - 8);
        double v = u(rng) * scale;
        if (i % 3 == 0) v = std::nearbyint(v * 512) / 512;  // exact halves of a subpixel
        values.push_back(v);
    }
    for (double v : values) {
        const double want = std::floor(std::nearbyint(v * 256.0) / 256.0);
        ASSERT_EQ(Budget::cell(v), want) << v;
    }
}
