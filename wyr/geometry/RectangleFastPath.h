#pragma once

namespace wyr {

class Graphics;

// Fills an axis-aligned rectangle in a solid paint straight into row spans,
// without the scan-line rasterizer: the edge columns and rows get the exact
// coverage the rasterizer would give them, the interior of every row is one
// span of one coverage. Handles the rectangle when the transform keeps it
// axis-aligned, the clip is a rectangle and the paint is a solid colour;
// returns false (nothing drawn) for everything else, which then takes the
// general path. Declared here for fillRect, defined by the paint layer
// (wyr/paint/RectangleFill.cpp), which owns the row spans.
bool fillRectangleDirect(Graphics& g, double x, double y, double w, double h);

}  // namespace wyr
