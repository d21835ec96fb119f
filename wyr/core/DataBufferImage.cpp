/*
 * Holds one counted reference to the pixel buffer for the image's whole life.
 */
#include "wyr/core/NativeImage.h"

namespace wyr {

// A null buffer gives a 0 x 0 image.
DataBufferImage::DataBufferImage(DataBuffer* buffer) noexcept
    : NativeImage(buffer ? buffer->width() : 0, buffer ? buffer->height() : 0), buffer_(buffer) {
    if (buffer_) buffer_->addRef();
}

DataBufferImage::~DataBufferImage() {
    if (buffer_) buffer_->release();
}

}  // namespace wyr
