#include "wyr/core/ImageGraphics.h"

namespace wyr {

// Image drawing arrives with the image readers and interpolation.
void ImageGraphics::drawImage(ImageDescriptor&) {}

}  // namespace wyr
