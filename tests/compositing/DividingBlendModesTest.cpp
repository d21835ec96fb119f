// Colour dodge, colour burn and soft light in integers (with a float for the
// quotient or the square root) stay within one level of AGG's
// floating-point rules, over a dense table of source, target and coverage:
// every target alpha, target colours across it (and above it), source
// colours across their alpha (and above it), many source alphas and
// coverages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <agg_pixfmt_rgba.h>

#include "compositing/AggRules.h"
#include "wyr/compositing/CompOpTable.h"

namespace wyrtest {
namespace {

using namespace wyr;


const Rule kRules[] = {
    {COMP_OP_COLOR_DODGE, "color_dodge", agg8<agg::comp_op_rgba_color_dodge>},
    {COMP_OP_COLOR_BURN, "color_burn", agg8<agg::comp_op_rgba_color_burn>},
    {COMP_OP_SOFT_LIGHT, "soft_light", agg8<agg::comp_op_rgba_soft_light>},
};

// Values of a colour byte under an alpha byte: 0, 1, steps across, the
// middles where the rules branch, the alpha itself, and above it.
std::vector<unsigned> colours(unsigned alpha) {
    std::vector<unsigned> v;
    for (unsigned j = 0; j <= 12; ++j) v.push_back(alpha * j / 12);
    v.push_back(alpha / 2 + 1);
    v.push_back(alpha / 4 + 1);
    v.push_back(alpha > 0 ? alpha - 1 : 0);
    v.push_back(1 < alpha ? 1 : 0);
    if (alpha < 255) {
        v.push_back(alpha + 1);
        v.push_back(255);
    }
    return v;
}

// Runs every (cover, source alpha, target alpha, source colour, target
// colour) of the table through one rule, three channels per pixel, and
// returns the largest difference from AGG in any byte.
int largestDifference(const Rule& rule, bool validOnly, long* compared, long* offByOne) {
    const unsigned covers[] = {255, 254, 200, 128, 127, 64, 37, 2, 1, 0};
    int worst = 0;
    for (unsigned cover : covers) {
        const unsigned step = cover == 255 ? 7 : 17;
        for (unsigned sa = 0; sa < 256; sa += (sa < 3 || sa >= 250 ? 1 : step)) {
            const std::vector<unsigned> sc = colours(sa);
            for (unsigned da = 0; da < 256; da += (cover == 255 ? 1 : 7)) {
                const std::vector<unsigned> dc = colours(da);
                for (std::size_t i = 0; i < sc.size(); ++i) {
                    if (validOnly && sc[i] > sa) continue;
                    for (std::size_t j = 0; j < dc.size(); j += 3) {
                        // Three channels: this target colour and its two
                        // neighbours in the table, against three source colours.
                        std::uint8_t d[4] = {std::uint8_t(dc[j]), std::uint8_t(dc[(j + 1) % dc.size()]),
                                             std::uint8_t(dc[(j + 2) % dc.size()]), std::uint8_t(da)};
                        if (validOnly)
                            for (int k = 0; k < 3; ++k)
                                if (d[k] > da) d[k] = std::uint8_t(da);
                        const std::uint8_t b = std::uint8_t(sc[i]), g = std::uint8_t(sc[(i + 7) % sc.size()]),
                                           r = std::uint8_t(sc[(i + 13) % sc.size()]);
                        if (validOnly && (g > sa || r > sa)) continue;
                        std::uint8_t ours[4], theirs[4];
                        for (int k = 0; k < 4; ++k) ours[k] = theirs[k] = d[k];
                        compOpTable[rule.op](ours, r, g, b, std::uint8_t(sa), std::uint8_t(cover));
                        rule.agg(theirs, r, g, b, std::uint8_t(sa), std::uint8_t(cover));
                        ++*compared;
                        for (int k = 0; k < 4; ++k) {
                            const int diff = std::abs(int(ours[k]) - int(theirs[k]));
                            if (diff == 1) ++*offByOne;
                            if (diff > worst) {
                                worst = diff;
                                if (diff > 1)
                                    ADD_FAILURE() << rule.name << " cover " << cover << " S(" << int(r) << ","
                                                  << int(g) << "," << int(b) << "," << sa << ") D(" << int(d[2])
                                                  << "," << int(d[1]) << "," << int(d[0]) << "," << da << ") byte "
                                                  << k << ": " << int(ours[k]) << " vs AGG's " << int(theirs[k]);
                            }
                        }
                    }
                }
            }
        }
    }
    return worst;
}

TEST(DividingBlendModes, WithinOneLevelOfAggsFloatingPointRules) {
    for (const Rule& rule : kRules) {
        for (int validOnly = 1; validOnly >= 0; --validOnly) {
            long compared = 0, offByOne = 0;
            const int worst = largestDifference(rule, validOnly != 0, &compared, &offByOne);
            EXPECT_LE(worst, 1) << rule.name << (validOnly ? ", valid colours" : ", any colours");
            EXPECT_GT(compared, 50000) << rule.name;
            const std::string what = std::string(rule.name) + (validOnly ? "_valid" : "_any");
            RecordProperty(what + "_largest_difference", worst);
            RecordProperty(what + "_pixels", int(compared));
            RecordProperty(what + "_bytes_one_level_off", int(offByOne));
        }
    }
}

}  // namespace
}  // namespace wyrtest
