/*
 * Runs the benchmark drawing by calling the library's JNI entry points as plain C++ functions. The
 * constructor creates a data buffer, an image on it and a graphics context, and turns the
 * triangle, polyline, clip and dash data into Java arrays once, so the drawing loops only pass
 * them on. Settings live in the one context g_ and last until changed, which is why draw() sets up
 * a scene and then undoes its antialiasing, pen, clip or rule. pixels() reads the buffer directly
 * instead.
 */
#include "WyrCanvas.h"

#include <cstring>

#include "support/Entries.h"
#include "wyr/jni/Handles.h"

// Builds the exported JNI name, so WYR(fillRect) is Java_com_brenk_wyr_internal_WYR_fillRect. The
// nullptr after the environment in each call stands where Java would pass the class or object.
#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

namespace wyrbench {

namespace {
constexpr jint HINT_ANTIALIAS = 1, HINT_CLIP_ANTIALIAS = 4, HINT_DEVICE_PEN = 8;
constexpr jint CAP_SQUARE = 2, JOIN_MITER = 0, RULE_SRC_OVER = 3, RULE_MULTIPLY = 15, RULE_SCREEN = 16;
}  // namespace

WyrCanvas::WyrCanvas(const Shapes& shapes, int size) : shapes_(shapes), size_(size) {
    JNIEnv* e = env();
    buffer_ = WYR(createDataBuffer)(e, nullptr, size, size, jint(kBackground));
    image_ = WYR(createNativeImage)(e, nullptr, buffer_);
    g_ = WYR(createGraphics)(e, nullptr, image_);
    antialias(true);

    // Two vectors per shape, for instance 2 * (1000 + 200) = 2400. Reserving them all keeps
    // coords_ from reallocating, so the vectors handed to jni_.ints() stay where they are.
    coords_.reserve(2 * (shapes.triangles.size() + shapes.polylines.size()));
    for (const Triangle& t : shapes.triangles) {
        coords_.emplace_back(t.x, t.x + 3);
        triXs_.push_back(jni_.ints(coords_.back()));
        coords_.emplace_back(t.y, t.y + 3);
        triYs_.push_back(jni_.ints(coords_.back()));
    }
    for (const Polyline& p : shapes.polylines) {
        coords_.emplace_back(p.x, p.x + kPolylinePoints);
        lineXs_.push_back(jni_.ints(coords_.back()));
        coords_.emplace_back(p.y, p.y + kPolylinePoints);
        lineYs_.push_back(jni_.ints(coords_.back()));
    }
    std::vector<std::int8_t> types;
    std::vector<double> coords;
    clipCirclePath(types, coords);
    clipTypes_.assign(types.begin(), types.end());
    clipCoords_ = coords;
    clipTypesArray_ = jni_.bytes(clipTypes_);
    clipCoordsArray_ = jni_.doubles(clipCoords_);
    dash_.assign(kDash, kDash + 2);
    dashArray_ = jni_.floats(dash_);
    // The zeros only give the vector its six elements; setTransform() overwrites them before it
    // passes matrixArray_.
    matrix_.assign(6, 0.0);
    matrixArray_ = jni_.doubles(matrix_);
}

WyrCanvas::~WyrCanvas() {
    JNIEnv* e = env();
    // Reverse order of creation: the context was made from the image and the image from the
    // buffer.
    WYR(deleteGraphics)(e, nullptr, g_);
    WYR(deleteNativeImage)(e, nullptr, image_);
    WYR(deleteDataBuffer)(e, nullptr, buffer_);
}

// Works on the buffer, not on g_, so the context's settings are not part of the call.
void WyrCanvas::clear(std::uint32_t argb) { WYR(clearDataBuffer)(env(), nullptr, buffer_, jint(argb)); }

void WyrCanvas::antialias(bool on) { WYR(setHint)(env(), nullptr, g_, HINT_ANTIALIAS, on ? 1 : 0); }
void WyrCanvas::clipAntialias(bool on) { WYR(setHint)(env(), nullptr, g_, HINT_CLIP_ANTIALIAS, on ? 1 : 0); }
void WyrCanvas::composite(int rule, float extraAlpha) { WYR(setComposite)(env(), nullptr, g_, rule, extraAlpha); }
void WyrCanvas::penPlain() {
    // The null dash array is the only difference from penDashed().
    WYR(setStroke)(env(), nullptr, g_, kStrokeWidth, CAP_SQUARE, JOIN_MITER, 10.0f, nullptr, 0.0f);
}
void WyrCanvas::penDashed() {
    WYR(setStroke)(env(), nullptr, g_, kStrokeWidth, CAP_SQUARE, JOIN_MITER, 10.0f, dashArray_, 0.0f);
}
void WyrCanvas::setClipCircle() {
    WYR(setClip)(env(), nullptr, g_, jint(clipTypes_.size()), clipTypesArray_, clipCoordsArray_, JNI_TRUE);
}
void WyrCanvas::setClipRect(double x1, double y1, double x2, double y2) {
    // Takes two corners, not a width and height: (157, 157, 867, 867) is 710 px square. Without
    // segment types the count is that of the coordinates. The box is declared before local and so
    // outlives it.
    std::vector<jdouble> box = {x1, y1, x2, y2};
    BenchJni local;
    WYR(setClip)(local.env(), nullptr, g_, 4, nullptr, local.doubles(box), JNI_TRUE);
}
void WyrCanvas::devicePen(bool on) { WYR(setHint)(env(), nullptr, g_, HINT_DEVICE_PEN, on ? 1 : 0); }
void WyrCanvas::resetClip() { WYR(setClip)(env(), nullptr, g_, 0, nullptr, nullptr, JNI_TRUE); }
void WyrCanvas::setTransform(const double* m) {
    // Null must be caught before the memcpy, which would read six doubles from it.
    if (!m) {
        WYR(setTransform)(env(), nullptr, g_, nullptr);
        return;
    }
    // Reuses the array made from matrix_ in the constructor, so the code counts on that array
    // showing what is written here. Keep the vector at six elements and don't replace its storage.
    std::memcpy(matrix_.data(), m, 6 * sizeof(double));
    WYR(setTransform)(env(), nullptr, g_, matrixArray_);
}
void WyrCanvas::fillCirclePath() {
    WYR(drawPath)(env(), nullptr, g_, jint(clipTypes_.size()), clipTypesArray_, clipCoordsArray_, JNI_TRUE, 0x21);
}

namespace {
// The arrays live for the call only, as Java's would.
void setGradient(jint g, int type, int cycle, std::vector<jdouble> geometry) {
    BenchJni local;
    // The conversion to jint keeps the colour's bits: 0xFF2040C0 becomes -14663488.
    std::vector<jint> stops(kGradientStops, kGradientStops + 3), colours(kGradientColours, kGradientColours + 3);
    WYR(setGradient)(local.env(), nullptr, g, type, cycle, local.doubles(geometry), local.ints(stops),
                     local.ints(colours), nullptr);
}
}  // namespace

void WyrCanvas::linearGradient() {
    // The axis runs 240 px across and 180 px down, hence the 300 px period. The two zeros fill the
    // places where the radial gradient has its focus.
    setGradient(g_, 2, 1, {kLinearX1, kLinearY1, kLinearX2, kLinearY2, 0, 0});
}
void WyrCanvas::radialGradient() {
    // The radius is given as a second point on the circle, here (962, 512), followed by the focus.
    setGradient(g_, 1, 0, {kRadialCx, kRadialCy, kRadialCx + kRadialR, kRadialCy, kRadialFx, kRadialFy});
}

void WyrCanvas::triangles() {
    JNIEnv* e = env();
    // triXs_ and triYs_ were filled in the order of shapes_.triangles, so one index fits all
    // three. shapes_ is a reference: the caller's Shapes must outlive the canvas and keep its
    // size.
    for (std::size_t i = 0; i < shapes_.triangles.size(); ++i) {
        WYR(setPaint)(e, nullptr, g_, jint(shapes_.triangles[i].argb));
        WYR(fillPolygon)(e, nullptr, g_, 3, triXs_[i], triYs_[i]);
    }
}

void WyrCanvas::circles() {
    JNIEnv* e = env();
    for (const Circle& c : shapes_.circles) {
        WYR(setPaint)(e, nullptr, g_, jint(c.argb));
        // Equal width and height make the oval a circle.
        WYR(fillOval)(e, nullptr, g_, c.x, c.y, c.d, c.d);
    }
}

void WyrCanvas::rects() {
    JNIEnv* e = env();
    for (const Rect& q : shapes_.rects) {
        WYR(setPaint)(e, nullptr, g_, jint(q.argb));
        WYR(fillRect)(e, nullptr, g_, q.x, q.y, q.w, q.h);
    }
}

void WyrCanvas::polylines() {
    JNIEnv* e = env();
    // Strokes with whichever pen was set last; callers choose it first.
    for (std::size_t i = 0; i < shapes_.polylines.size(); ++i) {
        WYR(setPaint)(e, nullptr, g_, jint(shapes_.polylines[i].argb));
        WYR(drawPolyline)(e, nullptr, g_, kPolylinePoints, lineXs_[i], lineYs_[i]);
    }
}

void WyrCanvas::fillRect(int x, int y, int w, int h) { WYR(fillRect)(env(), nullptr, g_, x, y, w, h); }

void WyrCanvas::draw(int scene) {
    // Cases assume antialiasing on, no clip and src-over, and set only what differs. The paint is
    // not restored, so a later bare fillRect() uses whatever the scene left.
    switch (scene) {
        case SCENE_TRIANGLES: triangles(); break;
        case SCENE_CIRCLES: circles(); break;
        case SCENE_RECTS:
            antialias(false);
            rects();
            antialias(true);
            break;
        case SCENE_POLYLINES:
            // The constructor sets no pen, so this scene can't rely on one.
            penPlain();
            polylines();
            break;
        case SCENE_DASHED:
            penDashed();
            polylines();
            penPlain();
            break;
        case SCENE_FULL_FILL:
            // Apart from this switch and its reset, the scene matches SCENE_FULL_FILL_AA.
            antialias(false);
            WYR(setPaint)(env(), nullptr, g_, jint(kFullFillColour));
            fillRect(0, 0, size_, size_);
            antialias(true);
            break;
        case SCENE_CLIPPED:
            clipAntialias(true);
            setClipCircle();
            triangles();
            resetClip();
            break;
        case SCENE_EXTRA_ALPHA:
            composite(RULE_SRC_OVER, kExtraAlpha);
            triangles();
            composite(RULE_SRC_OVER, 1.0f);
            break;
        case SCENE_FULL_FILL_AA:
            WYR(setPaint)(env(), nullptr, g_, jint(kFullFillColour));
            fillRect(0, 0, size_, size_);
            break;
        case SCENE_TRANSLUCENT_FILL:
            WYR(setPaint)(env(), nullptr, g_, jint(kTranslucentFillColour));
            fillRect(0, 0, size_, size_);
            break;
        case SCENE_MULTIPLY_FILL:
        case SCENE_SCREEN_FILL:
            composite(scene == SCENE_MULTIPLY_FILL ? RULE_MULTIPLY : RULE_SCREEN, 1.0f);
            WYR(setPaint)(env(), nullptr, g_, jint(kBlendFillColour));
            fillRect(0, 0, size_, size_);
            // The rule stays in the context, so without this the next scene would blend with
            // multiply or screen too.
            composite(RULE_SRC_OVER, 1.0f);
            break;
        case SCENE_LINEAR_GRADIENT:
        case SCENE_RADIAL_GRADIENT:
            if (scene == SCENE_LINEAR_GRADIENT) linearGradient();
            else radialGradient();
            fillRect(0, 0, size_, size_);
            break;
        // SCENE_COUNT and unknown numbers draw nothing.
        default: break;
    }
}

void WyrCanvas::pixels(std::uint32_t* out) const {
    wyr::DataBuffer* b = wyr::dataBufferFrom(buffer_);
    // Without pixels to read, out is still filled completely, with the background colour.
    if (!b || !b->hasPixels()) {
        for (int i = 0; i < size_ * size_; ++i) out[i] = kBackground;
        return;
    }
    const agg::rendering_buffer& rows = b->renderingBuffer();
    // Copies row by row through row_ptr(), so the buffer's stride need not equal the row's width.
    // With size 1024, row 2 starts at out + 2048.
    for (int y = 0; y < size_; ++y) std::memcpy(out + std::size_t(y) * size_, rows.row_ptr(y), std::size_t(size_) * 4);
}

}  // namespace wyrbench
