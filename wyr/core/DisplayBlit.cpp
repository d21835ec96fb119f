/*
 * Copies an image's 32-bit pixels to a GDI device context. The blit takes the pixel pointer from
 * the image's buffer, describes that memory with a bitmap header and converts the source y.
 * Without a context, image or pixels it draws nothing.
 */
#include "wyr/core/DisplayBlit.h"

#include <cstring>

#include "wyr/core/NativeImage.h"

namespace wyr {

platform::BitmapInfo bitmapInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount) noexcept {
    platform::BitmapInfo info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = platform::BI_RGB;
    return info;
}

// Rounds up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, so 3 words or 12 bytes.
std::int64_t dibRowBytes(std::int64_t width, unsigned bitCount) noexcept { return ((width * bitCount + 31) / 32) * 4; }

void blitNativeImage(std::int32_t hdc, NativeImage* image, int x, int y, int width, int height, int srcX,
                     int srcY) noexcept {
    if (hdc == 0 || !image || !image->hasPixels()) return;
    const void* bits = nullptr;
    {
        DataBuffer* buffer = nullptr;
        image->dataBuffer(buffer);
        Counted<DataBuffer> hold(buffer);
        if (!hold) return;
        bits = hold->pixels();
    }  // the image's own reference keeps the memory alive during the copy
    if (!bits) return;
    const auto H = static_cast<std::int32_t>(image->height());
    const platform::BitmapInfo info = bitmapInfo(static_cast<std::int32_t>(image->width()), H, 32);
    // GDI measures the source y of a bottom-up bitmap from its bottom edge.
    const std::int64_t sourceY = std::int64_t(H) - height - srcY;
    // With H 100, height 20 and srcY 10 the source y is 70. It is worked out in 64 bits because
    // extreme arguments could overflow an int; a result that does not fit one draws nothing.
    if (sourceY < INT32_MIN || sourceY > INT32_MAX) return;
    platform::SetDIBitsToDevice(hdc, x, y, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                srcX, static_cast<int>(sourceY), 0, static_cast<std::uint32_t>(H), bits, &info,
                                platform::DIB_RGB_COLORS);
}

}  // namespace wyr
