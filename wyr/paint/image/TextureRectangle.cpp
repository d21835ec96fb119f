/*
 * Fills rectangles with an image by handing their coverage straight to renderImage. Both entry
 * points find the image through textureOf, whose pointer is borrowed from the paint in the
 * Graphics's state.
 */
#include "wyr/paint/image/TextureRectangle.h"

#include "wyr/paint/RectangleFill.h"
#include "wyr/paint/image/ImageRendering.h"
#include "wyr/paint/image/TexturePaint.h"
#include "wyr/paint/pattern/LinePattern.h"
#include "wyr/state/Graphics.h"

namespace wyr {

namespace {

const TexturePaint* textureOf(const Graphics& g) noexcept {
    const Paint* paint = g.state().paint;
    if (!paint) return nullptr;
    if (paint->kind() == PAINT_TEXTURE) return static_cast<const TexturePaint*>(paint);
    if (paint->kind() == PAINT_LINE_PATTERN) return &static_cast<const LinePattern*>(paint)->texture();
    return nullptr;
}

}  // namespace

bool paintsTextureRectangles(const Graphics& g) noexcept {
    return textureOf(g) && imageFastPaths() && imageRectangleFastPath();
}

// With no texture in force nothing is drawn; the fast-path switches are not asked again here.
void fillTextureRectangle(Graphics& g, const RectangleCoverage& cover) {
    const TexturePaint* texture = textureOf(g);
    if (!texture) return;
    renderImage(g, texture->descriptor(), texture->xWrap(), texture->yWrap(), &cover);
}

}  // namespace wyr
