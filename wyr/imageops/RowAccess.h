#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "wyr/imageops/ImageDescriptor.h"

namespace wyr::rows {

// First byte of memory row y; offsets in size_t, since a validated image may
// span more than 2 GiB of rows only in theory, but the product of two ints
// must never wrap.
inline const std::uint8_t* start(const ImageDescriptor& d, int y) noexcept {
    return d.data + std::size_t(std::uint32_t(y)) * std::size_t(std::uint32_t(d.bytesPerLine));
}

inline std::size_t width(const ImageDescriptor& d) noexcept { return d.width > 0 ? std::size_t(d.width) : 0; }

// Whether row y exists; if not, the destination row becomes transparent black.
inline bool inside(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (y >= 0 && y < d.height) return true;
    std::memset(dst, 0, 4 * width(d));
    return false;
}

// Rows need not be aligned to their element size: loads and stores go through
// memcpy, which compiles to a plain move.
inline std::uint32_t load32(const std::uint8_t* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint32_t load16(const std::uint8_t* p) noexcept {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void store32(std::uint8_t* p, std::uint32_t v) noexcept { std::memcpy(p, &v, 4); }

}  // namespace wyr::rows
