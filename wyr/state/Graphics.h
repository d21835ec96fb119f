#pragma once

#include "wyr/core/NativeImage.h"
#include "wyr/core/RasterTypes.h"
#include "wyr/core/StateObject.h"
#include "wyr/state/GraphicsState.h"

namespace wyr {

class VertexSource;
struct ImageDescriptor;

// A drawing context on a NativeImage. Owned by Java alone (no reference
// count); holds its image weakly, so once the image is gone it draws nothing.
class Graphics {
public:
    virtual ~Graphics();

    virtual Graphics* clone() noexcept = 0;
    virtual void drawShape(VertexSource& source, unsigned flags) = 0;
    virtual void drawImage(ImageDescriptor& image) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void drawRect(double x, double y, double w, double h) = 0;
    virtual void fillRect(double x, double y, double w, double h) = 0;
    virtual void drawOval(double x, double y, double w, double h) = 0;
    virtual void fillOval(double x, double y, double w, double h) = 0;
    virtual void fillArc(double x, double y, double w, double h, double start, double extent) = 0;
    virtual void drawArc(double x, double y, double w, double h, double start, double extent) = 0;
    virtual void drawRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) = 0;
    virtual void fillRoundRect(double x, double y, double w, double h, double arcWidth, double arcHeight) = 0;

    // Clipping, in device pixels.
    void resetClip() noexcept;
    void setClipRect(double x1, double y1, double x2, double y2) noexcept;
    void setClipPath(VertexSource& path, bool nonZero);

    // Sweeps the rasterizer, which holds the shape's coverage, into the target
    // with the current paint, composite, clip and anti-aliasing hint.
    void renderWithPaint();

    GraphicsState& state() noexcept { return *state_; }
    const GraphicsState& state() const noexcept { return *state_; }
    // The target image, or null once it has been destroyed. Safe to use only
    // within a call that holds it (holdImage()).
    NativeImage* image() noexcept { return imageRef_.get(); }
    // The target image held for the duration of a call, or empty when it is
    // gone: a concurrent deleteNativeImage then frees it only once the call
    // has let go.
    Counted<NativeImage> holdImage() noexcept { return imageRef_.lock(); }

    Rasterizer& rasterizer() noexcept { return *rasterizer_; }
    AaScanline& aaScanline() noexcept { return *aaScanline_; }
    BinScanline& binScanline() noexcept { return *binScanline_; }
    PackedScanline& packedScanline() noexcept { return *packedScanline_; }
    OutlineStages& outlineStages() noexcept { return *outlineStages_; }

    // A call on this Graphics was cut short by running out of memory: the
    // machinery it shares with its image, and the span buffer its state keeps,
    // are renewed (see NativeImage::renewDrawingStages).
    void renewAfterFailedCall() noexcept;

protected:
    // Leaves state() unusable (ok() false) if the state or the weak reference
    // could not be allocated; creators then discard the object.
    Graphics(NativeImage* image, const GraphicsState* copyFrom) noexcept;

public:
    bool ok() const noexcept { return state_ != nullptr && state_->valid() && linked_; }

private:
    GraphicsState* state_ = nullptr;
    WeakRef<NativeImage> imageRef_;
    BinScanline* binScanline_;
    AaScanline* aaScanline_;
    PackedScanline* packedScanline_;
    Rasterizer* rasterizer_;
    OutlineStages* outlineStages_;
    bool linked_ = false;
};

}  // namespace wyr
