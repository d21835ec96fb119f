#pragma once

#include "wyr/core/RasterTypes.h"
#include "wyr/geometry/GraphicsState.h"

namespace wyr {

// Fills a fresh rasterizer with the state's clip path (device pixels) for the
// scanline intersection with a shape. For anti-aliased rendering the clip has
// hard edges (only fully covered pixels pass) unless the soft-clip hint is on;
// aliased rendering keeps the default gamma.
void loadClipRasterizer(Rasterizer& clip, GraphicsState& state, bool antiAliased);

}  // namespace wyr
