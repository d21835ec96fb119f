#include "wyr/imageops/AwtRowReaders.h"

#include <cstring>

#include "wyr/imageops/RowAccess.h"
#include "wyr/imageops/RowKernels.h"
#include "wyr/imageops/RowKernelsAvx2.h"

// The per-pixel loops are plain shifts, masks and table loads over whole
// rows: let the compiler vectorise them whatever the build's level.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize")
#endif

namespace wyr {

using rows::load16;
using rows::load32;
using rows::store32;

void IntRgbReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    for (std::size_t x = 0; x < w; ++x) store32(dst + 4 * x, load32(s + 4 * x) | 0xFF000000u);
}

bool IntArgbReader::prepare(float opacity) const noexcept { return opacity < 1.0f; }

void IntArgbReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    std::memcpy(dst, rows::start(d, y), 4 * rows::width(d));
}

void IntBgrReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    for (std::size_t x = 0; x < w; ++x) {
        const std::uint32_t c = load32(s + 4 * x);
        store32(dst + 4 * x, 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
}

void ThreeByteBgrReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    // Four bytes loaded at once, the fourth (the next pixel's) masked off;
    // the last pixel byte by byte, so nothing past the row is read. A vector
    // loop, where the CPU has one, takes whole groups of pixels first.
    std::size_t x = activeRowKernels() == RowKernels::Avx2 ? avx2::threeByteBgrRow(s, dst, w) : 0;
    for (; x + 1 < w; ++x) store32(dst + 4 * x, 0xFF000000u | (load32(s + 3 * x) & 0xFFFFFF));
    for (; x < w; ++x) {
        const std::uint8_t* p = s + 3 * x;
        store32(dst + 4 * x, 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]);
    }
}

void FourByteAbgrReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    // Little-endian A, B, G, R is the int 0xRRGGBBAA: rotating it right by 8
    // gives 0xAARRGGBB, the bytes B, G, R, A.
    for (std::size_t x = 0; x < w; ++x) {
        const std::uint32_t c = load32(s + 4 * x);
        store32(dst + 4 * x, (c >> 8) | (c << 24));
    }
}

void Ushort565Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    for (std::size_t x = 0; x < w; ++x) {
        const std::uint32_t v = load16(s + 2 * x);
        store32(dst + 4 * x, 0xFF000000u | ((v & 0xF800) << 8) | ((v & 0x07E0) << 5) | ((v & 0x001F) << 3));
    }
}

void Ushort555Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    for (std::size_t x = 0; x < w; ++x) {
        const std::uint32_t v = load16(s + 2 * x);
        store32(dst + 4 * x, 0xFF000000u | ((v & 0x7C00) << 9) | ((v & 0x03E0) << 6) | ((v & 0x001F) << 3));
    }
}

}  // namespace wyr
