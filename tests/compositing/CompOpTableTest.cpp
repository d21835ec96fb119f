// Every blend function of compOpTable against the equation of its operation.
// AGG's functions compute in floating point (within 1 of the equation); this
// library's own src-atop, darken, difference and contrast are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/MulOracle.h"
#include "wyr/compositing/CompOpTable.h"

namespace wyrtest {
namespace {

using namespace wyr;

// Premultiplied colours, channels in r, g, b order.
struct Px {
    int r, g, b, a;
};

// The byte layout the pixel format hands to the blend functions.
struct Bytes {
    // The order is blue, green, red, alpha, so v[0] is blue and v[3] alpha. The constructor and
    // px() must mirror each other: swapping red and blue in just one of them would make every
    // comparison look at the wrong channels. The casts do not check range, so a Px passed here has
    // to hold 0 to 255.
    std::uint8_t v[4];
    explicit Bytes(Px p) : v{std::uint8_t(p.b), std::uint8_t(p.g), std::uint8_t(p.r), std::uint8_t(p.a)} {}
    Px px() const { return Px{v[2], v[1], v[0], v[3]}; }
};

// No channel exceeds its alpha, which the equations rely on. The set includes a clear source, an
// opaque one, and colours equal to their alpha such as red in (64, 32, 16, 64), which reach the
// sca == sa case of color-dodge.
const Px kSources[] = {{140, 70, 30, 180}, {10, 250, 128, 255}, {0, 0, 0, 0}, {64, 32, 16, 64}, {255, 255, 255, 255}};
// The clear target exercises the da == 0 branches, which keep color-dodge and color-burn from
// dividing by zero. Here too every channel stays within its alpha.
const Px kTargets[] = {{60, 120, 200, 220}, {0, 0, 0, 0}, {255, 128, 0, 255}, {100, 100, 100, 100}, {3, 90, 9, 91}};
// Full, partial, the smallest non-zero coverage, and none at all.
const int kCovers[] = {255, 128, 1, 0};

// ---- The equations, on channel values in [0, 1] ----------------------------

struct Cf {
    double c[3];  // r, g, b premultiplied
    double a;
};

Cf toCf(Px p) { return Cf{{p.r / 255.0, p.g / 255.0, p.b / 255.0}, p.a / 255.0}; }

// Colour and alpha equations of one operation at full coverage.
using ChannelEq = double (*)(double sca, double sa, double dca, double da);
using AlphaEq = double (*)(double sa, double da);

// The overlap is counted once: two alphas of 0.5 give 0.5 + 0.5 - 0.25 = 0.75.
double unionAlpha(double sa, double da) { return sa + da - sa * da; }

// The alpha equation sees only the two alphas, because the result's alpha never depends on colour.
// Both equations are plain function pointers, so the lambdas in the table must not capture
// anything.
struct Equation {
    CompOp op;
    const char* name;
    ChannelEq colour;
    AlphaEq alpha;
    // Clear, src and the in/out/atop-of-destination operations blend their
    // result with the target by the coverage; the others scale the source.
    bool coverageInterpolates;
    // Limit the result to a valid premultiplied colour, as AGG does for the
    // blend modes.
    bool clipped;
};

// Each entry names its own operation, so the order of the rows is free. Contrast has no row,
// because its test uses fixed integer results instead.
const Equation kEquations[] = {
    {COMP_OP_CLEAR, "clear", [](double, double, double, double) { return 0.0; }, [](double, double) { return 0.0; },
     true, false},
    {COMP_OP_SRC, "src", [](double sca, double, double, double) { return sca; },
     [](double sa, double) { return sa; }, true, false},
    {COMP_OP_DST, "dst", [](double, double, double dca, double) { return dca; },
     [](double, double da) { return da; }, false, false},
    {COMP_OP_SRC_OVER, "src_over", [](double sca, double sa, double dca, double) { return sca + dca * (1 - sa); },
     unionAlpha, false, false},
    {COMP_OP_DST_OVER, "dst_over", [](double sca, double, double dca, double da) { return dca + sca * (1 - da); },
     unionAlpha, false, false},
    {COMP_OP_SRC_IN, "src_in", [](double sca, double, double, double da) { return sca * da; },
     [](double sa, double da) { return sa * da; }, true, false},
    {COMP_OP_DST_IN, "dst_in", [](double, double sa, double dca, double) { return dca * sa; },
     [](double sa, double da) { return sa * da; }, true, false},
    {COMP_OP_SRC_OUT, "src_out", [](double sca, double, double, double da) { return sca * (1 - da); },
     [](double sa, double da) { return sa * (1 - da); }, true, false},
    {COMP_OP_DST_OUT, "dst_out", [](double, double sa, double dca, double) { return dca * (1 - sa); },
     [](double sa, double da) { return da * (1 - sa); }, true, false},
    {COMP_OP_SRC_ATOP, "src_atop",
     [](double sca, double sa, double dca, double da) { return sca * da + dca * (1 - sa); },
     [](double, double da) { return da; }, false, false},
    {COMP_OP_DST_ATOP, "dst_atop",
     [](double sca, double sa, double dca, double da) { return dca * sa + sca * (1 - da); },
     [](double sa, double) { return sa; }, true, false},
    {COMP_OP_XOR, "xor",
     [](double sca, double sa, double dca, double da) { return sca * (1 - da) + dca * (1 - sa); },
     [](double sa, double da) { return sa + da - 2 * sa * da; }, false, false},
    {COMP_OP_PLUS, "plus", [](double sca, double, double dca, double) { return sca + dca; },
     [](double sa, double da) { return std::min(1.0, sa + da); }, false, true},
    {COMP_OP_MINUS, "minus", [](double sca, double, double dca, double) { return std::max(0.0, dca - sca); },
     unionAlpha, false, true},
    {COMP_OP_MULTIPLY, "multiply",
     [](double sca, double sa, double dca, double da) { return sca * dca + sca * (1 - da) + dca * (1 - sa); },
     unionAlpha, false, true},
    {COMP_OP_SCREEN, "screen", [](double sca, double, double dca, double) { return sca + dca - sca * dca; },
     unionAlpha, false, true},
    {COMP_OP_OVERLAY, "overlay",
     [](double sca, double sa, double dca, double da) {
         // What remains where only one of the two layers covers: the source over the clear part of
         // the target, and the target under the clear part of the source.
         const double rest = sca * (1 - da) + dca * (1 - sa);
         // The target picks the branch. With both layers opaque and sca 0.5, dca 0.25 gives 2 *
         // 0.5 * 0.25 = 0.25 and dca 0.75 gives 1 - 2 * 0.25 * 0.5 = 0.75. The two formulas meet
         // at 2 * dca == da.
         return 2 * dca <= da ? 2 * sca * dca + rest : sa * da - 2 * (da - dca) * (sa - sca) + rest;
     },
     unionAlpha, false, true},
    {COMP_OP_DARKEN, "darken",
     [](double sca, double sa, double dca, double da) {
         // Multiplying each colour by the other layer's alpha compares the unpremultiplied colours
         // without a division, so zero alphas need no special case.
         return std::min(sca * da, dca * sa) + sca * (1 - da) + dca * (1 - sa);
     },
     unionAlpha, false, true},
    {COMP_OP_LIGHTEN, "lighten",
     [](double sca, double sa, double dca, double da) {
         return std::max(sca * da, dca * sa) + sca * (1 - da) + dca * (1 - sa);
     },
     unionAlpha, false, true},
    {COMP_OP_COLOR_DODGE, "color_dodge",
     [](double sca, double sa, double dca, double da) {
         // dca / da below needs a non-zero da. Over a clear target only the source remains.
         if (da == 0) return sca;
         const double rest = sca * (1 - da) + dca * (1 - sa);
         // sca < sa also keeps the divisor sa - sca above zero. Opaque layers with sca 0.5 and dca
         // 0.25 give 0.25 / 0.5 = 0.5; min stops brighter targets at full strength.
         if (sca < sa) return sa * da * std::min(1.0, dca / da * sa / (sa - sca)) + rest;
         // A source channel at its full alpha would divide by zero. Any target colour then dodges
         // to full strength, while a black target stays black and keeps only the source outside
         // it.
         return dca > 0 ? sa * da + rest : sca * (1 - da);
     },
     unionAlpha, false, true},
    {COMP_OP_COLOR_BURN, "color_burn",
     [](double sca, double sa, double dca, double da) {
         if (da == 0) return sca;
         // Dividing by sca is allowed only in this branch. Opaque layers with sca 0.5 and dca 0.75
         // give 1 - 0.25 / 0.5 = 0.5.
         if (sca > 0) return sa * da * (1 - std::min(1.0, (1 - dca / da) * sa / sca)) + sca * (1 - da) + dca * (1 - sa);
         // With sca zero the term sca * (1 - da) vanishes, so it is left out. The targets in
         // kTargets never exceed their alpha and take the second result.
         return dca > da ? sa * da + dca * (1 - sa) : dca * (1 - sa);
     },
     unionAlpha, false, true},
    {COMP_OP_HARD_LIGHT, "hard_light",
     [](double sca, double sa, double dca, double da) {
         const double rest = sca * (1 - da) + dca * (1 - sa);
         // Overlay with the roles exchanged: here the source picks the branch. The strict
         // comparison makes no difference, since both formulas give sa * dca at 2 * sca == sa.
         return 2 * sca < sa ? 2 * sca * dca + rest : sa * da - 2 * (da - dca) * (sa - sca) + rest;
     },
     unionAlpha, false, true},
    {COMP_OP_SOFT_LIGHT, "soft_light",
     [](double sca, double sa, double dca, double da) {
         if (da == 0) return sca;
         const double rest = sca * (1 - da) + dca * (1 - sa);
         const double dcasa = dca * sa, sada = sa * da;
         // A source up to half its alpha darkens: opaque layers with sca 0.25 and dca 0.5 give 0.5
         // - 0.5 * 0.5 * 0.5 = 0.375.
         if (2 * sca <= sa) return dcasa - (sada - 2 * sca * da) * dcasa * (sada - dcasa) + rest;
         if (4 * dca <= da)
             return dcasa + (2 * sca * da - sada) * ((((16 * dcasa - 12) * dcasa + 4) * dca * da) - dca * da) + rest;
         // Brighter targets use the square root, dark ones the polynomial above. For opaque layers
         // the two join at dca 0.25, where a white source gives 0.5 either way.
         return dcasa + (2 * sca * da - sada) * (std::sqrt(dcasa) - dcasa) + rest;
     },
     unionAlpha, false, true},
    {COMP_OP_DIFFERENCE, "difference",
     [](double sca, double sa, double dca, double da) { return sca + dca - 2 * std::min(sca * da, dca * sa); },
     unionAlpha, false, true},
    {COMP_OP_EXCLUSION, "exclusion",
     [](double sca, double sa, double dca, double da) {
         // The alpha products cancel, leaving sca + dca - 2 * sca * dca; two channels of 0.5 give
         // 0.5.
         return (sca * da + dca * sa - 2 * sca * dca) + sca * (1 - da) + dca * (1 - sa);
     },
     unionAlpha, false, true},
};

// Rounds halves up, so 0.5 becomes floor(128.0) = 128. This is the only rounding on the equation
// side.
int toByte(double v) { return int(std::floor(v * 255 + 0.5)); }

// The equation's result for source s over target d at coverage cover.
Px expectedFromEquation(const Equation& e, Px s, Px d, int cover) {
    Cf sf = toCf(s), df = toCf(d);
    const double c = cover / 255.0;
    // Colour and alpha are scaled together, so the source stays premultiplied and the equations
    // see the reduced alpha: alpha 180 at cover 128 enters as about 90.35 / 255.
    if (!e.coverageInterpolates) {
        for (double& v : sf.c) v *= c;
        sf.a *= c;
        // The blend modes leave the target alone when nothing of the source arrives.
        if (e.clipped && sf.a == 0) return d;
    }
    Cf r;
    r.a = e.alpha(sf.a, df.a);
    for (int i = 0; i < 3; ++i) r.c[i] = e.colour(sf.c[i], sf.a, df.c[i], df.a);
    // Alpha has to be limited first, because it is the upper bound for the colours.
    if (e.clipped) {
        r.a = std::clamp(r.a, 0.0, 1.0);
        for (double& v : r.c) v = std::clamp(v, 0.0, r.a);
    }
    // The mix uses the unscaled source's result, so coverage is applied once. Clear at cover 128
    // over alpha 220 leaves 220 * 127 / 255 = 109.6, which rounds to 110; cover 0 returns the
    // target.
    if (e.coverageInterpolates) {
        r.a = df.a * (1 - c) + r.a * c;
        for (int i = 0; i < 3; ++i) r.c[i] = df.c[i] * (1 - c) + r.c[i] * c;
    }
    return Px{toByte(r.c[0]), toByte(r.c[1]), toByte(r.c[2]), toByte(r.a)};
}

Px blendThroughTable(CompOp op, Px s, Px d, int cover) {
    // The function blends in place, so it works on a local copy of the target. The source goes in
    // as separate r, g, b, a arguments, unlike the target's byte order.
    Bytes p(d);
    compOpTable[op](p.v, std::uint8_t(s.r), std::uint8_t(s.g), std::uint8_t(s.b), std::uint8_t(s.a),
                    std::uint8_t(cover));
    return p.px();
}

std::string describe(const char* name, Px s, Px d, int cover) {
    auto str = [](Px p) {
        return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
               std::to_string(p.a) + ")";
    };
    return std::string(name) + " S" + str(s) + " D" + str(d) + " cover " + std::to_string(cover);
}

bool isOwnFunction(CompOp op) {
    return op == COMP_OP_SRC_ATOP || op == COMP_OP_DARKEN || op == COMP_OP_DIFFERENCE || op == COMP_OP_CONTRAST;
}

// Each operation runs through 5 sources, 5 targets and 4 covers, 100 combinations.
TEST(CompOpTable, EveryAggOperationFollowsItsEquationWithinOne) {
    int checked = 0;
    for (const Equation& e : kEquations) {
        if (isOwnFunction(e.op)) continue;
        for (Px s : kSources)
            for (Px d : kTargets)
                for (int cover : kCovers) {
                    const Px want = expectedFromEquation(e, s, d, cover);
                    const Px got = blendThroughTable(e.op, s, d, cover);
                    const std::string what = describe(e.name, s, d, cover);
                    EXPECT_LE(std::abs(got.r - want.r), 1) << what;
                    EXPECT_LE(std::abs(got.g - want.g), 1) << what;
                    EXPECT_LE(std::abs(got.b - want.b), 1) << what;
                    EXPECT_LE(std::abs(got.a - want.a), 1) << what;
                    ++checked;
                }
    }
    // Fails if the filter above ever skips every row, which would otherwise let the test pass
    // without comparing anything.
    EXPECT_GT(checked, 0);
}

// The own functions against their equations with each product rounded to
// 8 bits (mul255, not mulTable).
Px scaledByCover(Px s, int cover) {
    // Below full coverage alpha is scaled along with the colours, so the 255 - s.a in the
    // functions below uses the alpha after coverage.
    if (cover == 255) return s;
    return Px{mul255(cover, s.r), mul255(cover, s.g), mul255(cover, s.b), mul255(cover, s.a)};
}

Px ownSrcAtop(Px s, Px d, int cover) {
    s = scaledByCover(s, cover);
    // The lambda captures s by reference after it was scaled. Each product is rounded on its own
    // before the sum, and this must stay so for the bytes to match exactly.
    auto ch = [&](int sx, int dx) { return mul255(255 - s.a, dx) + mul255(d.a, sx); };
    return Px{ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), d.a};
}

Px ownDarken(Px s, Px d, int cover) {
    s = scaledByCover(s, cover);
    auto ch = [&](int sx, int dx) {
        return mul255(255 - s.a, dx) + mul255(255 - d.a, sx) + std::min(mul255(d.a, sx), mul255(s.a, dx));
    };
    // The union of the alphas in bytes: 180 and 220 give 400 - 155 = 245.
    return Px{ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), s.a + d.a - mul255(s.a, d.a)};
}

