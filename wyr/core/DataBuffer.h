#pragma once

#include <cstdint>
#include <memory>

#include <agg_rendering_buffer.h>

#include "wyr/core/Pixel.h"
#include "wyr/core/StateObject.h"

namespace wyr {

// Row access to 32-bit pixels. This AGG's rendering_buffer is a row accessor:
// attaching it allocates nothing, so it can not fail.
using RowBuffer = agg::rendering_buffer;

// Pixel storage: width x height 32-bit pixels (bytes B, G, R, A), rows stored
// bottom-up, allocated on first use and then filled with the clear colour.
class DataBuffer : public StateObject {
public:
    // The most pixels a buffer may hold: image operations address pixels with
    // Java int regions.
    static constexpr std::uint64_t kMaxPixels = 0x7FFFFFFF;
    // The longest side that can be drawn: the rasterizer works in 24.8 fixed
    // point, which ends at about 8.4 million pixels; half that keeps every
    // intermediate sum inside an int.
    static constexpr std::uint32_t kMaxSide = 1u << 22;

    DataBuffer(std::uint32_t width, std::uint32_t height) noexcept : width_(width), height_(height) {}
    ~DataBuffer() override = default;

    virtual bool hasPixels() const noexcept { return pixels_ != nullptr; }
    virtual void setClearColor(const StraightColor& c) noexcept;
    // Allocates the pixels on first use; stays empty (0 x 0) when that fails.
    virtual RowBuffer& renderingBuffer() noexcept;

    std::uint32_t width() const noexcept { return width_; }
    std::uint32_t height() const noexcept { return height_; }
    StraightColor clearColor() const noexcept { return clearColor_; }
    // First pixel in memory (the bottom row), or null without pixels.
    std::uint32_t* pixels() const noexcept { return pixels_.get(); }

    // Whether a buffer of this size may get pixel memory at all.
    static bool sizeAllowed(std::uint32_t width, std::uint32_t height) noexcept;

private:
    void fill(const StraightColor& c) noexcept;

    struct FreePixels {
        void operator()(std::uint32_t* p) const noexcept;
    };

    std::uint32_t width_;
    std::uint32_t height_;
    RowBuffer rows_;
    std::unique_ptr<std::uint32_t[], FreePixels> pixels_;
    StraightColor clearColor_{0, 0, 0, 0};
};

}  // namespace wyr
