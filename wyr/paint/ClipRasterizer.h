#pragma once

#include "wyr/core/RasterTypes.h"
#include "wyr/state/GraphicsState.h"

namespace wyr {

// Fills clip (emptied first: it is kept from call to call) with the state's
// clip path (device pixels) for the scanline intersection with a shape; a
// curved path is flattened with the kept curve stages. For anti-aliased rendering the clip has
// hard edges (only fully covered pixels pass) unless the soft-clip hint is on;
// aliased rendering keeps the default gamma.
//
// Only the rows and columns the shape touches matter to the intersection, so
// the clip is rasterized within the shape's pixel bounds (AGG's clipper keeps
// the coverage inside its box exact). Returns false when the shape covers
// nothing, and the intersection can be skipped.
bool loadClipRasterizer(Rasterizer& clip, GraphicsState& state, bool antiAliased, Rasterizer& shape,
                        OutlineStages& curves);

}  // namespace wyr
