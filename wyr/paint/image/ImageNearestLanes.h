#pragma once

#include <cstddef>
#include <cstdint>

#include "wyr/paint/image/ImageInterpolator.h"

namespace wyr {

// An image whose rows lie at one constant distance from each other (rows
// read in place, or held in consecutive slots): row y starts at
// row0 + 4·stride·(y - firstRow), for the rows firstRow .. lastRow that are
// there (a clamped image's rows are clamped into them; a span's clamped rows
// all lie there when they bound its ends).
struct StridedImage {
    const std::uint8_t* row0 = nullptr;
    std::ptrdiff_t stride = 0;  // pixels; negative for rows stored bottom-up
    int width = 0, height = 0;
    int firstRow = 0, lastRow = -1;  // lastRow below firstRow: every row, 0 .. height - 1
    // How each axis continues beyond the image: clamped (both, or neither),
    // or tiled by repetition or reflection as AGG's wrapping accessor tiles.
    ImageEdge x = ImageEdge::Clamp, y = ImageEdge::Clamp;

    // Whether every clamped pixel's offset from row0, in pixels, fits a
    // 32-bit lane (and the rows exist at all).
    bool fitsLanes() const noexcept;
};

// The nearest picks of a linear span (the two lines of its interpolator,
// 8 subpixel bits): for each pixel, column ⌊x / 256⌋ and row ⌊y / 256⌋
// clamped into the image, or wrapped into it by the image's edges (the
// lines of a linear span lie within 2^21 pixels of the image, where AGG's
// wrap is the true remainder), its 32-bit pixel as the rows hold it. Eight pixels a step in AVX2 lanes: both lines
// stepped eight pixels at once (SpanLine::leap), clamped or wrapped,
// turned into offsets, then loaded. False, with nothing written, where AVX2 is missing
// or switched off, or where the lines cannot be leapt; the caller then picks
// pixel by pixel (the same pixels).
bool nearestLanes(std::uint32_t* out, const StridedImage& image, const SpanLine& x, const SpanLine& y,
                  unsigned len) noexcept;

// Tests turn the lanes off to hold them against the per-pixel picks.
void allowNearestLanes(bool on) noexcept;

}  // namespace wyr
