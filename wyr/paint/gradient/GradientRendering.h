#pragma once

#include "wyr/state/Graphics.h"
#include "wyr/paint/gradient/GradientPaint.h"
#include "wyr/paint/PaintTarget.h"

namespace wyr {

// Device space to gradient space: the paint's matrix, then the graphics
// transform, inverted. False when the product is not finite or not invertible.
bool deviceToGradient(Graphics& g, const GradientPaint& paint, agg::trans_affine& out) noexcept;

// Sweeps the Graphics's rasterizer into ren with the gradient's colours,
// always with coverage values, through the clip path when the clip is not a
// rectangle. The colour table is built here, with the composite's extra
// alpha of this fill. A matrix that can not be inverted (P1 = P2, a singular
// transform) fills with the table's first colour.
void renderGradient(Graphics& g, BlendRenderer& ren, const GradientPaint& paint);

}  // namespace wyr
