#pragma once

#include "wyr/paint/BlendFunction.h"
#include "wyr/paint/CompOp.h"

namespace wyr {

// The blend function of every CompOp, indexed by CompOp. AGG's own table can
// not be used: it leaves out minus and contrast, so its positions from 13 on
// are not AGG's operation numbers.
extern const BlendFunction compOpTable[COMP_OP_COUNT];

}  // namespace wyr