Px ownDifference(Px s, Px d, int cover) {
    s = scaledByCover(s, cover);
    // The minimum is rounded before it is doubled, which doubles its error too. Source 140 of
    // alpha 180 over target 60 of alpha 220 gives 200 - 2 * 42 = 116, where the real equation
    // gives 115.3.
    auto ch = [&](int sx, int dx) { return dx + sx - 2 * std::min(mul255(d.a, sx), mul255(s.a, dx)); };
    return Px{ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), s.a + d.a - mul255(s.a, d.a)};
}

TEST(CompOpTable, OwnSrcAtopDarkenAndDifferenceAreExact) {
    struct Own {
        CompOp op;
        const char* name;
        Px (*expected)(Px, Px, int);
    };
    const Own own[] = {{COMP_OP_SRC_ATOP, "src_atop", ownSrcAtop},
                       {COMP_OP_DARKEN, "darken", ownDarken},
                       {COMP_OP_DIFFERENCE, "difference", ownDifference}};
    for (const Own& o : own)
        for (Px s : kSources)
            for (Px d : kTargets)
                for (int cover : kCovers) {
                    const Px want = o.expected(s, d, cover);
                    const Px got = blendThroughTable(o.op, s, d, cover);
                    const std::string what = describe(o.name, s, d, cover);
                    EXPECT_EQ(got.r, want.r) << what;
                    EXPECT_EQ(got.g, want.g) << what;
                    EXPECT_EQ(got.b, want.b) << what;
                    EXPECT_EQ(got.a, want.a) << what;
                }
}

