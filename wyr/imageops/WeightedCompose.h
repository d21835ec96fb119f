#pragma once

#include <cstdint>

#include "wyr/imageops/Region.h"

namespace wyr {

// The arithmetic combination k1*S*D + k2*S + k3*D + k4 on premultiplied
// bytes, every channel alpha included, products through mulTable.
class WeightedCompose {
public:
    // From the four float weights: NaN counts as 0, k1..k3 are limited to
    // [0, 1] (they select table rows); each becomes (int)(k * 255 + 0.5),
    // and K4 is limited to [-765, 765] (beyond that every result is already
    // 0 or 255).
    explicit WeightedCompose(const float k[4]) noexcept;

    // The overlap (min width x min height) of the two regions into dst.
    void apply(const Region& src, const Region& dst) const noexcept;

    // The kernels apply chooses between: the same vector code, applyAvx2 in
    // the three-operand encoding where hasAvx2() (elsewhere it is applySse2's
    // code). The same bytes; exposed for the tests.
    void applySse2(const Region& src, const Region& dst) const noexcept;
    void applyAvx2(const Region& src, const Region& dst) const noexcept;
    static bool hasAvx2() noexcept;

    std::uint32_t pixel(std::uint32_t s, std::uint32_t d) const noexcept;
    int weight(int i) const noexcept { return k_[i]; }

private:
    int k_[4];
};

}  // namespace wyr
