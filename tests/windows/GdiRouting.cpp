// The C++ suite's GDI call on Windows, in place of platform/Gdi.cpp: the
// memory device contexts the tests read back are drawn by their stand-in (as
// on Linux); any other handle goes to the real SetDIBitsToDevice.
#include "platform/Gdi.h"
#include "platform/MemoryDeviceContext.h"

// After the platform headers: windows.h defines BI_RGB and DIB_RGB_COLORS as
// macros.
#include <windows.h>

namespace platform {

int SetDIBitsToDevice(std::int32_t hdc, int xDest, int yDest, std::uint32_t width, std::uint32_t height, int xSrc,
                      int ySrc, std::uint32_t startScan, std::uint32_t scanLines, const void* bits,
                      const BitmapInfo* info, std::uint32_t usage) noexcept {
    if (memoryDCFrom(hdc))
        return wyrgdi_SetDIBitsToDevice(hdc, xDest, yDest, width, height, xSrc, ySrc, startScan, scanLines, bits,
                                        info, usage);
    return ::SetDIBitsToDevice(reinterpret_cast<HDC>(static_cast<INT_PTR>(hdc)), xDest, yDest, width, height, xSrc,
                               ySrc, startScan, scanLines, bits, reinterpret_cast<const BITMAPINFO*>(info), usage);
}

}  // namespace platform