TEST(CompOpTable, OwnFunctionsStayCloseToTheirRealEquations) {
    // Rounding each product to 8 bits drifts by at most a step or two from the
    // exact equation: a guard against a wrong operand order.
    for (const Equation& e : kEquations) {
        if (e.op != COMP_OP_SRC_ATOP && e.op != COMP_OP_DARKEN && e.op != COMP_OP_DIFFERENCE) continue;
        for (Px s : kSources)
            for (Px d : kTargets)
                for (int cover : kCovers) {
                    Equation exact = e;
                    // Works on a copy because the table is const. Without clipping, a colour
                    // outside the valid range would show up in the comparison instead of being
                    // limited first.
                    exact.clipped = false;
                    const Px want = expectedFromEquation(exact, s, d, cover);
                    const Px got = blendThroughTable(e.op, s, d, cover);
                    const std::string what = describe(e.name, s, d, cover);
                    EXPECT_LE(std::abs(got.r - want.r), 2) << what;
                    EXPECT_LE(std::abs(got.g - want.g), 2) << what;
                    EXPECT_LE(std::abs(got.b - want.b), 2) << what;
                    // Alpha passes through fewer rounded products than the colours, so its
                    // tolerance is tighter.
                    EXPECT_LE(std::abs(got.a - want.a), 1) << what;
                }
    }
}

