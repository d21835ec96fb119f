#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include <agg_alpha_mask_u8.h>
#include <agg_rendering_buffer.h>

#include "wyr/core/DataBuffer.h"
#include "wyr/core/RasterTypes.h"
#include "wyr/core/StateObject.h"

namespace wyr {

class Graphics;
class GraphicsState;

// A drawable surface. Owns the drawing machinery that all Graphics on it
// share: the rasterizers, the scanlines and the cached clip mask.
class NativeImage : public StateObject {
public:
    NativeImage(std::uint32_t width, std::uint32_t height) noexcept
        : width_(width), height_(height), drawable_(DataBuffer::sizeAllowed(width, height)) {}
    ~NativeImage() override = default;

    virtual Graphics* createGraphics() noexcept = 0;
    virtual bool hasPixels() const noexcept = 0;
    virtual void dataBuffer(DataBuffer*& out, int) noexcept = 0;
    // Stores the buffer in out with a reference added for the caller.
    virtual void dataBuffer(DataBuffer*& out) noexcept = 0;

    // The 8-bit coverage of state's clip path over its clip box, built or
    // taken from the cache.
    agg::amask_no_clip_gray8& clipMask(const GraphicsState& state);
    // Forget the cached mask if it belongs to state.
    void dropMaskOwner(const GraphicsState* state) noexcept {
        if (maskOwner_ == state) maskOwner_ = nullptr;
    }
    const GraphicsState* maskOwner() const noexcept { return maskOwner_; }

    std::uint32_t width() const noexcept { return width_; }
    std::uint32_t height() const noexcept { return height_; }
    // The extent clips are limited to: the image, or nothing at all when its
    // buffer can never get pixels (a refused size). Such an image has an empty
    // clip, so every drawing call returns at once instead of rasterizing for
    // pixels that will never exist.
    double clipWidth() const noexcept { return drawable_ ? double(width_) : 0.0; }
    double clipHeight() const noexcept { return drawable_ ? double(height_) : 0.0; }

    BinScanline& binScanline() noexcept { return binScanline_; }
    AaScanline& aaScanline() noexcept { return aaScanline_; }
    PackedScanline& packedScanline() noexcept { return packedScanline_; }
    Rasterizer& rasterizer() noexcept { return rasterizer_; }
    OutlineStages& outlineStages() noexcept { return outlineStages_; }
    ClipStages& clipStages() noexcept { return clipStages_; }

    // After a call that ran out of memory part way. AGG's growing arrays free
    // their memory before they ask for more and keep the freed pointer when
    // the request fails, so the rasterizer and the scanlines may be neither
    // used nor destroyed again: they are built anew in place (the Graphics on
    // this image keep their addresses), and what they held is left unfreed.
    // The cached clip mask may be half built: it is built again when needed.
    void renewDrawingStages() noexcept {
        new (&binScanline_) BinScanline;
        new (&aaScanline_) AaScanline;
        new (&packedScanline_) PackedScanline;
        new (&rasterizer_) Rasterizer;
        new (&clipStages_) ClipStages;
        maskOwner_ = nullptr;
    }

    // Mask geometry, for the consumers of clipMask: W x H bytes (the rows'
    // width and height), row 0 at the top, position (0, 0) at device pixel
    // (maskX(), maskY()). hasMask() is false when its memory could not be
    // had: the mask then has no bytes and must not be read.
    std::uint32_t maskCapacity() const noexcept { return maskCapacity_; }
    const agg::rendering_buffer& maskRows() const noexcept { return maskRows_; }
    bool hasMask() const noexcept { return maskRows_.buf() != nullptr; }
    int maskX() const noexcept { return maskX_; }
    int maskY() const noexcept { return maskY_; }

private:
    std::uint32_t width_;
    std::uint32_t height_;
    bool drawable_;
    BinScanline binScanline_;
    AaScanline aaScanline_;
    PackedScanline packedScanline_;
    Rasterizer rasterizer_;
    OutlineStages outlineStages_;
    ClipStages clipStages_;
    std::uint32_t maskCapacity_ = 0;
    std::unique_ptr<std::uint8_t[]> maskBuffer_;
    const GraphicsState* maskOwner_ = nullptr;
    agg::rendering_buffer maskRows_;
    agg::amask_no_clip_gray8 mask_{maskRows_};
    int maskX_ = 0;
    int maskY_ = 0;
};

// The one image kind: a NativeImage over a DataBuffer it holds a reference to.
class DataBufferImage final : public NativeImage {
public:
    explicit DataBufferImage(DataBuffer* buffer) noexcept;
    ~DataBufferImage() override;

    Graphics* createGraphics() noexcept override;
    bool hasPixels() const noexcept override { return buffer_ && buffer_->hasPixels(); }
    void dataBuffer(DataBuffer*& out, int) noexcept override { dataBuffer(out); }
    void dataBuffer(DataBuffer*& out) noexcept override {
        out = buffer_;
        if (out) out->addRef();
    }

private:
    DataBuffer* buffer_;
};

}  // namespace wyr
