/*
 * Stores the anchor as the descriptor's transform after the image has been described, so the
 * anchor's six values stand.
 */
#include "wyr/paint/TexturePaint.h"

#include "wyr/paint/ImageDescription.h"

namespace wyr {

TexturePaint::TexturePaint(NativeImage* image, const double anchor[6], int xWrap, int yWrap) noexcept
    : xWrap_(wrapOf(xWrap)), yWrap_(wrapOf(yWrap)) {
    describeNativeImage(descriptor_, image);
    for (int i = 0; i < 6; ++i) descriptor_.transform[i] = anchor[i];
}

}  // namespace wyr
