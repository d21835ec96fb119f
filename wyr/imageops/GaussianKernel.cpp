#include "wyr/imageops/GaussianKernel.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "wyr/imageops/BlurPlan.h"

namespace wyr {

void GaussianKernel::fillRow(std::uint32_t* row, float w) noexcept {
    // v * w is exact in double (8 + 24 bits), so the rounding is exact too.
    for (int v = 0; v < 256; ++v) row[v] = std::uint32_t(std::floor(double(v) * double(w) + 0.5));
}

bool GaussianKernel::buildFactors() noexcept {
    factors_.reset(new (std::nothrow) Factor[std::size_t(taps_)]);
    if (!factors_) return false;
    // w = m * 2^-s with m odd (or 0): v * m < 2^32 for every byte v.
    std::unique_ptr<int[]> shifts(new (std::nothrow) int[std::size_t(taps_)]);
    if (!shifts) return false;
    int widest = 0;
    for (std::int64_t j = 0; j < taps_; ++j) {
        const float w = weights_[j];
        Factor& f = factors_[j];
        shifts[j] = 0;
        // Every entry of a weight below 1/510 is 0. Normalised weights stay
        // below 2^16; the bound only keeps the shifts below in range.
        if (!(255.0 * double(w) >= 0.5) || !(w < 4194304.0f)) continue;
        int e = 0;
        const float mantissa = std::frexp(w, &e);  // w = mantissa * 2^e, mantissa in [0.5, 1)
        std::uint32_t m = std::uint32_t(std::ldexp(mantissa, 24));
        int s = 24 - e;  // w = m * 2^-s; s >= 8 since w < 2^16
        // Fewer bits where the mantissa allows, down to s = 2 (the halved
        // form below needs s >= 2).
        while (s > 2 && (m & 1) == 0) {
            m >>= 1;
            --s;
        }
        f.m = m;
        shifts[j] = s;
        widest = std::max(widest, s);
    }
    // (v * m + 2^(s-1)) >> s stays within 32 bits up to s = 24; beyond,
    // halve the product first: ((v * m >> 1) + 2^(s-2)) >> (s - 1) is the
    // same floor for s >= 2, and every tap then takes the same form.
    pre_ = widest > 24 ? 1 : 0;
    for (std::int64_t j = 0; j < taps_; ++j) {
        Factor& f = factors_[j];
        const int s = shifts[j] - int(pre_);
        if (f.m == 0) continue;
        f.add = std::uint32_t(1) << (s - 1);
        f.shift = std::uint32_t(s);
    }
    return true;
}

bool GaussianKernel::build(std::int64_t radius, double sigma) noexcept {
    const std::int64_t n = 2 * radius + 1;
    weights_.reset(new (std::nothrow) float[std::size_t(n)]);
    if (!weights_) return false;
    float sum = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        weights_[j] = float(sampledGaussian(double(j - n / 2), sigma));
        sum += weights_[j];
    }
    const float scale = 1.0f / sum;
    for (std::int64_t j = 0; j < n; ++j) weights_[j] = weights_[j] * 65536.0f * scale;
    taps_ = n;
    if (!buildFactors()) return false;
    table_.reset();
    if (n <= kTabulatedTaps) {
        table_.reset(new (std::nothrow) std::uint32_t[std::size_t(n) * 256]);
        if (!table_) return false;
        for (std::int64_t j = 0; j < n; ++j) fillRow(table_.get() + 256 * j, weights_[j]);
    }
    return true;
}

}  // namespace wyr
