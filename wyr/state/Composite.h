#pragma once

#include "wyr/core/StateObject.h"

namespace wyr {

// A compositing operation (a CompOp, 0..25) and an extra alpha in [0, 1].
class Composite final : public StateObject {
public:
    Composite(int op, float extraAlpha) noexcept
        : op(op), extraAlpha_(extraAlpha < 0.0f ? 0.0f : (extraAlpha > 1.0f ? 1.0f : extraAlpha)) {}
    virtual int kind() const noexcept { return 0; }
    // May be NaN: a NaN passes the clamp unchanged and readers decide.
    virtual float extraAlpha() const noexcept { return extraAlpha_; }

    const int op;

private:
    const float extraAlpha_;
};

}  // namespace wyr
