#pragma once

#include <agg_trans_affine.h>

namespace wyr {

// One of TX_IDENTITY, TX_TRANSLATE, TX_RIGID, TX_RIGID_TRANSLATE, TX_GENERAL.
// Exact comparisons; a NaN entry makes the matrix general.
unsigned classifyTransform(const double m[6]) noexcept;
unsigned classifyTransform(const agg::trans_affine& m) noexcept;

}  // namespace wyr
