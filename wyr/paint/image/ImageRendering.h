#pragma once

#include <agg_trans_affine.h>

#include "wyr/state/Graphics.h"
#include "wyr/imageops/ImageDescriptor.h"

namespace wyr {

class RectangleCoverage;

// Tiling modes of a texture axis.
constexpr int WRAP_NONE = 0;
constexpr int WRAP_REPEAT = 1;
constexpr int WRAP_REFLECT = 2;

// The image's own transform followed by the graphics transform: image pixel
// space to device space.
agg::trans_affine imageToDevice(const ImageDescriptor& d, GraphicsState& s) noexcept;

// The inverse of an image-to-device matrix, or false when there is none worth
// sampling through: an entry that is not finite, or a determinant that is 0
// or negligible against the matrix's scale.
bool deviceToImage(const agg::trans_affine& m, agg::trans_affine& inverse) noexcept;

// Draws the image over the coverage the Graphics's rasterizer holds (an image
// outline, or any filled shape for a texture), always with coverage values,
// through the clip, the composite's operation and extra alpha. The image is
// tiled only when both wrap modes are repeat or reflect; otherwise its edge
// pixels continue outward. Whole-pixel translations are copied 1:1; anything
// else is sampled as the interpolation hint says. With rect, the coverage is
// that axis-aligned rectangle's (the rasterizer is not read).
void renderImage(Graphics& g, const ImageDescriptor& d, int xWrap, int yWrap,
                 const RectangleCoverage* rect = nullptr);

// The direct paths (rows blended without a colour span between, whole-pixel
// bilinear fetches) are on by default; tests turn them off to compare their
// bytes with the general span path's.
bool imageFastPaths() noexcept;
void setImageFastPaths(bool on) noexcept;
// The whole-image sampler for small bilinear images with clamped edges (on
// with the direct paths by default); tests turn it off alone to compare it
// with the direct bilinear path it bypasses.
bool smallImageFastPath() noexcept;
void setSmallImageFastPath(bool on) noexcept;

}  // namespace wyr
