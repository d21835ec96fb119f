#include "platform/Gdi.h"

#ifdef _WIN32
#include <windows.h>

namespace platform {

int SetDIBitsToDevice(std::int32_t hdc, int xDest, int yDest, std::uint32_t width, std::uint32_t height, int xSrc,
                      int ySrc, std::uint32_t startScan, std::uint32_t scanLines, const void* bits,
                      const BitmapInfo* info, std::uint32_t usage) noexcept {
    return ::SetDIBitsToDevice(reinterpret_cast<HDC>(static_cast<INT_PTR>(hdc)), xDest, yDest, width, height, xSrc,
                               ySrc, startScan, scanLines, bits, reinterpret_cast<const BITMAPINFO*>(info), usage);
}

}  // namespace platform
#else
#include <dlfcn.h>

#include <atomic>


// Linked in where the memory device contexts are part of the same program (the
// C++ tests); otherwise looked up in the stand-in library once Java loaded it.
extern "C" int wyrgdi_SetDIBitsToDevice(std::int32_t, int, int, std::uint32_t, std::uint32_t, int, int, std::uint32_t,
                                        std::uint32_t, const void*, const platform::BitmapInfo*, std::uint32_t)
    __attribute__((weak));

namespace platform {

namespace {
using BlitFunction = decltype(&wyrgdi_SetDIBitsToDevice);

BlitFunction resolve() noexcept {
    static std::atomic<BlitFunction> cached{nullptr};
    if (BlitFunction f = cached.load(std::memory_order_acquire)) return f;
    if (&wyrgdi_SetDIBitsToDevice) {
        cached.store(&wyrgdi_SetDIBitsToDevice, std::memory_order_release);
        return &wyrgdi_SetDIBitsToDevice;
    }
    // Only a library that is already loaded: this never loads code by itself.
    void* lib = dlopen("libwyrgdi.so", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return nullptr;
    auto f = reinterpret_cast<BlitFunction>(dlsym(lib, "wyrgdi_SetDIBitsToDevice"));
    dlclose(lib);  // NOLOAD took a reference; the library stays loaded by its owner
    if (f) cached.store(f, std::memory_order_release);
    return f;
}
}  // namespace

int SetDIBitsToDevice(std::int32_t hdc, int xDest, int yDest, std::uint32_t width, std::uint32_t height, int xSrc,
                      int ySrc, std::uint32_t startScan, std::uint32_t scanLines, const void* bits,
                      const BitmapInfo* info, std::uint32_t usage) noexcept {
    BlitFunction f = resolve();
    if (!f) return 0;  // no device contexts exist in this process
    return f(hdc, xDest, yDest, width, height, xSrc, ySrc, startScan, scanLines, bits, info, usage);
}

}  // namespace platform
#endif
