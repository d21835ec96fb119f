#pragma once

#include <algorithm>
#include <cstdint>

namespace wyr {

// The separable blend modes and the Porter-Duff rules that scale the source
// by the coverage, in integers: each result is one sum of 8-bit products
// over 255 * 255, rounded once, so it is within half a level of the rule's
// equation (the coverage folded into the source without rounding it first).
// Inline, so that the span loops over them compile to straight code.
//
// p: a target pixel, bytes B, G, R, A, premultiplied; r, g, b, a: the
// premultiplied source; cover: 0..255. The blend modes leave the target
// alone when no source arrives and limit the colour to the alpha, as the
// floating-point rules do; premultiplied data whose colour exceeds its alpha
// still gives bytes.
namespace blendops {

constexpr unsigned kFull = 255u * 255u;

// round(x / 65025): the sums below are the result times 255^3 (below 2^26).
inline unsigned div2(unsigned x) noexcept { return (x + kFull / 2) / kFull; }

template <class Rule>
struct Separable {
    static void blend(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) noexcept {
        const unsigned sa = a * cover;  // source alpha times 255
        if (sa == 0) return;
        const unsigned da = p[3];
        const unsigned outA = std::min(255u, div2(Rule::alpha(sa, da)));
        const unsigned s[3] = {b * cover, g * cover, r * cover};
        for (int i = 0; i < 3; ++i) p[i] = std::uint8_t(std::min(outA, div2(Rule::colour(s[i], sa, p[i], da))));
        p[3] = std::uint8_t(outA);
    }
};

// The rules below take sc and sa, the source colour and alpha bytes times the
// coverage byte, and dc and da, the target bytes, and return the result
// times 255^3.

// Sa + Da - Sa.Da
inline unsigned unionAlpha(unsigned sa, unsigned da) noexcept { return sa * 255 + da * kFull - sa * da; }

struct Plus {
    static unsigned colour(unsigned sc, unsigned, unsigned dc, unsigned) noexcept { return (sc + dc * 255) * 255; }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return (sa + da * 255) * 255; }
};
// Sca.Dca + Sca.(1 - Da) + Dca.(1 - Sa)
struct Multiply {
    static unsigned colour(unsigned sc, unsigned sa, unsigned dc, unsigned da) noexcept {
        return sc * dc + sc * (255 - da) + dc * (kFull - sa);
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return unionAlpha(sa, da); }
};
// Sca + Dca - Sca.Dca
struct Screen {
    static unsigned colour(unsigned sc, unsigned, unsigned dc, unsigned) noexcept {
        return sc * 255 + dc * kFull - sc * dc;
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return unionAlpha(sa, da); }
};
// max(Sca.Da, Dca.Sa) + Sca.(1 - Da) + Dca.(1 - Sa)
struct Lighten {
    static unsigned colour(unsigned sc, unsigned sa, unsigned dc, unsigned da) noexcept {
        return std::max(sc * da, dc * sa) + sc * (255 - da) + dc * (kFull - sa);
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return unionAlpha(sa, da); }
};
// Sca + Dca - 2.Sca.Dca
struct Exclusion {
    static unsigned colour(unsigned sc, unsigned, unsigned dc, unsigned) noexcept {
        return sc * 255 + dc * kFull - 2 * sc * dc;
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return unionAlpha(sa, da); }
};

// Overlay and hard light share one equation and differ in which colour picks
// the branch: 2.Sca.Dca + Sca.(1 - Da) + Dca.(1 - Sa) below the middle,
// Sa.Da - 2.(Da - Dca).(Sa - Sca) + Sca.(1 - Da) + Dca.(1 - Sa) above it.
// The upper branch can go below zero only for colours above their alpha;
// it is then limited to zero, as the floating-point rule limits it.
inline unsigned lightBranch(bool lower, unsigned sc, unsigned sa, unsigned dc, unsigned da) noexcept {
    const int rest = int(sc * (255 - da) + dc * (kFull - sa));
    const int v = lower ? int(2 * sc * dc) + rest
                        : int(sa * da) - 2 * (int(da) - int(dc)) * (int(sa) - int(sc)) + rest;
    return v > 0 ? unsigned(v) : 0u;
}
struct Overlay {
    static unsigned colour(unsigned sc, unsigned sa, unsigned dc, unsigned da) noexcept {
        return lightBranch(2 * dc <= da, sc, sa, dc, da);
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return unionAlpha(sa, da); }
};
struct HardLight {
    static unsigned colour(unsigned sc, unsigned sa, unsigned dc, unsigned da) noexcept {
        return lightBranch(2 * sc < sa, sc, sa, dc, da);
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return unionAlpha(sa, da); }
};

// Porter-Duff rules without limits on the colour: dst-over and xor.
template <class Rule>
struct PorterDuff {
    static void blend(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) noexcept {
        const unsigned sa = a * cover;
        const unsigned da = p[3];
        const unsigned s[3] = {b * cover, g * cover, r * cover};
        for (int i = 0; i < 3; ++i) p[i] = std::uint8_t(std::min(255u, div2(Rule::colour(s[i], sa, p[i], da))));
        p[3] = std::uint8_t(std::min(255u, div2(Rule::alpha(sa, da))));
    }
};
// Dca + Sca.(1 - Da)
struct DstOver {
    static unsigned colour(unsigned sc, unsigned, unsigned dc, unsigned da) noexcept {
        return dc * kFull + sc * (255 - da);
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return unionAlpha(sa, da); }
};
// Sca.(1 - Da) + Dca.(1 - Sa); Sa + Da - 2.Sa.Da
struct Xor {
    static unsigned colour(unsigned sc, unsigned sa, unsigned dc, unsigned da) noexcept {
        return sc * (255 - da) + dc * (kFull - sa);
    }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return sa * (255 - da) + da * (kFull - sa); }
};

