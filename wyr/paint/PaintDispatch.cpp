#include "wyr/core/Graphics.h"
#include "wyr/geometry/SolidPaint.h"
#include "wyr/paint/ExtraAlpha.h"
#include "wyr/paint/ImageRendering.h"
#include "wyr/paint/LinePattern.h"
#include "wyr/paint/PaintTarget.h"
#include "wyr/paint/SolidRendering.h"
#include "wyr/paint/TexturePaint.h"

namespace wyr {

void Graphics::renderWithPaint() {
    GraphicsState& s = state();
    const Paint* paint = s.paint;
    if (paint->kind() == PAINT_TEXTURE) {
        const auto* texture = static_cast<const TexturePaint*>(paint);
        renderImage(*this, texture->descriptor(), texture->xWrap(), texture->yWrap());
        return;
    }
    if (paint->kind() == PAINT_LINE_PATTERN) {
        // A filled shape tiles the pattern's image from the user-space origin.
        const TexturePaint& texture = static_cast<const LinePattern*>(paint)->texture();
        renderImage(*this, texture.descriptor(), texture.xWrap(), texture.yWrap());
        return;
    }
    // Gradients, textures and line-pattern fills are drawn by their own paints.
    if (paint->kind() != PAINT_SOLID) return;

    PaintTarget target(*this, false);
    if (!target.ok()) return;

    StraightColor color = static_cast<const SolidPaint*>(paint)->color();
    color.a = fadedAlpha(color.a, s.composite->extraAlpha());
    renderSolid(*this, target.renderer(), color);
}

}  // namespace wyr
