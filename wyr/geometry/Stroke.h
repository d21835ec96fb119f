#pragma once

#include <cstdint>
#include <memory>

#include "wyr/core/StateObject.h"

namespace wyr {

// AGG line_cap_e and line_join_e codes.
constexpr int CAP_BUTT = 0;
constexpr int CAP_SQUARE = 1;
constexpr int CAP_ROUND = 2;
constexpr int JOIN_MITER = 0;
constexpr int JOIN_ROUND = 2;
constexpr int JOIN_BEVEL = 3;

// The pen. Values are stored as given; the stroke pipelines decide what to do
// with ones they can not draw.
class Stroke final : public StateObject {
public:
    // The dash values a pen keeps: the 16 (dash, gap) pairs AGG's dash
    // generator can hold.
    static constexpr unsigned kMaxDashValues = 32;

    // values/n: the Java dash array (n = 0 for a solid line). An odd count is
    // repeated once so that dashes and gaps alternate; of the result the
    // first kMaxDashValues values are kept. If the dash array can not be
    // allocated the stroke is solid (valid() tells).
    Stroke(float width, int cap, int join, float miterLimit, const float* values, unsigned n,
           float dashPhase) noexcept;
    virtual int kind() const noexcept { return 0; }

    bool dashPair(unsigned index, double& dash, double& gap) const noexcept;
    // False when dashes were asked for but could not be allocated.
    bool valid() const noexcept { return valid_; }

    const float width;
    const float miterLimit;
    float dashPhase() const noexcept { return dashPhase_; }
    unsigned dashCount() const noexcept { return dashCount_; }
    const float* dashes() const noexcept { return dashes_.get(); }
    const int cap;
    const int join;

private:
    float dashPhase_ = 0;
    unsigned dashCount_ = 0;
    std::unique_ptr<float[]> dashes_;
    bool valid_ = true;
};

}  // namespace wyr
