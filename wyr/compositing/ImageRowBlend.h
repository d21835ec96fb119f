#pragma once

#include <cstdint>

#include "wyr/compositing/CompOp.h"
#include "wyr/compositing/ConstantSourceSpans.h"
#include "wyr/compositing/PremultipliedRowBlend.h"

namespace wyr {

// How an image renderer blends a fully covered run of source pixels (bytes
// B, G, R, A, as the target's) onto the target row: src-over and the
// Porter-Duff rules by their row loop (read, fade, blend and write in one
// pass, 8 pixels a step where AVX2 runs), src-over by blendRowSrcOver
// where there is no loop, each
// giving the bytes of the span path (generator, fade by the opacity, pixel
// format). For any other rule ok() is false and the image takes the span
// path whole.
class ImageRowBlend {
public:
    // premultiplied: the source rows' colour is (and is clamped to alpha on
    // the way); opacity 0..255 fades them.
    ImageRowBlend(int op, bool premultiplied, unsigned opacity) noexcept
        : srcOver_(op == COMP_OP_SRC_OVER),
          premultiplied_(premultiplied),
          opacity_(opacity),
          loop_(constantspans::pixelRowLoop(CompOp(op), premultiplied, opacity != 255)) {}

    bool ok() const noexcept { return srcOver_ || loop_; }

    // Whether a run of opaque source pixels comes out as the source bytes
    // themselves (src-over unfaded: both the loop and blendRowSrcOver store
    // opaque steps as they are, and clamping colour to an alpha of 255
    // changes nothing), so such a run may be copied.
    bool storesOpaqueSource() const noexcept { return srcOver_ && opacity_ == 255; }

    void operator()(std::uint8_t* target, const std::uint8_t* source, unsigned len) const noexcept {
        if (loop_) {
            loop_(target, source, len, opacity_);
        } else {
            blendRowSrcOver(target, source, len, opacity_, premultiplied_);
        }
    }

private:
    bool srcOver_;
    bool premultiplied_;
    unsigned opacity_;
    constantspans::PixelRowLoop loop_;
};

}  // namespace wyr
