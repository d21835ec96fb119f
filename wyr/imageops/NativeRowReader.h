#pragma once

#include "wyr/imageops/RowReader.h"

namespace wyr {

// Kind 14: a NativeImage's own rows (B, G, R, A, premultiplied), stored
// bottom-up, so row y is memory row height - 1 - y. Copies 4 x width bytes.
// Read in place when no opacity has to be applied.
class NativeRowReader final : public RowReader {
public:
    bool prepare(float opacity) const noexcept override;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

}  // namespace wyr
