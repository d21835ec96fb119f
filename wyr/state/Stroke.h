#pragma once

#include <cstdint>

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
    // first kMaxDashValues values are kept, inside the pen itself, so a pen
    // is one allocation (or none, see replacePen).
    Stroke(float width, int cap, int join, float miterLimit, const float* values, unsigned n,
           float dashPhase) noexcept;
    virtual int kind() const noexcept { return 0; }

    bool dashPair(unsigned index, double& dash, double& gap) const noexcept;

    const float width;
    const float miterLimit;
    float dashPhase() const noexcept { return dashPhase_; }
    unsigned dashCount() const noexcept { return dashCount_; }
    // Null for a solid pen.
    const float* dashes() const noexcept { return dashCount_ ? dashes_ : nullptr; }
    const int cap;
    const int join;

private:
    float dashPhase_ = 0;
    unsigned dashCount_ = 0;
    float dashes_[kMaxDashValues] = {};
};

// Puts a new pen into a state's stroke slot. A pen held by this slot alone
// (no clone of the state shares it, no weak reference watches it) is rebuilt
// in place, so a toolkit that sets a pen per shape allocates nothing per
// call; otherwise a new pen is installed, and if it can not be allocated the
// slot keeps the pen it has.
void replacePen(Stroke*& slot, float width, int cap, int join, float miterLimit, const float* values, unsigned n,
                float dashPhase) noexcept;

}  // namespace wyr
