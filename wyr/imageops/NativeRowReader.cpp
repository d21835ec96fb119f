/*
 * Hands out a bottom-up image's rows from the top: with height 10, row 0 is copied from memory row
 * 9. For a row that does not exist, rows::inside has already cleared dst.
 */
#include "wyr/imageops/NativeRowReader.h"

#include <cstring>

#include "wyr/imageops/RowAccess.h"

namespace wyr {

bool NativeRowReader::prepare(float opacity) const noexcept { return opacity < 1.0f; }

void NativeRowReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    std::memcpy(dst, rows::start(d, d.height - 1 - y), 4 * rows::width(d));
}

}  // namespace wyr
