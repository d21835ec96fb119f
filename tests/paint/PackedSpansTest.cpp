// Anti-aliased solid fills sweep runs of one coverage as runs: the bytes are
// those of the per-pixel coverage sweep, over shapes, clips, rules, extra
// alpha and filling rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <agg_ellipse.h>
#include <agg_renderer_scanline.h>

#include "geometry/GeoFixture.h"
#include "paint/PaintFixture.h"
#include "wyr/state/SolidPaint.h"
#include "wyr/paint/CoverageSweep.h"
#include "wyr/compositing/ExtraAlpha.h"
#include "wyr/paint/PaintTarget.h"

namespace wyrtest {
namespace {

// Draws each shape twice, once by paintPath through the paint's own renderer and once by
// paintUnpacked through a plain AGG solid renderer, and asserts that the two canvases agree pixel
// for pixel. Both start from the same bytes and get the same clip, composite, colour and filling
// rule, so a difference can only come from the way the coverage is swept. The two canvases live
// through the whole test, so each round sets this state anew before it fills.
constexpr int kW = 64, kH = 48;

// The seed restarts at 777 on every call, so both canvases get the same bytes in every round.
// Colour bytes are scaled by a / 255 and so do not exceed the alpha, as premultiplied pixels
// require.
void paintBackground(Canvas& c) {
    std::uint32_t seed = 777;
    for (int y = 0; y < kH; ++y) {
        auto* row = c.data()->renderingBuffer().row_ptr(y);
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The transparent pixels win over the opaque rows: at x = 2, y = 4 the sum is 18, a
            // multiple of 6, so alpha is 0 although the row is a multiple of 4.
            const unsigned a = (x * 7 + y) % 6 == 0 ? 0 : (y % 4 == 0 ? 255 : (seed >> 24));
            for (int k = 0; k < 3; ++k) row[4 * x + k] = std::uint8_t(((seed >> (8 * k)) & 0xFF) * a / 255);
            row[4 * x + 3] = std::uint8_t(a);
        }
    }
}

// The fill as the per-pixel coverage sweep draws it.
template <class Path>
void paintUnpacked(wyr::Graphics& g, Path& path) {
    wyr::GraphicsState& s = g.state();
    wyr::Rasterizer& ras = g.rasterizer();
    ras.clip_box(s.clipBox.x1, s.clipBox.y1, s.clipBox.x2, s.clipBox.y2);
    ras.filling_rule(s.fillRule == wyr::FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    double x = 0, y = 0;
    unsigned cmd;
    path.rewind(0);
    while (!agg::is_stop(cmd = path.vertex(&x, &y))) ras.add_vertex(x, y, cmd);
    wyr::PaintTarget target(g, false);
    // On failure this leaves only this function; the caller still goes on to compare pixels.
    ASSERT_TRUE(target.ok());
    // The cast is unchecked, so the paint in force has to be a SolidPaint.
    wyr::StraightColor color = static_cast<const wyr::SolidPaint*>(s.paint)->color();
    // The AGG renderer knows nothing of extra alpha, so it is folded into the colour beforehand.
    color.a = wyr::fadedAlpha(color.a, s.composite->extraAlpha());
    agg::renderer_scanline_aa_solid<wyr::BlendRenderer> solid(target.renderer());
    solid.color(color);
    wyr::sweepCoverage(g, solid);
}

TEST(PackedSpans, SolidFillsMatchThePerPixelSweepByteForByte) {
    std::vector<agg::path_storage> shapes;
    shapes.push_back(rectanglePath(3.3, 2.6, 58.2, 40.9));
    {
        agg::path_storage p;  // a star that overlaps itself: the filling rule matters
        p.move_to(32, 2);
        p.line_to(50, 44);
        p.line_to(4, 16);
        p.line_to(60, 16);
        p.line_to(14, 44);
        p.close_polygon();
        shapes.push_back(p);
    }
    {
        agg::ellipse e(30.5, 22.25, 26.7, 19.1, 64);
        agg::path_storage p;
        p.concat_path(e);
        shapes.push_back(p);
    }
    const int rules[] = {3, 2, 1, 10, 13, 15, 16, 24};
    const float alphas[] = {1.0f, 0.4f};
    const jint colours[] = {jint(0xFF3366CC), jint(0x9020E0A0)};
    const JPath clipPath = JPath().move(32, 0).line(64, 24).line(32, 48).line(0, 24).close();

    PaintCanvas packed(kW, kH), perPixel(kW, kH);
    int n = 0;
    for (auto& shape : shapes)
        for (int clip = 0; clip < 3; ++clip)
            for (int rule : rules)
                for (float extra : alphas)
                    for (jint colour : colours) {
                        // n steps once per colour and there are two colours, so the opaque one is
                        // filled by the non-zero rule and the 0x90 one by even-odd.
                        const bool evenOdd = n++ % 2 == 1;
                        for (PaintCanvas* c : {&packed, &perPixel}) {
                            paintBackground(*c);
                            c->g()->resetClip();
                            if (clip == 1) c->g()->setClipRect(5.5, 4, 50, 41.5);
                            if (clip == 2) setClipPath(*c, clipPath);
                            c->composite(rule, extra);
                            c->paint(colour);
                            c->g()->state().fillRule = evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
                        }
                        paintPath(*packed.g(), shape);
                        paintUnpacked(*perPixel.g(), shape);
                        for (int y = 0; y < kH; ++y)
                            for (int x = 0; x < kW; ++x)
                                ASSERT_EQ(packed.pixel(x, y), perPixel.pixel(x, y))
                                    << "shape " << (&shape - shapes.data()) << " clip " << clip << " rule " << rule
                                    << " extra " << extra << " at " << x << "," << y;
                    }
}

}  // namespace
}  // namespace wyrtest
