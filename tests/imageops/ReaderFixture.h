#pragma once

// Descriptors over test-owned bytes and one-call row conversion.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "wyr/imageops/ImageDescriptor.h"
#include "wyr/imageops/RowReader.h"

namespace wyrtest {

// An SWT descriptor over data (and palette, alpha) owned by the caller.
inline void swt(wyr::ImageDescriptor& d, int depth, bool direct, int width, int height, int bytesPerLine,
                const std::vector<std::uint8_t>& data, const std::vector<std::int32_t>& palette,
                int alphaMode = -1, int transparentPixel = -1, const std::vector<std::uint8_t>* alpha = nullptr) {
    std::int32_t info[7] = {direct ? 1 : 0, width, height, depth, bytesPerLine, alphaMode, transparentPixel};
    d.palette = palette.data();
    d.paletteLength = int(palette.size());
    d.data = data.data();
    d.alphaData = alpha ? alpha->data() : nullptr;
    wyr::describeImageData(d, info, nullptr, true);
}

inline void awt(wyr::ImageDescriptor& d, int kind, int width, int height, int bytesPerLine, const void* data,
                int alphaMode = 0) {
    std::int32_t info[7] = {0, width, height, 0, bytesPerLine, alphaMode, kind};
    d.data = static_cast<const std::uint8_t*>(data);
    wyr::describeImageData(d, info, nullptr, false);
}

// Row y through the descriptor's reader, as 0xAARRGGBB ints (bytes B, G, R, A).
inline std::vector<std::uint32_t> readRow(const wyr::ImageDescriptor& d, int y = 0) {
    std::unique_ptr<wyr::RowReader> r(wyr::createRowReader(d));
    if (!r) return {};
    std::vector<std::uint8_t> bytes(r->rowBytes(d));
    r->convertRow(y, bytes.data(), d);
    std::vector<std::uint32_t> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

inline std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace wyrtest
