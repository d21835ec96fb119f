#pragma once

#include "wyr/core/DataBuffer.h"
#include "wyr/jni/RegionReader.h"

namespace wyr {

// The region over a buffer's pixel memory, allocating that memory (filled
// with the clear colour) if the buffer has none yet. A region that can not fit
// the buffer allocates nothing; memory that can not be had leaves no region.
inline bool regionWithPixels(const int r[6], DataBuffer& buffer, Region& out) noexcept {
    if (!regionFits(r, std::uint64_t(buffer.width()) * buffer.height())) return false;
    buffer.renderingBuffer();
    return regionInBuffer(r, buffer, out);
}

// JNI booleans of the image operations count only when they are exactly 1.
inline bool isTrue(jboolean b) noexcept { return b == JNI_TRUE; }

}  // namespace wyr
