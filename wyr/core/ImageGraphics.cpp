/*
 * Creates drawing contexts, fresh or with a copied state, and returns null on failure.
 */
#include "wyr/core/ImageGraphics.h"

#include <memory>
#include <new>

namespace wyr {

ImageGraphics* ImageGraphics::create(NativeImage* image, const GraphicsState* copyFrom) noexcept {
    if (!image) return nullptr;
    std::unique_ptr<ImageGraphics> g(new (std::nothrow) ImageGraphics(image, copyFrom));
    // The constructor can not return an error, so ok() is asked; g deletes a half-made object.
    if (!g || !g->ok()) return nullptr;
    return g.release();
}

Graphics* ImageGraphics::clone() noexcept {
    Counted<NativeImage> img = holdImage();
    if (!img) return nullptr;
    return create(img.get(), &state());
}

}  // namespace wyr
