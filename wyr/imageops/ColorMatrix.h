#pragma once

#include <cstdint>

#include "wyr/imageops/Region.h"

namespace wyr {

// A 4 x 5 colour matrix (rows R', G', B', A'; columns R, G, B, A, offset in
// channel units) in 16.16 fixed point.
class ColorMatrix {
public:
    // From 20 floats, row-major. Entries below 0.0002 in magnitude count as 0,
    // NaN as 0; the others are scaled by 65536, rounded half away from zero
    // and clamped to 32 bits.
    explicit ColorMatrix(const float m[20]) noexcept;

    // Rewrites every pixel of the region; with premultiplied, translucent
    // pixels are un-premultiplied first and the results stay straight.
    void apply(const Region& r, bool premultiplied) const noexcept;
    // The two kernels apply chooses between, the second only where the
    // processor has AVX2; both give the same bytes.
    void applySse2(const Region& r, bool premultiplied) const noexcept;
    void applyAvx2(const Region& r, bool premultiplied) const noexcept;
    static bool hasAvx2() noexcept;

    // One pixel (already un-premultiplied where asked), in 64-bit sums.
    std::uint32_t pixel(std::uint32_t v) const noexcept;

    std::int32_t coefficient(int k) const noexcept { return f_[k]; }
    bool constantColour() const noexcept { return constantColour_; }
    // The pixel a fully transparent pixel becomes: the offsets rounded.
    std::uint32_t transparentPixel() const noexcept { return transparent_; }
    // Whether 32-bit sums never overflow, so four pixels go at a time.
    bool fitsNarrowSums() const noexcept { return narrow_; }

private:
    template <bool Unpremultiply>
    void applyRow(std::uint32_t* p, int n) const noexcept;
    void applyRows(const Region& r, bool premultiplied) const noexcept;

    std::int32_t f_[20];
    std::uint32_t transparent_ = 0;
    bool constantColour_ = false;
    bool narrow_ = false;
};

}  // namespace wyr
