#pragma once

#include "wyr/state/Graphics.h"
#include "wyr/core/Pixel.h"
#include "wyr/paint/PaintTarget.h"

namespace wyr {

// Sweeps the Graphics's rasterizer into ren in one straight colour (the extra
// alpha already applied): with coverage when anti-aliasing is on, otherwise
// every touched pixel fully; through the clip path when the clip is not a
// rectangle.
void renderSolid(Graphics& g, BlendRenderer& ren, const StraightColor& color);

}  // namespace wyr
