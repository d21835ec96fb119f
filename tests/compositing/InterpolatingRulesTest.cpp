// The Porter-Duff rules that blend their result with the target by the
// coverage (clear, src, src-in, dst-in, src-out, dst-out, dst-atop) are
// integer sums: their bytes equal AGG's floating-point rules' over every
// coverage and target alpha, for valid premultiplied pixels and for colours
// that exceed their alpha (where AGG's bytes wrap around).
#include <gtest/gtest.h>

#include <cstdint>

#include <agg_pixfmt_rgba.h>

#include "compositing/AggRules.h"
#include "wyr/compositing/CompOpTable.h"

namespace wyrtest {
namespace {

using namespace wyr;


const Rule kRules[] = {
    {COMP_OP_CLEAR, "clear", agg8<agg::comp_op_rgba_clear>},
    {COMP_OP_SRC, "src", agg8<agg::comp_op_rgba_src>},
    {COMP_OP_SRC_IN, "src_in", agg8<agg::comp_op_rgba_src_in>},
    {COMP_OP_DST_IN, "dst_in", agg8<agg::comp_op_rgba_dst_in>},
    {COMP_OP_SRC_OUT, "src_out", agg8<agg::comp_op_rgba_src_out>},
    {COMP_OP_DST_OUT, "dst_out", agg8<agg::comp_op_rgba_dst_out>},
    {COMP_OP_DST_ATOP, "dst_atop", agg8<agg::comp_op_rgba_dst_atop>},
};

// Source alphas and colours: the ends, near them, and a spread between.
const unsigned kSourceAlphas[] = {0, 1, 2, 64, 127, 128, 200, 254, 255};

TEST(InterpolatingRules, BytesEqualAggsFloatingPointRules) {
    for (const Rule& rule : kRules) {
        long mismatches = 0;
        for (unsigned cover = 0; cover < 256; ++cover) {
            for (unsigned da = 0; da < 256; ++da) {
                for (unsigned sa : kSourceAlphas) {
                    // Target colours at and below the alpha, source colours
                    // at, below and (last one) above theirs.
                    const std::uint8_t d[4] = {std::uint8_t(da), std::uint8_t(da / 3), std::uint8_t(da * 7 / 8), std::uint8_t(da)};
                    const std::uint8_t s[3] = {std::uint8_t(sa), std::uint8_t(sa / 2), std::uint8_t(sa == 255 ? 255 : sa + 1)};
                    std::uint8_t ours[4], theirs[4];
                    for (int i = 0; i < 4; ++i) ours[i] = theirs[i] = d[i];
                    compOpTable[rule.op](ours, s[0], s[1], s[2], std::uint8_t(sa), std::uint8_t(cover));
                    rule.agg(theirs, s[0], s[1], s[2], std::uint8_t(sa), std::uint8_t(cover));
                    for (int i = 0; i < 4; ++i) {
                        if (ours[i] != theirs[i] && mismatches++ < 5) {
                            ADD_FAILURE() << rule.name << " cover " << cover << " da " << da << " sa " << sa
                                          << " byte " << i << ": " << unsigned(ours[i]) << " vs AGG's "
                                          << unsigned(theirs[i]);
                        }
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << rule.name;
    }
}

// A colour byte above its alpha in the target (not a valid premultiplied
// pixel) gives the same bytes as AGG's, whatever they are.
TEST(InterpolatingRules, InvalidTargetsGiveAggsBytes) {
    const std::uint8_t targets[][4] = {{255, 255, 255, 0}, {200, 10, 255, 100}, {255, 0, 128, 1}};
    for (const Rule& rule : kRules) {
        for (const auto& t : targets) {
            for (unsigned cover : {0u, 1u, 100u, 254u, 255u}) {
                std::uint8_t ours[4], theirs[4];
                for (int i = 0; i < 4; ++i) ours[i] = theirs[i] = t[i];
                compOpTable[rule.op](ours, 250, 3, 99, 120, std::uint8_t(cover));
                rule.agg(theirs, 250, 3, 99, 120, std::uint8_t(cover));
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(ours[i], theirs[i]) << rule.name << " cover " << cover << " byte " << i;
            }
        }
    }
}

}  // namespace
}  // namespace wyrtest
