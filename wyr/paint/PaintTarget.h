#pragma once

#include <agg_renderer_base.h>

#include "wyr/core/DataBuffer.h"
#include "wyr/state/Graphics.h"
#include "wyr/core/StateObject.h"
#include "wyr/compositing/BlendPixelFormat.h"

namespace wyr {

using BlendRenderer = agg::renderer_base<BlendPixelFormat>;

// What every paint draws into: the Graphics's target buffer, held for the
// whole draw (whatever the calls it makes do to the image), its pixel memory
// (allocated on first use), the pixel format with the composite's operation
// and the base renderer over it. ok() is false when the image has gone or the
// buffer has no pixel memory: the draw then does nothing.
//
// srcPremultiplied: the colours the paint hands in are already premultiplied
// (image and texture spans), rather than straight (solid and gradient).
class PaintTarget {
public:
    PaintTarget(Graphics& g, bool srcPremultiplied) noexcept
        : buffer_(acquire(g)),
          rows_(buffer_ ? &buffer_->renderingBuffer() : nullptr),
          pixels_(rows_ && usable(*rows_) ? *rows_ : emptyRows(), g.state().composite->op, srcPremultiplied),
          renderer_(pixels_) {}

    bool ok() const noexcept { return rows_ && usable(*rows_); }
    BlendPixelFormat& pixels() noexcept { return pixels_; }
    BlendRenderer& renderer() noexcept { return renderer_; }
    DataBuffer& buffer() noexcept { return *buffer_.get(); }

private:
    static DataBuffer* acquire(Graphics& g) noexcept {
        DataBuffer* out = nullptr;
        if (NativeImage* target = g.image()) target->dataBuffer(out);
        return out;
    }
    static bool usable(const RowBuffer& rows) noexcept {
        return rows.buf() && rows.width() != 0 && rows.height() != 0;
    }
    static RowBuffer& emptyRows() noexcept {
        static RowBuffer none;
        return none;
    }

    Counted<DataBuffer> buffer_;
    RowBuffer* rows_;
    BlendPixelFormat pixels_;
    BlendRenderer renderer_;
};

}  // namespace wyr
