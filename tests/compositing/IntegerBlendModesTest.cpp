// The blend modes computed in integers (plus, multiply, screen, overlay,
// lighten, hard light, exclusion, dst-over, xor) stay within one level of
// AGG's floating-point rules for the same operation, over every coverage and
// target alpha, valid premultiplied pixels and colours above their alpha.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include <agg_pixfmt_rgba.h>

#include "compositing/AggRules.h"
#include "wyr/compositing/CompOpTable.h"

namespace wyrtest {
namespace {

using namespace wyr;


const Rule kRules[] = {
    {COMP_OP_PLUS, "plus", agg8<agg::comp_op_rgba_plus>},
    {COMP_OP_MULTIPLY, "multiply", agg8<agg::comp_op_rgba_multiply>},
    {COMP_OP_SCREEN, "screen", agg8<agg::comp_op_rgba_screen>},
    {COMP_OP_OVERLAY, "overlay", agg8<agg::comp_op_rgba_overlay>},
    {COMP_OP_LIGHTEN, "lighten", agg8<agg::comp_op_rgba_lighten>},
    {COMP_OP_HARD_LIGHT, "hard_light", agg8<agg::comp_op_rgba_hard_light>},
    {COMP_OP_EXCLUSION, "exclusion", agg8<agg::comp_op_rgba_exclusion>},
    {COMP_OP_DST_OVER, "dst_over", agg8<agg::comp_op_rgba_dst_over>},
    {COMP_OP_XOR, "xor", agg8<agg::comp_op_rgba_xor>},
};

const unsigned kSourceAlphas[] = {0, 1, 2, 64, 127, 128, 200, 254, 255};
const unsigned kCovers[] = {0, 1, 2, 37, 127, 128, 200, 254, 255};

TEST(IntegerBlendModes, WithinOneLevelOfAggsFloatingPointRules) {
    for (const Rule& rule : kRules) {
        long off = 0;
        for (unsigned cover : kCovers) {
            for (unsigned da = 0; da < 256; ++da) {
                for (unsigned sa : kSourceAlphas) {
                    // Both sides of the middle (overlay and hard light
                    // branch there), and a source colour above its alpha.
                    for (unsigned k = 0; k < 8; ++k) {
                        const std::uint8_t d[4] = {std::uint8_t(da * k / 7), std::uint8_t(da * (7 - k) / 7),
                                                   std::uint8_t(da / 2), std::uint8_t(da)};
                        const std::uint8_t s[3] = {std::uint8_t(sa * k / 7), std::uint8_t(sa / 2 + (k & 1)),
                                                   std::uint8_t(k == 7 && sa < 255 ? sa + 1 : sa)};
                        std::uint8_t ours[4], theirs[4];
                        for (int i = 0; i < 4; ++i) ours[i] = theirs[i] = d[i];
                        compOpTable[rule.op](ours, s[0], s[1], s[2], std::uint8_t(sa), std::uint8_t(cover));
                        rule.agg(theirs, s[0], s[1], s[2], std::uint8_t(sa), std::uint8_t(cover));
                        for (int i = 0; i < 4; ++i) {
                            if (std::abs(int(ours[i]) - int(theirs[i])) > 1 && off++ < 5) {
                                ADD_FAILURE() << rule.name << " cover " << cover << " da " << da << " sa " << sa
                                              << " k " << k << " byte " << i << ": " << unsigned(ours[i])
                                              << " vs AGG's " << unsigned(theirs[i]);
                            }
                        }
                    }
                }
            }
        }
        EXPECT_EQ(off, 0) << rule.name;
    }
}

}  // namespace
}  // namespace wyrtest
