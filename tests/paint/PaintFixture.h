#pragma once

// Drawing straight into a Graphics's rasterizer, without the shape driver, so
// that the paint and the pixel format are tested on their own.
#include <cstdint>

#include <agg_path_storage.h>

#include "support/Spine.h"
#include "wyr/state/Graphics.h"
#include "wyr/state/Hints.h"

namespace wyrtest {

// Bytes of a pixel value 0xAARRGGBB.
struct Bgra {
    unsigned b, g, r, a;
    explicit Bgra(std::uint32_t v) : b(v & 0xFF), g((v >> 8) & 0xFF), r((v >> 16) & 0xFF), a(v >> 24) {}
};

// Fills any outline through the rasterizer the way the driver does: clip box
// and filling rule first, then the path, then the paint.
template <class Path>
void paintPath(wyr::Graphics& g, Path& path) {
    wyr::GraphicsState& s = g.state();
    wyr::Rasterizer& ras = g.rasterizer();
    ras.clip_box(s.clipBox.x1, s.clipBox.y1, s.clipBox.x2, s.clipBox.y2);
    ras.filling_rule(s.fillRule == wyr::FILL_EVEN_ODD ? agg::fill_even_odd : agg::fill_non_zero);
    // add_path's own loop leaves x and y unset for commands without a
    // vertex, which GCC warns about for some AGG sources.
    double x = 0, y = 0;
    unsigned cmd;
    path.rewind(0);
    while (!agg::is_stop(cmd = path.vertex(&x, &y))) ras.add_vertex(x, y, cmd);
    g.renderWithPaint();
}

inline agg::path_storage rectanglePath(double x1, double y1, double x2, double y2) {
    agg::path_storage p;
    p.move_to(x1, y1);
    p.line_to(x2, y1);
    p.line_to(x2, y2);
    p.line_to(x1, y2);
    p.close_polygon();
    return p;
}

inline void paintRect(wyr::Graphics& g, double x1, double y1, double x2, double y2) {
    agg::path_storage p = rectanglePath(x1, y1, x2, y2);
    paintPath(g, p);
}

// A canvas with anti-aliasing switched on or off through the entry point.
struct PaintCanvas : Canvas {
    PaintCanvas(int w, int h, jint clearArgb = 0, bool antiAlias = true) : Canvas(w, h, clearArgb) {
        WYR(setHint)(env(), nullptr, graphics, wyr::HINT_ANTIALIAS, antiAlias ? 1 : 0);
    }
    void paint(jint argb) { WYR(setPaint)(env(), nullptr, graphics, argb); }
    void composite(jint rule, float extraAlpha = 1.0f) {
        WYR(setComposite)(env(), nullptr, graphics, rule, extraAlpha);
    }
    void rect(double x1, double y1, double x2, double y2) { paintRect(*g(), x1, y1, x2, y2); }
};

}  // namespace wyrtest
