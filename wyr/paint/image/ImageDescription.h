#pragma once

#include "wyr/core/NativeImage.h"
#include "wyr/imageops/ImageDescriptor.h"

namespace wyr {

// Describes one of this library's images (kind 14: premultiplied B, G, R, A
// rows stored bottom-up) and holds a reference to it in the descriptor's
// owner. The pixels are the image's buffer's, allocated here on first use;
// without pixel memory data stays null and nothing will be drawn. The
// transform is left as it is.
void describeNativeImage(ImageDescriptor& d, NativeImage* image) noexcept;

}  // namespace wyr
