#include "wyr/geometry/Stroke.h"

#include <new>

namespace wyr {

Stroke::Stroke(float width, int cap, int join, float miterLimit, const float* values, unsigned n,
               float dashPhase) noexcept
    : width(width), miterLimit(miterLimit), cap(cap), join(join) {
    if (n == 0 || !values) return;
    // Only the first kMaxDashValues values of the alternating pattern are
    // ever drawn: a longer Java array is not copied beyond them.
    const std::uint64_t alternating = (n % 2 == 0) ? std::uint64_t(n) : 2 * std::uint64_t(n);
    const unsigned total = alternating < kMaxDashValues ? unsigned(alternating) : kMaxDashValues;
    dashes_.reset(new (std::nothrow) float[total]);
    if (!dashes_) {
        valid_ = false;
        return;
    }
    for (unsigned i = 0; i < total; ++i) dashes_[i] = values[i % n];
    dashCount_ = total / 2;
    dashPhase_ = dashPhase;
}

bool Stroke::dashPair(unsigned index, double& dash, double& gap) const noexcept {
    if (index >= dashCount_) return false;
    dash = dashes_[2 * index];
    gap = dashes_[2 * index + 1];
    return true;
}

}  // namespace wyr
