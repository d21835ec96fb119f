// Pattern lines at the edges of what a target allows: long clipped pieces
// and far vertices on the widest targets, thick bands joined to long
// segments, and closed outlines whose last vertices AGG merges. Each case
// draws what the same lines draw where nothing is near a limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include <agg_path_storage.h>
#include <agg_pattern_filters_rgba.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_image.h>
#include <agg_rendering_buffer.h>

#include "geometry/GeoFixture.h"
#include "paint/image/ImageFixture.h"

namespace wyrtest {
namespace {

constexpr int kWidest = 1 << 22;

struct WideCanvas : ImageCanvas {
    WideCanvas(int w, int h, jint clear = 0) : ImageCanvas(w, h, clear) {}
    void linePattern(jint img, double v1 = 0, double v2 = 0, double v3 = 0) {
        WYR(setLinePattern)(env(), nullptr, graphics, img, v1, v2, v3);
    }
    void polyline(std::vector<jint> xs, std::vector<jint> ys) {
        WYR(drawPolyline)(env(), nullptr, graphics, jint(xs.size()), jni.ints(keepI(xs)), jni.ints(keepI(ys)));
    }
    void polygon(std::vector<jint> xs, std::vector<jint> ys) {
        WYR(drawPolygon)(env(), nullptr, graphics, jint(xs.size()), jni.ints(keepI(xs)), jni.ints(keepI(ys)));
    }
    void path(JPath p) { drawPath(*this, std::move(p), true, wyr::SHAPE_STROKE); }
    std::vector<jint>& keepI(std::vector<jint> v) {
        keptI.push_back(std::move(v));
        return keptI.back();
    }
    std::vector<std::uint32_t> row(int y, int x0, int n) {
        std::vector<std::uint32_t> out;
        for (int x = x0; x < x0 + n; ++x) out.push_back(pixel(x, y));
        return out;
    }
    std::vector<std::uint32_t> column(int x, int y0, int n) {
        std::vector<std::uint32_t> out;
        for (int y = y0; y < y0 + n; ++y) out.push_back(pixel(x, y));
        return out;
    }
    std::deque<std::vector<jint>> keptI;
};

int changedInRow(WideCanvas& c, int y, int x0, int n, std::uint32_t background) {
    int k = 0;
    for (int x = x0; x < x0 + n; ++x) k += c.pixel(x, y) != background;
    return k;
}

// A thick pattern (the target itself, 374 rows) along a short segment joined
// to one that runs far beyond the clip: the join's bisectrix lies thousands
// of pixels away from the short segment.
TEST(PatternLineRange, ThickBandJoinedToAFarVertexStaysInIntegerRange) {
    for (bool viaPath : {false, true}) {
        WideCanvas c(4096, 374, jint(0x8B64DB75));
        c.linePattern(c.image, 217.27, 2.147483648e9, -114.04);
        if (viaPath) {
            c.path(JPath().move(55, 255).line(-9, 324).line(1547266651, 345));
        } else {
            c.polyline({55, -9, 1547266651}, {255, 324, 345});
        }
        // The whole canvas is one colour: the band shows only where the
        // blend changes it, so the check is that the call finishes cleanly.
        SUCCEED();
    }
    // The same shapes with a pattern unlike the target paint both segments.
    ImageCanvas src(16, 150);
    src.fill([](int x, int y) { return patternPixel(x, y); });
    WideCanvas c(4096, 374);
    c.linePattern(src.image);
    c.hintInterpolation(0);
    c.polyline({55, -9, 1547266651}, {255, 324, 345});
    EXPECT_GT(changedInRow(c, 255, 0, 100, 0), 0);
    EXPECT_GT(changedInRow(c, 340, 2000, 100, 0), 90);
}

// Long segments joined at sharp angles to short ones, everywhere on a
// target that is neither thin nor huge.
TEST(PatternLineRange, LongAndShortSegmentsJoinedAtAnyAngleStayInIntegerRange) {
    ImageCanvas src(40, 133);
    src.fill([](int x, int y) { return patternPixel(x, y); });
    WideCanvas c(4096, 1024);
    c.linePattern(src.image);
    for (int hint : {0, 1}) {
        c.hintInterpolation(hint);
        c.polyline({10, 4000, 4001, 20, 3990, 3000}, {500, 510, 520, 530, 40, 1000});
        c.polyline({2000, 2003, -3000000, 2010}, {10, 1000, 998, 30});
        c.path(JPath().move(100, 100).line(4050, 101).line(100, 102).close());
    }
    EXPECT_GT(changedPixels(c, 4096, 1024), 0);
}

// A 273-row band along a piece four million pixels long on a one-row target
// (and its transpose): only the rows (columns) that can show are worked out.
TEST(PatternLineRange, ThickBandAlongAOneRowTargetFinishes) {
    ImageCanvas src(501, 273, jint(0xFF2040C0));
    WideCanvas c(kWidest, 1);
    c.linePattern(src.image);
    c.polyline({198, 383317882, 213}, {65, -65, -8});
    EXPECT_GT(changedInRow(c, 0, 0, 10000, 0), 0);
}

TEST(PatternLineRange, ThickBandAlongAOneColumnTargetFinishes) {
    ImageCanvas src(501, 273, jint(0xFF2040C0));
    WideCanvas c(1, kWidest);
    c.linePattern(src.image);
    c.polyline({65, -65, -8}, {198, 383317882, 213});
    int k = 0;
    for (int y = 0; y < 10000; ++y) k += c.pixel(0, y) != 0;
    EXPECT_GT(k, 0);
}

// A segment of a million pixels turned back into one of four million: AGG's
// bisectrix of that join lies beyond int, so the run is drawn in two parts.
TEST(PatternLineRange, ReversalsAcrossTheWidestTargetStayInIntegerRange) {
    ImageCanvas src(19, 133);
    src.fill([](int x, int y) { return patternPixel(x, y); });
    WideCanvas c(kWidest, 1);
    c.linePattern(src.image);
    c.polyline({1000000, 0, 4194000}, {0, 1, 2});
    int k = 0;
    for (int x = 0; x < 10000; ++x) k += c.pixel(x, 0) != 0;
    EXPECT_EQ(k, 10000);
}

// The rows of a thin target are those of a tall one: working out only the
// visible part of the band changes no pixel. The lines stay inside both
// grown clip boxes, so AGG gets the same pieces on both.
TEST(PatternLineRange, ThinTargetsShowTheRowsATallTargetShows) {
    ImageCanvas src(37, 133);
    src.fill([](int x, int y) { return patternPixel(x, y) & ((x + y) % 7 ? 0xFFFFFFFFu : 0x80808080u); });
    for (int hint : {0, 1}) {
        for (int y0 : {0, 40, 64, -60}) {
            // Nearly horizontal, with a join and a closing piece.
            const std::vector<jint> xs = {-50, 1500, 2950, 2900};
            const std::vector<jint> ys = {y0, y0 + 3, y0 - 2, y0 + 1};
            WideCanvas thin(3000, 1), tall(3000, 140);
            for (WideCanvas* c : {&thin, &tall}) {
                c->linePattern(src.image);
                c->hintInterpolation(hint);
            }
            thin.polygon(xs, ys);
            tall.polygon(xs, ys);
            EXPECT_EQ(thin.row(0, 0, 3000), tall.row(0, 0, 3000)) << hint << " " << y0;

            WideCanvas narrow(1, 3000), high(140, 3000);
            for (WideCanvas* c : {&narrow, &high}) {
                c->linePattern(src.image);
                c->hintInterpolation(hint);
            }
            narrow.polygon(ys, xs);
            high.polygon(ys, xs);
            EXPECT_EQ(narrow.column(0, 0, 3000), high.column(0, 0, 3000)) << hint << " " << y0;
        }
    }
}

// Near the right end of the widest target, the clipped piece is close to
// 2^30 in AGG's 24.8 fixed point.
TEST(PatternLineRange, PiecesNearTheFarEndOfTheWidestTargetStayInIntegerRange) {
    ImageCanvas src(95, 28, jint(0xFF10A050));
    WideCanvas c(kWidest, 1);
    c.linePattern(src.image, 1e19, 22.88, 147.02);
    c.polygon({489779404, 498}, {-8, -5});
    EXPECT_GT(changedInRow(c, 0, kWidest - 100, 100, 0), 0);
}

// The same segment drawn near the origin and near the far end of the widest
// target, a whole number of pattern periods apart, gives the same pixels.
TEST(PatternLineRange, FarSegmentsDrawAsTheSameSegmentNearTheOrigin) {
    ImageCanvas src(50, 9);
    src.fill([](int x, int y) { return patternPixel(x, y); });
    for (int hint : {0, 1}) {
        WideCanvas c(kWidest, 1);
        c.linePattern(src.image);
        c.hintInterpolation(hint);
        const int far = kWidest - 50 * 100;
        const JPath shape = JPath().move(0, 0).line(1200, 1.5).line(2400, -0.5).line(3600, 2).line(4000, 0);
        JPath nearPath, farPath;
        nearPath.move(100, 0.25);
        farPath.move(far + 100, 0.25);
        for (std::size_t i = 2; i < shape.coords.size(); i += 2) {
            nearPath.line(100 + shape.coords[i], 0.25 + shape.coords[i + 1]);
            farPath.line(far + 100 + shape.coords[i], 0.25 + shape.coords[i + 1]);
        }
        c.path(nearPath);
        c.path(farPath);
        EXPECT_GT(changedInRow(c, 0, 0, 4200, 0), 3000);
        EXPECT_EQ(c.row(0, 0, 4300), c.row(0, far, 4300)) << hint;
    }
}

// AGG's own outline image renderer fed a path directly, onto a transparent
// canvas with an opaque pattern: src-over copies the pattern pixels.
class AggPatternSource {
public:
    explicit AggPatternSource(ImageCanvas& img) : img_(&img) {}
    double width() const { return img_->w; }
    double height() const { return img_->h; }
    agg::rgba8 pixel(int x, int y) const {
        const std::uint32_t v = img_->pixel(x, y);
        return agg::rgba8((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
    }

private:
    ImageCanvas* img_;
};

std::vector<std::uint32_t> aggOutline(ImageCanvas& pattern, agg::path_storage& path, int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * h, 0);
    agg::rendering_buffer buf(reinterpret_cast<agg::int8u*>(px.data()), unsigned(w), unsigned(h), w * 4);
    agg::pixfmt_bgra32_pre pixf(buf);
    agg::renderer_base<agg::pixfmt_bgra32_pre> base(pixf);
    agg::pattern_filter_nn_rgba8 filter;
    agg::line_image_pattern<agg::pattern_filter_nn_rgba8> pat(filter);
    pat.create(AggPatternSource(pattern));
    agg::renderer_outline_image<agg::renderer_base<agg::pixfmt_bgra32_pre>,
                                agg::line_image_pattern<agg::pattern_filter_nn_rgba8>>
        ren(base, pat);
    ren.scale_x(1.0);
    ren.start_x(0);
    agg::rasterizer_outline_aa<decltype(ren)> ras(ren);
    ras.add_path(path);
    return px;
}

TEST(PatternLineRange, ClosedOutlinesWithMergedLastVerticesMatchAgg) {
    ImageCanvas src(13, 6);
    src.fill([](int x, int y) { return patternPixel(x, y); });
    const std::vector<std::vector<double>> outlines = {
        // The last piece is shorter than AGG merges.
        {12.5, 10.375, 23.25, 9.625, 28.5, 9.5, 28.625, 10},
        // The closing piece is.
        {12.5, 10.375, 23.25, 9.625, 28.5, 17.5, 13, 11},
        // Neither.
        {5, 5, 40, 6, 30, 20, 8, 18},
        // The last vertex is the first.
        {5, 5, 40, 6, 30, 20, 5, 5},
    };
    for (const auto& o : outlines) {
        WideCanvas c(48, 25);
        c.linePattern(src.image);
        c.hintInterpolation(0);
        JPath p;
        agg::path_storage ap;
        p.move(o[0], o[1]);
        ap.move_to(o[0], o[1]);
        for (std::size_t i = 2; i < o.size(); i += 2) {
            p.line(o[i], o[i + 1]);
            ap.line_to(o[i], o[i + 1]);
        }
        p.close();
        ap.close_polygon();
        c.path(p);
        const std::vector<std::uint32_t> want = aggOutline(src, ap, 48, 25);
        int differ = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 48; ++x) differ += c.pixel(x, y) != want[std::size_t(y) * 48 + x];
        EXPECT_EQ(differ, 0) << o[0] << "," << o[1] << " ... " << o[6] << "," << o[7];
    }
}

// Open and closed polylines inside the canvas, long and short segments at
// every angle, thin and thick bands: wyr draws what AGG draws when fed the
// same path, pixel for pixel.
TEST(PatternLineRange, PolylinesInsideTheCanvasMatchAgg) {
    std::mt19937 rng(20270104);
    std::uniform_real_distribution<double> u(0, 1);
    const int w = 1300, h = 500;
    for (int rows : {9, 133}) {
        ImageCanvas src(23, rows);
        src.fill([](int x, int y) { return patternPixel(x, y); });
        int differ = 0, drawn = 0;
        for (int round = 0; round < 16; ++round) {
            WideCanvas c(w, h);
            c.linePattern(src.image);
            c.hintInterpolation(0);
            JPath p;
            agg::path_storage ap;
            const int n = 2 + int(u(rng) * 6);
            double x = 100 + u(rng) * (w - 200), y = 100 + u(rng) * (h - 200);
            p.move(x, y);
            ap.move_to(x, y);
            for (int i = 1; i < n; ++i) {
                // Mostly long pieces, some just above and below what AGG merges.
                const double r = u(rng);
                const double len = r < 0.2 ? 1 + u(rng) * 2 : r < 0.4 ? u(rng) * 40 : u(rng) * 1200;
                const double a = u(rng) * 6.283185307179586;
                x = std::min(std::max(x + len * std::cos(a), 100.0), w - 100.0);
                y = std::min(std::max(y + len * std::sin(a), 100.0), h - 100.0);
                x = std::round(x * 64) / 64;
                y = std::round(y * 64) / 64;
                p.line(x, y);
                ap.line_to(x, y);
            }
            if (round % 2) {
                p.close();
                ap.close_polygon();
            }
            c.path(p);
            const std::vector<std::uint32_t> want = aggOutline(src, ap, w, h);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    const std::uint32_t v = c.pixel(xx, yy);
                    differ += v != want[std::size_t(yy) * w + xx];
                    drawn += v != 0;
                }
        }
        EXPECT_EQ(differ, 0) << rows;
        EXPECT_GT(drawn, 10000) << rows;
    }
}

}  // namespace
}  // namespace wyrtest
