#include "platform/MemoryDeviceContext.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "jnisupport/HandleRegistry.h"

namespace platform {

std::unique_ptr<MemoryDeviceContext> MemoryDeviceContext::create(int width, int height) noexcept {
    // The product is taken in 64 bits, since 65536 x 65536 would overflow an int. The cap of 2^28
    // pixels is 1 GiB of pixel data; 16384 x 16384 just passes.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > (std::int64_t(1) << 28)) return nullptr;
    // The trailing parentheses zero the array, so a new surface starts out black.
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[std::size_t(width) * height]());
    if (!pixels) return nullptr;
    return std::unique_ptr<MemoryDeviceContext>(new (std::nothrow)
                                                     MemoryDeviceContext(width, height, std::move(pixels)));
}

void MemoryDeviceContext::fill(std::uint32_t rgb) noexcept {
    // Clearing the top byte keeps the 0x00RRGGBB form that setDIBits also writes.
    std::fill_n(pixels_.get(), std::size_t(width_) * height_, rgb & 0xFFFFFF);
}

int MemoryDeviceContext::setDIBits(int xDest, int yDest, std::uint32_t width, std::uint32_t height, int xSrc, int ySrc,
                                   std::uint32_t startScan, std::uint32_t scanLines, const void* bits,
                                   const BitmapInfo* info, std::uint32_t usage) noexcept {
    // Recorded ahead of the checks, so that rejected calls show up in lastCall too.
    last_.xDest = xDest;
    last_.yDest = yDest;
    last_.width = width;
    last_.height = height;
    last_.xSrc = xSrc;
    last_.ySrc = ySrc;
    last_.startScan = startScan;
    last_.scanLines = scanLines;
    last_.bitsPresent = bits != nullptr;
    // With a null info the header of an earlier call stays in last_.
    if (info) last_.info = *info;
    ++last_.calls;

    if (!bits || !info || usage != DIB_RGB_COLORS) return 0;
    const BitmapInfoHeader& h = info->bmiHeader;
    if (h.biSize != 40 || h.biPlanes != 1 || h.biCompression != BI_RGB) return 0;
    const unsigned bpp = h.biBitCount;
    if (bpp != 16 && bpp != 24 && bpp != 32) return 0;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
    const std::int64_t W = h.biWidth;
    const std::int64_t H = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    const bool topDown = h.biHeight < 0;
    if (startScan != 0) return 0;  // banded transfers are not used here
    // Only the rows announced by scanLines may be read from bits; a count above the bitmap's
    // height is cut to it.
    const std::int64_t present = std::min<std::int64_t>(scanLines, H);
    // Rows are padded to a multiple of 4 bytes.
    const std::int64_t stride = ((W * bpp + 31) / 32) * 4;
    const auto* base = static_cast<const std::uint8_t*>(bits);

    // Source rectangle in bitmap coordinates measured from the bottom edge:
    // columns [xSrc, xSrc + width), rows [ySrc, ySrc + height).
    const std::int64_t sx0 = std::max<std::int64_t>(xSrc, 0);
    // Columns outside the bitmap are dropped, not shifted: xSrc -2 and width 5 leave columns 0 to
    // 2, and column 0 lands on xDest + 2.
    const std::int64_t sx1 = std::min<std::int64_t>(std::int64_t(xSrc) + width, W);
    const std::int64_t sy0 = std::max<std::int64_t>(ySrc, 0);
    const std::int64_t sy1 = std::min<std::int64_t>(std::int64_t(ySrc) + height, H);
    int drawn = 0;
    for (std::int64_t syb = sy0; syb < sy1; ++syb) {
        // syb counts from the bottom edge, while a top-down bitmap stores its top row first: with
        // H 4, syb 0 is memory row 3.
        const std::int64_t memRow = topDown ? H - 1 - syb : syb;
        if (memRow < 0 || memRow >= present) continue;
        // The source rectangle's top row lands on yDest.
        const std::int64_t dy = std::int64_t(yDest) + (std::int64_t(ySrc) + height - 1 - syb);
        // With yDest 10, ySrc 0 and height 3, syb 2 goes to row 10 and syb 0 to row 12.
        if (dy < 0 || dy >= height_) continue;
        const std::uint8_t* row = base + memRow * stride;
        std::uint32_t* out = pixels_.get() + dy * width_;
        for (std::int64_t sx = sx0; sx < sx1; ++sx) {
            const std::int64_t dx = std::int64_t(xDest) + (sx - xSrc);
            if (dx < 0 || dx >= width_) continue;
            std::uint32_t rgb;
            if (bpp == 32) {
                // Bytes lie in the order blue, green, red; the fourth is ignored.
                const std::uint8_t* p = row + sx * 4;
                rgb = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
            } else if (bpp == 24) {
                const std::uint8_t* p = row + sx * 3;
                rgb = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
            } else {
                const std::uint8_t* p = row + sx * 2;
                const std::uint32_t v = p[0] | (std::uint32_t(p[1]) << 8);
                // 5-5-5 widened to 8 bits by repeating the top bits, as GDI does.
                const std::uint32_t r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
                // 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, so full intensity stays
                // full.
                rgb = (((r5 << 3) | (r5 >> 2)) << 16) | (((g5 << 3) | (g5 >> 2)) << 8) | ((b5 << 3) | (b5 >> 2));
            }
            out[dx] = rgb;
        }
        // Counts a row even when all its columns were clipped at the surface's sides.
        ++drawn;
    }
    return drawn;
}

namespace {
// constinit rules out start-up code for the registry, so it is ready whatever order other files
// initialise their statics in.
constinit wyr::GlobalHandleRegistry globalDcRegistry;
constinit wyr::HandleRegistry& dcRegistry = globalDcRegistry.get();
constexpr wyr::HandleRegistry::Kind KIND_DC = 1;
}  // namespace

std::int32_t createMemoryDC(int width, int height) noexcept {
    auto dc = MemoryDeviceContext::create(width, height);
    if (!dc) return 0;
    const std::int32_t h = dcRegistry.issue(KIND_DC, dc.get());
    // The unique_ptr lets go only once a handle exists; when issue returns 0 it still owns the
    // surface and frees it.
    if (h) dc.release();
    return h;
}

void deleteMemoryDC(std::int32_t hdc) noexcept {
    delete static_cast<MemoryDeviceContext*>(dcRegistry.retire(hdc, wyr::HandleRegistry::bit(KIND_DC)));
}

// The pointer is borrowed and dangles once deleteMemoryDC has run for the handle.
MemoryDeviceContext* memoryDCFrom(std::int32_t hdc) noexcept {
    return static_cast<MemoryDeviceContext*>(dcRegistry.lookup(hdc, wyr::HandleRegistry::bit(KIND_DC)));
}

}  // namespace platform

// Must stay exported under this unmangled name, because Gdi.cpp finds it with dlsym.
extern "C" __attribute__((visibility("default"))) int wyrgdi_SetDIBitsToDevice(
    std::int32_t hdc, int xDest, int yDest, std::uint32_t width, std::uint32_t height, int xSrc, int ySrc,
    std::uint32_t startScan, std::uint32_t scanLines, const void* bits, const platform::BitmapInfo* info,
    std::uint32_t usage) {
    platform::MemoryDeviceContext* dc = platform::memoryDCFrom(hdc);
    if (!dc) return 0;
    return dc->setDIBits(xDest, yDest, width, height, xSrc, ySrc, startScan, scanLines, bits, info, usage);
}
