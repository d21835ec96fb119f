#pragma once

#include <cstddef>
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
    // Whether the vector form (AVX2) runs: the processor has it and it is
    // allowed (on by default; tests turn it off to hold the scalar form to
    // the per-tap loop too).
    static bool available() noexcept;
    static void allowAvx2(bool on) noexcept;

    // The filter's weights for every subpixel phase, the x ones repeated
    // over a pixel's four lanes: AGG's general kernel, or (twoByTwo) the
    // 2 x 2 form, which takes the two middle taps of the same table. ok()
    // is false when the memory could not be had.
    ImageFilterRows(const agg::image_filter_lut& filter, bool twoByTwo) noexcept;
    bool ok() const noexcept { return weights_ != nullptr; }
    unsigned diameter() const noexcept { return diameter_; }

    // rows[j] + offset points at the first tap of row j (diameter pixels
    // each); xf, yf: the subpixel phases; vector: the vector form (where
    // available() said so), else the scalar one. Returns the pixel as bytes
    // B, G, R, A.
    std::uint32_t pixel(const std::uint8_t* const* rows, std::ptrdiff_t offset, int xf, int yf,
                        bool vector) const noexcept;

private:
    unsigned diameter_;
    // The vector form for this diameter, or null without AVX2.
    std::uint32_t (*vector_)(const std::uint8_t* const*, std::ptrdiff_t, const std::int32_t*, const std::int32_t*,
                             unsigned) noexcept;
    std::unique_ptr<std::int32_t[]> weights_;  // x: [phase][tap][lane]
    std::unique_ptr<std::int32_t[]> rowWeights_;  // y: [phase][tap]
};

}  // namespace wyr
