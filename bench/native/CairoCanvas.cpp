/*
 * Draws the benchmark scenes through one Cairo context and copies the finished pixels out. The
 * constructor sets the stroke style once, and draw picks a scene by its code, setting a source for
 * each shape or fill. Drawing blends over what the surface already holds, so a caller who wants a
 * fresh frame calls clear first. Each scene that changes the antialiasing, dash, operator or clip
 * puts it back, which lets scenes follow one another in any order.
 */
#include "CairoCanvas.h"

#include <cmath>
#include <cstring>

namespace wyrbench {

// The shapes are held by reference and must outlive the canvas.
CairoCanvas::CairoCanvas(const Shapes& shapes, int size) : shapes_(shapes), size_(size) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cr_ = cairo_create(surface_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 10.0);
    cairo_set_line_width(cr_, kStrokeWidth);
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Cairo takes straight colour and premultiplies it itself, so the channels are only scaled to
// 0..1. For 0x80FF0000 and an alphaScale of 0.5, red is 1.0 and alpha is 128 / 255 * 0.5, about
// 0.25.
void CairoCanvas::source(std::uint32_t argb, double alphaScale) {
    cairo_set_source_rgba(cr_, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0 * alphaScale);
}

void CairoCanvas::clear(std::uint32_t argb) {
    cairo_save(cr_);
    // The source operator replaces pixels, where the default over would let the old frame show
    // through a translucent colour.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    source(argb);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoCanvas::triangles(double alphaScale) {
    for (const Triangle& t : shapes_.triangles) {
        source(t.argb, alphaScale);
        cairo_move_to(cr_, t.x[0], t.y[0]);
        cairo_line_to(cr_, t.x[1], t.y[1]);
        cairo_line_to(cr_, t.x[2], t.y[2]);
        cairo_close_path(cr_);
        // Filling each triangle separately makes overlapping translucent ones blend in list order.
        // The fill also empties the path for the next one.
        cairo_fill(cr_);
    }
}

void CairoCanvas::polylines() {
    for (const Polyline& p : shapes_.polylines) {
        source(p.argb);
        cairo_move_to(cr_, p.x[0], p.y[0]);
        for (int k = 1; k < kPolylinePoints; ++k) cairo_line_to(cr_, p.x[k], p.y[k]);
        cairo_stroke(cr_);
    }
}

void CairoCanvas::draw(int scene) {
    switch (scene) {
        case SCENE_TRIANGLES: triangles(1.0); break;
        case SCENE_CIRCLES:
            for (const Circle& c : shapes_.circles) {
                source(c.argb);
                // x and y are the corner of the bounding box: x = 10 with d = 5 gives r = 2.5 and
                // a centre at 12.5.
                const double r = c.d / 2.0;
                cairo_new_sub_path(cr_);
                cairo_arc(cr_, c.x + r, c.y + r, r, 0, 2 * M_PI);
                cairo_fill(cr_);
            }
            break;
        case SCENE_RECTS:
            cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
            for (const Rect& q : shapes_.rects) {
                source(q.argb);
                cairo_rectangle(cr_, q.x, q.y, q.w, q.h);
                cairo_fill(cr_);
            }
            cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
            break;
        case SCENE_POLYLINES: polylines(); break;
        case SCENE_DASHED: {
            const double dash[2] = {kDash[0], kDash[1]};
            cairo_set_dash(cr_, dash, 2, 0.0);
            polylines();
            // A dash count of 0 restores solid lines; otherwise a later SCENE_POLYLINES would be
            // dashed too.
            cairo_set_dash(cr_, nullptr, 0, 0.0);
            break;
        }
        case SCENE_FULL_FILL:
            source(kFullFillColour);
            cairo_rectangle(cr_, 0, 0, size_, size_);
            cairo_fill(cr_);
            break;
        case SCENE_CLIPPED:
            // cairo_clip can only shrink the clip, so the restore is what gives later scenes the
            // whole canvas back.
            cairo_save(cr_);
            cairo_new_path(cr_);
            cairo_arc(cr_, kClipCx, kClipCy, kClipR, 0, 2 * M_PI);
            cairo_clip(cr_);
            triangles(1.0);
            cairo_restore(cr_);
            break;
        case SCENE_FULL_FILL_AA:
        case SCENE_TRANSLUCENT_FILL:
            source(scene == SCENE_FULL_FILL_AA ? kFullFillColour : kTranslucentFillColour);
            cairo_rectangle(cr_, 0, 0, size_, size_);
            cairo_fill(cr_);
            break;
        case SCENE_MULTIPLY_FILL:
        case SCENE_SCREEN_FILL:
            cairo_set_operator(cr_, scene == SCENE_MULTIPLY_FILL ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_SCREEN);
            source(kBlendFillColour);
            cairo_rectangle(cr_, 0, 0, size_, size_);
            cairo_fill(cr_);
            // The operator persists in the context, and the other scenes rely on over.
            cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
            break;
        case SCENE_EXTRA_ALPHA:
            // Extra alpha on a solid colour is a scaled colour alpha.
            triangles(kExtraAlpha);
            break;
        case SCENE_LINEAR_GRADIENT:
        case SCENE_RADIAL_GRADIENT: {
            cairo_pattern_t* p =
                scene == SCENE_LINEAR_GRADIENT
                    ? cairo_pattern_create_linear(kLinearX1, kLinearY1, kLinearX2, kLinearY2)
                    : cairo_pattern_create_radial(kRadialFx, kRadialFy, 0, kRadialCx, kRadialCy, kRadialR);
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t c = kGradientColours[i];
                // Stops are stored on a 0..255 scale and Cairo wants 0..1, so 51 would land at
                // 0.2.
                cairo_pattern_add_color_stop_rgba(p, kGradientStops[i] / 255.0, ((c >> 16) & 0xFF) / 255.0,
                                                  ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
            }
            cairo_pattern_set_extend(p, scene == SCENE_LINEAR_GRADIENT ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            cairo_set_source(cr_, p);
            cairo_rectangle(cr_, 0, 0, size_, size_);
            cairo_fill(cr_);
            // The context took its own reference in cairo_set_source, so this drops only the local
            // one.
            cairo_pattern_destroy(p);
            break;
        }
        default: break;
    }
}

// out must hold size_ * size_ pixels. The flush completes pending drawing before the memory is
// read directly, and the copy goes row by row because Cairo's stride may be longer than the packed
// rows of out.
void CairoCanvas::pixels(std::uint32_t* out) {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < size_; ++y) std::memcpy(out + std::size_t(y) * size_, data + std::size_t(y) * stride, std::size_t(size_) * 4);
}

}  // namespace wyrbench
