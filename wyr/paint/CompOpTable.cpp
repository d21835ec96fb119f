#include "wyr/paint/CompOpTable.h"

#include <type_traits>

#include <agg_pixfmt_rgba.h>

namespace wyr {

namespace {

// AGG's blend functions for 8-bit channels in the B, G, R, A byte order.
template <template <class, class> class Op>
constexpr BlendFunction agg8 = &Op<agg::rgba8, agg::order_bgra>::blend_pix;

static_assert(std::is_same_v<BlendFunction, agg::comp_op_table_rgba<agg::rgba8, agg::order_bgra>::comp_op_func_type>,
              "the blend function type must match AGG's");

}  // namespace

const BlendFunction compOpTable[COMP_OP_COUNT] = {
    agg8<agg::comp_op_rgba_clear>,        // COMP_OP_CLEAR
    agg8<agg::comp_op_rgba_src>,          // COMP_OP_SRC
    agg8<agg::comp_op_rgba_dst>,          // COMP_OP_DST
    agg8<agg::comp_op_rgba_src_over>,     // COMP_OP_SRC_OVER (the pixel format blends it itself)
    agg8<agg::comp_op_rgba_dst_over>,     // COMP_OP_DST_OVER
    agg8<agg::comp_op_rgba_src_in>,       // COMP_OP_SRC_IN
    agg8<agg::comp_op_rgba_dst_in>,       // COMP_OP_DST_IN
    agg8<agg::comp_op_rgba_src_out>,      // COMP_OP_SRC_OUT
    agg8<agg::comp_op_rgba_dst_out>,      // COMP_OP_DST_OUT
    blendSrcAtop,                         // COMP_OP_SRC_ATOP
    agg8<agg::comp_op_rgba_dst_atop>,     // COMP_OP_DST_ATOP
    agg8<agg::comp_op_rgba_xor>,          // COMP_OP_XOR
    agg8<agg::comp_op_rgba_plus>,         // COMP_OP_PLUS
    agg8<agg::comp_op_rgba_minus>,        // COMP_OP_MINUS
    agg8<agg::comp_op_rgba_multiply>,     // COMP_OP_MULTIPLY
    agg8<agg::comp_op_rgba_screen>,       // COMP_OP_SCREEN
    agg8<agg::comp_op_rgba_overlay>,      // COMP_OP_OVERLAY
    blendDarken,                          // COMP_OP_DARKEN
    agg8<agg::comp_op_rgba_lighten>,      // COMP_OP_LIGHTEN
    agg8<agg::comp_op_rgba_color_dodge>,  // COMP_OP_COLOR_DODGE
    agg8<agg::comp_op_rgba_color_burn>,   // COMP_OP_COLOR_BURN
    agg8<agg::comp_op_rgba_hard_light>,   // COMP_OP_HARD_LIGHT
    agg8<agg::comp_op_rgba_soft_light>,   // COMP_OP_SOFT_LIGHT
    blendDifference,                      // COMP_OP_DIFFERENCE
    agg8<agg::comp_op_rgba_exclusion>,    // COMP_OP_EXCLUSION
    blendContrast,                        // COMP_OP_CONTRAST
};

}  // namespace wyr
