#pragma once

#include <cstddef>
#include <cstdint>

namespace wyr::avx2 {

// Vector loops of the row readers, for CPUs with AVX2 only (check
// activeRowKernels() first). Each converts pixels 0 ... n - 1 of a row, n a
// multiple of 8 chosen so that nothing beyond the row's own bytes (w pixels)
// is read, and returns n: the caller finishes pixels n ... w - 1 with its
// plain loop. Output is 4 bytes B, G, R, A per pixel, stored unaligned.

// The alpha rule of an SWT row, in its order: a pixel whose raw value is the
// transparent value gets 0; then perPixel's byte when it is not null; else
// `constant` (global alpha or 255).
struct SwtAlpha {
    bool transparent;
    std::uint32_t transparentValue;
    std::uint32_t constant;
    const std::uint8_t* perPixel;
};

// One channel of a direct palette: ((v & mask) << left >> right) & 0xFF, the
// counts already reduced to 0 ... 31.
struct SwtChannel {
    std::uint32_t mask, left, right;
};

// Depth-4 values (leftmost pixel in the high nibble) through a 16-entry table
// of finished pixels; groups of sixteen.
std::size_t nibbleRow(const std::uint32_t* table, const std::uint8_t* s, std::uint8_t* dst, std::size_t w) noexcept;

// Finished pixels' alpha and-ed with alpha data: dst[x].A &= alpha[x].
std::size_t andAlpha(std::uint8_t* dst, const std::uint8_t* alpha, std::size_t w) noexcept;

// Direct SWT pixels of `bytes` 2 (least significant byte first), 3 or 4 (most
// significant first); channels red, green, blue.
std::size_t directRow(int bytes, const SwtChannel* rgb, const SwtAlpha& a, const std::uint8_t* s, std::uint8_t* dst,
                      std::size_t w) noexcept;

// Depth-8 values through their 256-entry table of finished pixels; alpha
// data, when not null, and-ed into each pixel's alpha.
std::size_t byteTableRow(const std::uint32_t* table, const std::uint8_t* s, const std::uint8_t* alpha,
                         std::uint8_t* dst, std::size_t w) noexcept;

// Indexed SWT pixels of 2, 3 or 4 bytes through a table of finished pixels
// (colour and constant alpha), entry[last] black: values past `last` read
// it. Only a.transparent (a transparent value not folded into the table) and
// a.perPixel of the rule apply; a.constant is in the entries.
std::size_t indexTableRow(int bytes, const std::uint32_t* table, std::uint32_t last, const SwtAlpha& a,
                          const std::uint8_t* s, std::uint8_t* dst, std::size_t w) noexcept;

// AWT 3-byte B, G, R pixels, made opaque.
std::size_t threeByteBgrRow(const std::uint8_t* s, std::uint8_t* dst, std::size_t w) noexcept;

}  // namespace wyr::avx2
