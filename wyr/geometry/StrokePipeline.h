#pragma once

#include <agg_trans_affine.h>

#include "wyr/core/Graphics.h"

namespace wyr {

// Strokes a path given in device pixels (stroke-control offset included,
// curves flattened).
template <class P>
void strokeInDeviceSpace(Graphics&, P&) {}

// Strokes a path given in user units, then maps the outline through matrix.
template <class P>
void strokeInUserSpace(Graphics&, P&, const agg::trans_affine&) {}

}  // namespace wyr
