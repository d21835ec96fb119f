#include "wyr/core/DataBuffer.h"

#include <algorithm>
#include <climits>
#include <new>

namespace wyr {

bool DataBuffer::sizeAllowed(std::uint32_t width, std::uint32_t height) noexcept {
    // Sizes come from Java ints: a negative one arrives here as a value above
    // INT_MAX. Each side must stay drawable (which also keeps the -4 x width
    // stride inside an int), and the pixel count must fit the int regions of
    // the image operations.
    if (width > kMaxSide || height > kMaxSide) return false;
    return std::uint64_t(width) * height <= kMaxPixels;
}

void DataBuffer::fill(const StraightColor& c) noexcept {
    const std::uint32_t v = pixelValue(c.r, c.g, c.b, c.a);
    fillPixels(pixels_.get(), std::size_t(width_) * height_, v);
}

void DataBuffer::setClearColor(const StraightColor& c) noexcept {
    clearColor_ = c;
    if (pixels_) fill(c);
}

RowBuffer& DataBuffer::renderingBuffer() noexcept {
    if (pixels_ || !sizeAllowed(width_, height_)) return rows_;
    const std::size_t count = std::size_t(width_) * height_;
    // At least one element, so that an empty buffer still counts as having pixels.
    pixels_.reset(new (std::nothrow) std::uint32_t[std::max<std::size_t>(count, 1)]);
    if (!pixels_) return rows_;
    fill(clearColor_);
    rows_.attach(reinterpret_cast<agg::int8u*>(pixels_.get()), width_, height_, -4 * int(width_));
    return rows_;
}

}  // namespace wyr
