#pragma once

namespace wyr {

class Graphics;
class RectangleCoverage;

// Whether the Graphics's paint tiles an image (a texture, or a line
// pattern's texture for fills) and axis-aligned rectangles may take their
// coverage from the corners instead of the rasterizer (both image fast-path
// switches on).
bool paintsTextureRectangles(const Graphics& g) noexcept;

// Fills the rectangle's coverage with that paint: the same scanlines the
// rasterizer would hand renderImage, so the same bytes.
void fillTextureRectangle(Graphics& g, const RectangleCoverage& cover);

}  // namespace wyr
