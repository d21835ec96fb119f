/*
 * Samples and normalises the weights, then multiplies them out into a table for narrow kernels;
 * row() fills rows through fillRow for the rest.
 */
#include "wyr/imageops/GaussianKernel.h"

#include <cmath>
#include <new>

#include "wyr/imageops/BlurPlan.h"

namespace wyr {

void GaussianKernel::fillRow(std::uint32_t* row, float w) noexcept {
    // v * w is exact in double (8 + 24 bits), so the rounding is exact too.
    for (int v = 0; v < 256; ++v) row[v] = std::uint32_t(std::floor(double(v) * double(w) + 0.5));
}

bool GaussianKernel::build(std::int64_t radius, double sigma) noexcept {
    const std::int64_t n = 2 * radius + 1;
    weights_.reset(new (std::nothrow) float[std::size_t(n)]);
    if (!weights_) return false;
    float sum = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        // n is odd, so n / 2 equals radius: radius 1 gives offsets -1, 0, 1.
        weights_[j] = float(sampledGaussian(double(j - n / 2), sigma));
        sum += weights_[j];
    }
    const float scale = 1.0f / sum;
    for (std::int64_t j = 0; j < n; ++j) weights_[j] = weights_[j] * 65536.0f * scale;
    taps_ = n;
    // row() prefers a table to the weights, so one left from an earlier build would serve stale
    // rows to a wider kernel.
    table_.reset();
    if (n <= kTabulatedTaps) {
        table_.reset(new (std::nothrow) std::uint32_t[std::size_t(n) * 256]);
        if (!table_) return false;
        for (std::int64_t j = 0; j < n; ++j) fillRow(table_.get() + 256 * j, weights_[j]);
    }
    return true;
}

}  // namespace wyr
