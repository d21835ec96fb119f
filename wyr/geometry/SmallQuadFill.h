#pragma once

namespace wyr {

class Graphics;

// Fills a quadrilateral (x0, y0, … x3, y3 in device pixels: a lone
// segment's stroke outline) in a solid paint straight into the pixel rows,
// with exactly the coverage the rasterizer and the solid renderer would give
// it: its cells are summed in a small grid (QuadCells) and each row goes to
// the pixel format as the sweep would hand it, with no cell list, sort or
// scanline. Handles the quadrilateral when the paint is a solid colour, the
// clip is a rectangle with every corner strictly inside it and the cells fit
// the grid; returns false (nothing drawn) for everything else, which then
// takes the rasterizer. Defined by the paint layer
// (wyr/paint/SmallQuadFill.cpp), which owns the pixel format.
bool fillSmallQuad(Graphics& g, const double* corners);

}  // namespace wyr
