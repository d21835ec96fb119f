// Shape drawing: integer coordinates become doubles, exactly.
#include "wyr/state/Hints.h"
#include "wyr/geometry/PathSource.h"
#include "wyr/geometry/PolygonSource.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

// The name serves twice, as the Java entry point and as the Graphics method it calls, so the two
// must be spelled alike. A handle that resolves to null makes the call do nothing.
#define WYR_SHAPE4(name)                                                                                  \
    WYR_ENTRY(void, name)(JNIEnv*, jclass, jint graphics, jint a, jint b, jint c, jint d) noexcept {      \
        if (Graphics* g = graphicsFrom(graphics)) guardedDraw(g, [&] { g->name(a, b, c, d); });                  \
    }
#define WYR_SHAPE6(name)                                                                                  \
    WYR_ENTRY(void, name)                                                                                 \
    (JNIEnv*, jclass, jint graphics, jint a, jint b, jint c, jint d, jint e, jint f) noexcept {           \
        if (Graphics* g = graphicsFrom(graphics)) guardedDraw(g, [&] { g->name(a, b, c, d, e, f); });            \
    }

WYR_SHAPE4(drawLine)
WYR_SHAPE4(drawRect)
WYR_SHAPE4(fillRect)
WYR_SHAPE4(drawOval)
WYR_SHAPE4(fillOval)
WYR_SHAPE6(drawArc)
WYR_SHAPE6(fillArc)
WYR_SHAPE6(drawRoundRect)
WYR_SHAPE6(fillRoundRect)

namespace {
// The polygon calls: n points from xs and ys; both arrays must hold them.
void drawPolygonArrays(JNIEnv* env, jint graphics, jint n, jintArray xs, jintArray ys, unsigned minPoints,
                       bool closed, unsigned flags) noexcept {
    // Shared by the three polygon entries, which differ in their minimum point count, in whether
    // the outline is closed and in the stroke or fill flag.
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    guardedDraw(g, [&] {
        PinnedArrays pins(env);
        const int x = pins.add(xs, n);
        const int y = pins.add(ys, n);
        // The pin comes last in this test, so null arrays or too few points are rejected before
        // anything is pinned. It also ensures that n is positive before the cast to unsigned
        // below.
        if (!xs || !ys || n < jint(minPoints) || !pins.pin()) return;
        PolygonSource source(pins.data<std::int32_t>(x), pins.data<std::int32_t>(y), unsigned(n), closed);
        g->drawShape(source, flags);
    });
}
}  // namespace

WYR_ENTRY(void, drawPolygon)(JNIEnv* env, jclass, jint graphics, jint n, jintArray xs, jintArray ys) noexcept {
    // A two-point polygon is an open line.
    drawPolygonArrays(env, graphics, n, xs, ys, 2, n != 2, SHAPE_STROKE | SHAPE_NO_CURVES);
}

// Filling needs 3 points, where the outline calls accept 2, and the shape is closed in every case.
WYR_ENTRY(void, fillPolygon)(JNIEnv* env, jclass, jint graphics, jint n, jintArray xs, jintArray ys) noexcept {
    drawPolygonArrays(env, graphics, n, xs, ys, 3, true, SHAPE_FILL | SHAPE_NO_CURVES);
}

// Unlike drawPolygon, this leaves the outline open for any n: 4 points give 3 segments.
WYR_ENTRY(void, drawPolyline)(JNIEnv* env, jclass, jint graphics, jint n, jintArray xs, jintArray ys) noexcept {
    drawPolygonArrays(env, graphics, n, xs, ys, 2, false, SHAPE_STROKE | SHAPE_NO_CURVES);
}

WYR_ENTRY(void, drawPath)(JNIEnv* env, jclass, jint graphics, jint count, jbyteArray types, jdoubleArray coords,
                          jboolean nonZero, jint flags) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g || count <= 0) return;
    guardedDraw(g, [&] {
        PinnedArrays pins(env);
        const int t = pins.add(types, count);
        // No minimum length is given for coords because it depends on the segment types, which can
        // be read only once pinned; the test after the pin compares the two.
        const int c = pins.add(coords);
        if (!types || !pins.pin()) return;
        const auto* tv = pins.data<std::int8_t>(t);
        if (PathSource::coordsNeeded(tv, unsigned(count)) > std::uint64_t(pins.length(c))) return;
        // Only bits 0, 1, 2, 5 and 6 of Java's flags get through; 0xFF becomes 0x67.
        const unsigned f = unsigned(flags) & 0x67;
        GraphicsState& s = g->state();
        // Stroking forces the non-zero rule whatever nonZero says; only a call without the stroke
        // flag can select even-odd. The rule is written to the graphics state and is not restored
        // after drawing.
        s.fillRule = (f & SHAPE_STROKE) || nonZero ? FILL_NON_ZERO : FILL_EVEN_ODD;
        PathSource source(unsigned(count), tv, pins.data<jdouble>(c));
        g->drawShape(source, f);
    });
}
