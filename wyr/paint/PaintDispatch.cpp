#include "wyr/core/Graphics.h"
#include "wyr/geometry/SolidPaint.h"
#include "wyr/paint/BlendPixelFormat.h"
#include "wyr/paint/ExtraAlpha.h"
#include "wyr/paint/SolidRendering.h"

namespace wyr {

void Graphics::renderWithPaint() {
    GraphicsState& s = state();
    const Paint* paint = s.paint;
    // Gradients, textures and line-pattern fills are drawn by their own paints.
    if (paint->kind() != PAINT_SOLID) return;

    NativeImage* target = image();
    if (!target) return;
    // The draw holds the buffer, whatever the calls it makes do to the image.
    Counted<DataBuffer> buffer;
    target->dataBuffer(buffer.out());
    if (!buffer) return;
    RowBuffer& rows = buffer->renderingBuffer();
    if (!rows.buf() || rows.width() == 0 || rows.height() == 0) return;

    BlendPixelFormat pixels(rows, s.composite->op, false);
    BlendRenderer ren(pixels);

    StraightColor color = static_cast<const SolidPaint*>(paint)->color();
    color.a = fadedAlpha(color.a, s.composite->extraAlpha());
    renderSolid(*this, ren, color);
}

}  // namespace wyr
