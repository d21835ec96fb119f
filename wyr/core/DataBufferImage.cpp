/*
 * Ties an image to a pixel buffer through a counted reference, held from construction to
 * destruction; a null buffer gives a 0 x 0 image.
 */
#include "wyr/core/ImageGraphics.h"
#include "wyr/core/NativeImage.h"

namespace wyr {

DataBufferImage::DataBufferImage(DataBuffer* buffer) noexcept
    : NativeImage(buffer ? buffer->width() : 0, buffer ? buffer->height() : 0), buffer_(buffer) {
    if (buffer_) buffer_->addRef();
}

DataBufferImage::~DataBufferImage() {
    if (buffer_) buffer_->release();
}

Graphics* DataBufferImage::createGraphics() noexcept { return ImageGraphics::create(this, nullptr); }

}  // namespace wyr
