#pragma once

#include <cstdint>
#include <memory>

#include "platform/Gdi.h"

namespace platform {

// A device context over a 32-bit surface in memory, standing in for a
// window's DC where there is no GDI: SetDIBitsToDevice draws into it as GDI
// would with the same header and arguments, and tests read the pixels back.
class MemoryDeviceContext {
public:
    // Arguments of the last SetDIBitsToDevice call, as passed.
    struct Call {
        int xDest = 0, yDest = 0;
        std::uint32_t width = 0, height = 0;
        int xSrc = 0, ySrc = 0;
        std::uint32_t startScan = 0, scanLines = 0;
        BitmapInfo info{};
        bool bitsPresent = false;
        int calls = 0;
    };

    // Null when the size is not positive or too large.
    static std::unique_ptr<MemoryDeviceContext> create(int width, int height) noexcept;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Pixels top-down, 0x00RRGGBB.
    const std::uint32_t* pixels() const noexcept { return pixels_.get(); }
    void fill(std::uint32_t rgb) noexcept;
    const Call& lastCall() const noexcept { return last_; }

    int setDIBits(int xDest, int yDest, std::uint32_t width, std::uint32_t height, int xSrc, int ySrc,
                  std::uint32_t startScan, std::uint32_t scanLines, const void* bits, const BitmapInfo* info,
                  std::uint32_t usage) noexcept;

private:
    MemoryDeviceContext(int width, int height, std::unique_ptr<std::uint32_t[]> pixels) noexcept
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

    int width_;
    int height_;
    std::unique_ptr<std::uint32_t[]> pixels_;
    Call last_;
};

// Device context handles of the stand-in.
std::int32_t createMemoryDC(int width, int height) noexcept;
void deleteMemoryDC(std::int32_t hdc) noexcept;
MemoryDeviceContext* memoryDCFrom(std::int32_t hdc) noexcept;

}  // namespace platform

extern "C" int wyrgdi_SetDIBitsToDevice(std::int32_t hdc, int xDest, int yDest, std::uint32_t width,
                                        std::uint32_t height, int xSrc, int ySrc, std::uint32_t startScan,
                                        std::uint32_t scanLines, const void* bits, const platform::BitmapInfo* info,
                                        std::uint32_t usage);
