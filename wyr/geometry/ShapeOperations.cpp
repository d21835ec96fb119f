#include "wyr/core/ImageGraphics.h"
#include "wyr/geometry/VertexSource.h"

namespace wyr {

// Shapes reach pixels once the sources and the driver exist.
void ImageGraphics::drawShape(VertexSource&, unsigned) {}
void ImageGraphics::drawLine(double, double, double, double) {}
void ImageGraphics::drawRect(double, double, double, double) {}
void ImageGraphics::fillRect(double, double, double, double) {}
void ImageGraphics::drawOval(double, double, double, double) {}
void ImageGraphics::fillOval(double, double, double, double) {}
void ImageGraphics::fillArc(double, double, double, double, double, double) {}
void ImageGraphics::drawArc(double, double, double, double, double, double) {}
void ImageGraphics::drawRoundRect(double, double, double, double, double, double) {}
void ImageGraphics::fillRoundRect(double, double, double, double, double, double) {}

}  // namespace wyr
