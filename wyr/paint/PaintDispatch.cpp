/*
 * Routes a fill by the kind of the state's paint: textures and line patterns go straight to the
 * image renderer, while gradients and solid colours draw through a target made here.
 */
#include "wyr/state/Graphics.h"
#include "wyr/paint/gradient/GradientPaint.h"
#include "wyr/state/SolidPaint.h"
#include "wyr/compositing/ExtraAlpha.h"
#include "wyr/paint/gradient/GradientRendering.h"
#include "wyr/paint/image/ImageRendering.h"
#include "wyr/paint/pattern/LinePattern.h"
#include "wyr/paint/PaintTarget.h"
#include "wyr/paint/SolidRendering.h"
#include "wyr/paint/image/TexturePaint.h"

namespace wyr {

void Graphics::renderWithPaint() {
    GraphicsState& s = state();
    const Paint* paint = s.paint;
    const int kind = paint->kind();
    if (kind == PAINT_TEXTURE) {
        const auto* texture = static_cast<const TexturePaint*>(paint);
        renderImage(*this, texture->descriptor(), texture->xWrap(), texture->yWrap());
        return;
    }
    if (kind == PAINT_LINE_PATTERN) {
        // A filled shape tiles the pattern's image from the user-space origin.
        const TexturePaint& texture = static_cast<const LinePattern*>(paint)->texture();
        renderImage(*this, texture.descriptor(), texture.xWrap(), texture.yWrap());
        return;
    }
    // Any other kind draws nothing and leaves before a target is made; past this line a paint that
    // is not a gradient must be solid, which the last cast relies on.
    if (kind != PAINT_SOLID && kind != PAINT_GRADIENT) return;

    PaintTarget target(*this, false);
    if (!target.ok()) return;

    if (kind == PAINT_GRADIENT) {
        renderGradient(*this, target.renderer(), *static_cast<const GradientPaint*>(paint));
        return;
    }
    StraightColor color = static_cast<const SolidPaint*>(paint)->color();
    // Fades a local copy, so the paint keeps its own alpha for later fills.
    color.a = fadedAlpha(color.a, s.composite->extraAlpha());
    renderSolid(*this, target.renderer(), color);
}

}  // namespace wyr
