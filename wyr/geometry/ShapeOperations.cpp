// The Graphics shape operations: degenerate sizes first, then a vertex source
// and the shape driver.
#include <cmath>

#include <agg_bezier_arc.h>
#include <agg_rounded_rect.h>

#include "wyr/state/ImageGraphics.h"
#include "wyr/geometry/EllipseSource.h"
#include "wyr/geometry/LineSource.h"
#include "wyr/geometry/LoneLine.h"
#include "wyr/geometry/PieSource.h"
#include "wyr/geometry/RectSource.h"
#include "wyr/geometry/RectangleFastPath.h"
#include "wyr/geometry/ShapeDriver.h"
#include "wyr/geometry/VertexSource.h"

namespace wyr {

namespace {

constexpr double kDegrees = 0.017453292519943295;  // pi / 180

// AGG flattens rounded corners with a step that shrinks to nothing as the
// radius grows (at about 1e16 it is zero and the corner never ends). Radii
// up to this are flattened exactly as AGG does; beyond it the tolerance grows
// with the radius so that a corner keeps about 5,000 points.
constexpr double kExactCornerRadius = 1e7;

void roundRect(Graphics& g, double x, double y, double w, double h, double rx, double ry, unsigned flags) {
    agg::rounded_rect shape;
    shape.rect(x, y, x + w, y + h);
    shape.radius(rx, ry);
    const double r = std::fabs(rx) + std::fabs(ry);
    if (r > kExactCornerRadius) shape.approximation_scale(kExactCornerRadius / r);
    render(g, shape, flags);
}

// The degenerate sizes of the outline operations (rectangles, ovals, rounded
// rectangles): a negative or empty size draws nothing, a zero width or height
// strokes the remaining side as a line. True when the size was degenerate.
bool degenerateOutline(Graphics& g, double x, double y, double w, double h) {
    if (w < 0 || h < 0 || (w == 0 && h == 0)) return true;
    if (w == 0) {
        g.drawLine(x, y, x, y + h);
        return true;
    }
    if (h == 0) {
        g.drawLine(x, y, x + w, y);
        return true;
    }
    return false;
}

}  // namespace

void ImageGraphics::drawShape(VertexSource& source, unsigned flags) {
    if (!(flags & (SHAPE_FILL | SHAPE_STROKE))) return;
    if (!(flags & (SHAPE_CURVES | SHAPE_NO_CURVES)) && source.hasCurves()) flags |= SHAPE_CURVES;
    render(*this, source, flags);
}

void ImageGraphics::drawLine(double x1, double y1, double x2, double y2) {
    if (drawLoneLine(*this, x1, y1, x2, y2)) return;
    LineSource line(x1, y1, x2, y2);
    drawShape(line, SHAPE_STROKE | SHAPE_NO_CURVES);
}

void ImageGraphics::drawRect(double x, double y, double w, double h) {
    if (degenerateOutline(*this, x, y, w, h)) return;
    RectSource rect(x, y, w, h);
    drawShape(rect, SHAPE_STROKE | SHAPE_NO_CURVES);
}

void ImageGraphics::fillRect(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    if (fillRectangleDirect(*this, x, y, w, h)) return;
    RectSource rect(x, y, w, h);
    drawShape(rect, SHAPE_FILL | SHAPE_NO_CURVES);
}

void ImageGraphics::drawOval(double x, double y, double w, double h) {
    if (degenerateOutline(*this, x, y, w, h)) return;
    EllipseSource oval(x + w / 2, y + h / 2, w / 2, h / 2);
    drawShape(oval, SHAPE_STROKE | SHAPE_CURVES);
}

void ImageGraphics::fillOval(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    EllipseSource oval(cx, cy, rx, ry);
    // A move_to and four whole curves, whose control points lie within the
    // oval's box. Read as any VertexSource, through the pipelines drawShape
    // already has.
    VertexSource& source = oval;
    renderKnownFill(*this, source, SHAPE_FILL | SHAPE_CURVES,
                    driver::KnownPath{{cx - rx, cy - ry, cx + rx, cy + ry}, 4});
}

void ImageGraphics::fillArc(double x, double y, double w, double h, double start, double extent) {
    if (w <= 0 || h <= 0) return;
    if (extent >= 360 || extent <= -360) return fillOval(x, y, w, h);
    // The sweep is negated: a positive extent turns towards -y (up on the
    // device), the way angles run on screen.
    PieSource pie(x + w / 2, y + h / 2, w / 2, h / 2, start * kDegrees, -extent * kDegrees);
    drawShape(pie, SHAPE_FILL | SHAPE_CURVES);
}

void ImageGraphics::drawArc(double x, double y, double w, double h, double start, double extent) {
    if (w < 0 || h < 0) return;
    if (extent >= 360 || extent <= -360) return drawOval(x, y, w, h);
    agg::bezier_arc arc(x + w / 2, y + h / 2, w / 2, h / 2, start * kDegrees, -extent * kDegrees);
    render(*this, arc, SHAPE_STROKE | SHAPE_CURVES);
}

void ImageGraphics::drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) {
    if (degenerateOutline(*this, x, y, w, h)) return;
    // The radii of an outline are not limited to the rectangle.
    roundRect(*this, x, y, w, h, std::fabs(arcWidth) / 2, std::fabs(arcHeight) / 2, SHAPE_STROKE | SHAPE_CURVES);
}

void ImageGraphics::fillRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) {
    if (w <= 0 || h <= 0) return;
    roundRect(*this, x, y, w, h, std::fmin(std::fabs(arcWidth), w) / 2, std::fmin(std::fabs(arcHeight), h) / 2,
              SHAPE_FILL | SHAPE_CURVES);
}

}  // namespace wyr