TEST(CompOpTable, SrcAtopKeepsBlueItsOwn) {
    // AGG's src-atop mixes the target's green into blue; ours must not.
    const Px got = blendThroughTable(COMP_OP_SRC_ATOP, Px{0, 0, 0, 128}, Px{0, 200, 0, 255}, 255);
    // Source and target both have zero blue, so anything else here must have come from another
    // channel.
    EXPECT_EQ(got.b, 0);
    // The black source adds nothing; green keeps the share 255 - 128 = 127 of its 200.
    EXPECT_EQ(got.g, mul255(127, 200));
}

TEST(CompOpTable, ContrastFollowsTheClassicIntegerDefinition) {
    struct Case {
        Px s, d;
        int cover;
        // The expected values agree with ((d - d2a) * (2 * (s - s2a) + 255) >> 8) + d2a, limited
        // to 0 and the target alpha. In the first case green is (-27 * 1 >> 8) + 127 = 126: the
        // shift rounds towards minus infinity, and a division truncating towards zero would give
        // 127.
        Px want;
    };
    // Worked by hand: d2a = s2a = 127 at full cover; at cover 128 the source
    // becomes (128, 0, 64, 128) and s2a = 64.
    const Case cases[] = {
        {{255, 0, 128, 255}, {200, 100, 50, 255}, 255, {255, 126, 49, 255}},
        {{255, 0, 128, 255}, {200, 100, 50, 255}, 128, {236, 113, 50, 255}},
        // A neutral grey source (half its alpha) leaves the target as it is.
        {{127, 127, 127, 255}, {30, 60, 90, 255}, 255, {30, 60, 90, 255}},
        // Channels are limited to the target alpha, alpha is unchanged.
        {{255, 255, 255, 255}, {90, 10, 50, 100}, 255, {100, 0, 50, 100}},
    };
    for (const Case& c : cases) {
        const Px got = blendThroughTable(COMP_OP_CONTRAST, c.s, c.d, c.cover);
        const std::string what = describe("contrast", c.s, c.d, c.cover);
        EXPECT_EQ(got.r, c.want.r) << what;
        EXPECT_EQ(got.g, c.want.g) << what;
        EXPECT_EQ(got.b, c.want.b) << what;
        EXPECT_EQ(got.a, c.want.a) << what;
    }
}

TEST(CompOpTable, EveryEntryIsPresent) {
    // The other tests call entries without checking them. EXPECT rather than ASSERT lets one run
    // list every missing operation by its number.
    for (int op = 0; op < COMP_OP_COUNT; ++op) EXPECT_NE(compOpTable[op], nullptr) << op;
}

}  // namespace
}  // namespace wyrtest
