#include "wyr/core/DataBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace wyr {

namespace {

// Pixel memory of count pixels, or null. On Linux a buffer of 2 MiB or more
// starts on a 2 MiB boundary and its whole 2 MiB pieces are offered to the
// kernel as large pages: every row of a 1024-pixel-wide canvas is a 4 KiB
// page of its own, so with ordinary pages a shape scattered over many rows
// costs a page walk per row, and the processor's prefetch stops at every
// page boundary (rows are stored bottom-up, a page per row, in descending
// order). The tail past the last whole piece stays on ordinary pages, so no
// memory is added.
std::uint32_t* allocatePixels(std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(std::uint32_t);
#if defined(__linux__)
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    if (bytes >= kLargePage) {
        void* p = nullptr;
        if (posix_memalign(&p, kLargePage, bytes) != 0) return nullptr;
        madvise(p, bytes / kLargePage * kLargePage, MADV_HUGEPAGE);  // advice only
        return static_cast<std::uint32_t*>(p);
    }
#endif
    return static_cast<std::uint32_t*>(std::malloc(bytes));
}

}  // namespace

void DataBuffer::FreePixels::operator()(std::uint32_t* p) const noexcept { std::free(p); }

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
    pixels_.reset(allocatePixels(std::max<std::size_t>(count, 1)));
    if (!pixels_) return rows_;
    fill(clearColor_);
    rows_.attach(reinterpret_cast<agg::int8u*>(pixels_.get()), width_, height_, -4 * int(width_));
    return rows_;
}

}  // namespace wyr
