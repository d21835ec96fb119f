#pragma once

// AGG's floating-point blend functions, the reference the library's integer
// rules are checked against, named with the rule they stand for.
#include <agg_pixfmt_rgba.h>

#include "wyr/compositing/CompOpTable.h"

namespace wyrtest {

template <template <class, class> class Op>
constexpr wyr::BlendFunction agg8 = &Op<agg::rgba8, agg::order_bgra>::blend_pix;

struct Rule {
    wyr::CompOp op;
    const char* name;
    wyr::BlendFunction agg;
};

}  // namespace wyrtest
