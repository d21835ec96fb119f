/*
 * Fills the descriptor in two stages: ownership and the image's size first, then the buffer's size
 * and pixel address if it has any.
 */
#include "wyr/paint/image/ImageDescription.h"

namespace wyr {

void describeNativeImage(ImageDescriptor& d, NativeImage* image) noexcept {
    if (!image) return;
    // Before the release, since the descriptor may already hold this same image by its last
    // reference.
    image->addRef();
    if (d.owner) d.owner->release();
    d.owner.out() = image;
    d.kind = IMAGE_NATIVE;
    d.isDirect = false;
    d.alphaMode = 1;
    d.width = int(image->width());
    d.height = int(image->height());
    // Reset here so that the early returns below leave no stale pixel pointer.
    d.bytesPerLine = 0;
    d.data = nullptr;
    DataBuffer* raw = nullptr;
    image->dataBuffer(raw);
    const Counted<DataBuffer> buffer(raw);
    if (!buffer) return;
    const RowBuffer& rows = buffer->renderingBuffer();
    if (!rows.buf() || !buffer->pixels()) return;
    // The memory's own size rules, should it ever differ from the image's.
    d.width = int(buffer->width());
    d.height = int(buffer->height());
    d.bytesPerLine = 4 * d.width;
    d.data = reinterpret_cast<const std::uint8_t*>(buffer->pixels());
}

}  // namespace wyr
