#include "wyr/state/Graphics.h"

#include <new>

namespace wyr {

Graphics::Graphics(NativeImage* image, const GraphicsState* copyFrom) noexcept
    : binScanline_(&image->binScanline()), aaScanline_(&image->aaScanline()),
      packedScanline_(&image->packedScanline()),
      rasterizer_(&image->rasterizer()), outlineStages_(&image->outlineStages()) {
    linked_ = imageRef_.assign(image);
    try {
        if (copyFrom) {
            state_ = new GraphicsState(*copyFrom);
        } else {
            state_ = new GraphicsState;
            state_->clipBox = ClipBox{0, 0, image->clipWidth(), image->clipHeight()};
            state_->flags = CLIP_RECT;
        }
    } catch (...) {
        state_ = nullptr;  // a failed copy of the clip path: creation fails
    }
}

void Graphics::renewAfterFailedCall() noexcept {
    if (Counted<NativeImage> img = imageRef_.lock()) img->renewDrawingStages();
    // Its span allocator may hold a freed pointer too: left, not destroyed.
    if (state_) static_cast<void>(state_->spanStages.release());
}

Graphics::~Graphics() {
    if (!state_) return;
    if (Counted<NativeImage> img = imageRef_.lock()) img->dropMaskOwner(state_);
    delete state_;  // frees the clip path, releases composite, stroke, paint
}

}  // namespace wyr
