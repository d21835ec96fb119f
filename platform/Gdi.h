#pragma once

#include <cstdint>

namespace platform {

// The layout of Windows' BITMAPINFOHEADER and a one-entry BITMAPINFO.
struct BitmapInfoHeader {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
struct BitmapInfo {
    BitmapInfoHeader bmiHeader;
    std::uint32_t bmiColors[1];
};
static_assert(sizeof(BitmapInfoHeader) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(BitmapInfo) == 44, "BITMAPINFO with one colour entry is 44 bytes");

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t DIB_RGB_COLORS = 0;

// GDI's SetDIBitsToDevice. hdc is the device context handle as Java passes it.
// Returns the number of scan lines drawn, 0 on failure.
int SetDIBitsToDevice(std::int32_t hdc, int xDest, int yDest, std::uint32_t width, std::uint32_t height, int xSrc,
                      int ySrc, std::uint32_t startScan, std::uint32_t scanLines, const void* bits,
                      const BitmapInfo* info, std::uint32_t usage) noexcept;

}  // namespace platform
