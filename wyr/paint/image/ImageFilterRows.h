#pragma once

#include <cstdint>
#include <memory>

#include <agg_image_filters.h>

namespace wyr {

// One pixel of a kernel filter read straight from the image rows, whole
// pixels in vector lanes: per row the taps' x weights times the four bytes
// summed in 32 bits, the row sums times the row's y weight in 64 bits, then
// rounded once from 28 fraction bits, clamped, colour limited to alpha. The
// same integers as ImageFilterSpanGenerator's scalar loop, so the same bytes.
class ImageFilterRows {
public:
    // Whether the processor runs the vector form (AVX2).
    static bool available() noexcept;

    // The filter's x weights for every subpixel phase, each repeated over a
    // pixel's four lanes. ok() is false when the memory could not be had.
    explicit ImageFilterRows(const agg::image_filter_lut& filter) noexcept;
    bool ok() const noexcept { return weights_ != nullptr; }
    unsigned diameter() const noexcept { return diameter_; }

    // rows[j] points at the first tap of row j (diameter pixels each);
    // xf, yf: the subpixel phases. Returns the pixel as bytes B, G, R, A.
    std::uint32_t pixel(const std::uint8_t* const* rows, int xf, int yf) const noexcept;

private:
    const agg::int16* filter_;
    unsigned diameter_;
    std::unique_ptr<std::int32_t[]> weights_;
};

}  // namespace wyr
