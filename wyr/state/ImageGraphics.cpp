#include "wyr/state/ImageGraphics.h"

#include <memory>
#include <new>

namespace wyr {

ImageGraphics* ImageGraphics::create(NativeImage* image, const GraphicsState* copyFrom) noexcept {
    if (!image) return nullptr;
    std::unique_ptr<ImageGraphics> g(new (std::nothrow) ImageGraphics(image, copyFrom));
    if (!g || !g->ok()) return nullptr;
    return g.release();
}

// Declared with the image (core), defined here: images know only that they
// can make a Graphics, not what it is.
Graphics* DataBufferImage::createGraphics() noexcept { return ImageGraphics::create(this, nullptr); }

Graphics* ImageGraphics::clone() noexcept {
    Counted<NativeImage> img = holdImage();
    if (!img) return nullptr;
    return create(img.get(), &state());
}

}  // namespace wyr
