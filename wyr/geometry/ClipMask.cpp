#include "wyr/core/NativeImage.h"
#include "wyr/geometry/GraphicsState.h"

namespace wyr {

agg::amask_no_clip_gray8& NativeImage::clipMask(const GraphicsState& state) {
    maskOwner_ = &state;
    return mask_;
}

}  // namespace wyr
