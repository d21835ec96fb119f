#pragma once

#include <cstdint>
#include <memory>

namespace wyr {

// The sampled Gaussian kernel of n = 2r + 1 taps in 16.16 fixed point: per tap
// j a row of 256 entries, entry v = floor(v * w_j + 0.5), the contribution of
// a channel value v, where the float weights w_j sum to about 65536.
class GaussianKernel {
public:
    // Kernels up to this many taps keep every row (256 KB); wider ones (only
    // exact blurs of large deviations) keep the weights and fill a row when
    // it is asked for, with the same values.
    static constexpr std::int64_t kTabulatedTaps = 256;

    // False when the memory can not be had.
    bool build(std::int64_t radius, double sigma) noexcept;

    std::int64_t taps() const noexcept { return taps_; }
    // Whether every row is kept (row() then ignores its spare).
    bool tabulated() const noexcept { return table_ != nullptr; }
    float weight(std::int64_t j) const noexcept { return weights_[j]; }

    // Tap j in integers: entry(v) = (((v * m) >> pre) + add) >> shift, the
    // same value as the table's floor(v * w_j + 0.5) for every v (a float
    // weight is its 24-bit mantissa times a power of two). pre is 0, or 1
    // for every tap of a kernel whose small weights need shifts beyond 24 so
    // that no sum leaves 32 bits.
    struct Factor {
        std::uint32_t m = 0, add = 0, shift = 0;
    };
    const Factor* factors() const noexcept { return factors_.get(); }
    unsigned pre() const noexcept { return pre_; }
    std::uint32_t entry(std::int64_t j, unsigned v) const noexcept {
        const Factor& f = factors_[j];
        return (((v * f.m) >> pre_) + f.add) >> f.shift;
    }

    // Row j of the table; `spare` (256 entries) is used when rows are not kept.
    const std::uint32_t* row(std::int64_t j, std::uint32_t* spare) const noexcept {
        if (table_) return table_.get() + 256 * j;
        fillRow(spare, weights_[j]);
        return spare;
    }

private:
    static void fillRow(std::uint32_t* row, float w) noexcept;
    bool buildFactors() noexcept;

    std::int64_t taps_ = 0;
    std::unique_ptr<float[]> weights_;
    std::unique_ptr<Factor[]> factors_;
    unsigned pre_ = 0;
    std::unique_ptr<std::uint32_t[]> table_;
};

}  // namespace wyr
