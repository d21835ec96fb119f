#pragma once

#include <cstdint>

#include "platform/Gdi.h"

namespace wyr {

// The header GDI gets for a bitmap of width x height (negative: top-down)
// at the given bit count; everything else zero.
platform::BitmapInfo bitmapInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount) noexcept;

// Bytes of one row of a device-independent bitmap: padded to 4 bytes.
std::int64_t dibRowBytes(std::int64_t width, unsigned bitCount) noexcept;

class NativeImage;

// Copies a native image's bottom-up rows to a device context.
void blitNativeImage(std::int32_t hdc, NativeImage* image, int x, int y, int width, int height, int srcX,
                     int srcY) noexcept;

}  // namespace wyr