// The Porter-Duff rules that interpolate with the coverage: the rule's result
// weighted by the coverage plus the target weighted by the rest, as AGG's
// floating-point rules compute it, in one integer sum over 255^2 rounded
// once. The bytes equal AGG's (a sum over 255^2 is never halfway between two
// levels, and AGG's doubles are far closer than that), including its
// wrap-around for colours that exceed their alpha.
template <class Rule>
struct Interpolating {
    static void blend(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) noexcept {
        const unsigned da = p[3];
        if (!Rule::applies(da)) return;
        const unsigned keep = (255 - cover) * 255;
        const unsigned s[3] = {b, g, r};
        for (int i = 0; i < 3; ++i) p[i] = std::uint8_t(div2(p[i] * keep + cover * Rule::colour(s[i], a, p[i], da)));
        p[3] = std::uint8_t(div2(da * keep + cover * Rule::alpha(a, da)));
    }
};

// The rules below take the source and target bytes and return the rule's
// result times 255^2 (the coverage is applied by Interpolating).
struct AnyTarget {
    static bool applies(unsigned) noexcept { return true; }
};
// 0
struct Clear : AnyTarget {
    static unsigned colour(unsigned, unsigned, unsigned, unsigned) noexcept { return 0; }
    static unsigned alpha(unsigned, unsigned) noexcept { return 0; }
};
// Sca
struct Src : AnyTarget {
    static unsigned colour(unsigned sc, unsigned, unsigned, unsigned) noexcept { return sc * 255; }
    static unsigned alpha(unsigned sa, unsigned) noexcept { return sa * 255; }
};
// Sca.Da; a target without alpha is left alone.
struct SrcIn {
    static bool applies(unsigned da) noexcept { return da > 0; }
    static unsigned colour(unsigned sc, unsigned, unsigned, unsigned da) noexcept { return sc * da; }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return sa * da; }
};
// Dca.Sa
struct DstIn : AnyTarget {
    static unsigned colour(unsigned, unsigned sa, unsigned dc, unsigned) noexcept { return dc * sa; }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return da * sa; }
};
// Sca.(1 - Da)
struct SrcOut : AnyTarget {
    static unsigned colour(unsigned sc, unsigned, unsigned, unsigned da) noexcept { return sc * (255 - da); }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return sa * (255 - da); }
};
// Dca.(1 - Sa)
struct DstOut : AnyTarget {
    static unsigned colour(unsigned, unsigned sa, unsigned dc, unsigned) noexcept { return dc * (255 - sa); }
    static unsigned alpha(unsigned sa, unsigned da) noexcept { return da * (255 - sa); }
};
// Dca.Sa + Sca.(1 - Da); the alpha is Sa's.
struct DstAtop : AnyTarget {
    static unsigned colour(unsigned sc, unsigned sa, unsigned dc, unsigned da) noexcept {
        return dc * sa + sc * (255 - da);
    }
    static unsigned alpha(unsigned sa, unsigned) noexcept { return sa * 255; }
};

}  // namespace blendops

}  // namespace wyr
