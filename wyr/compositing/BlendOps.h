#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "wyr/compositing/BlendModeTables.h"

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

// Colour dodge, colour burn and soft light. They put the source itself
// (scaled by the coverage, unlimited) on a target without alpha, as the
// floating-point rules do; elsewhere the alpha is the union's and each
// colour is limited to it. Each rule splits in two steps: source() holds
// what depends on one source channel and the coverage only (a run of one
// colour computes it once), byte() gives one target channel's result.
template <class Rule>
struct SourceOnClear {
    static void blend(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) noexcept {
        const unsigned sa = a * cover;
        if (sa == 0) return;
        const unsigned da = p[3];
        const unsigned s[3] = {b, g, r};
        if (da == 0) {
            for (int i = 0; i < 3; ++i) p[i] = std::uint8_t((s[i] * cover + 127) / 255);
            p[3] = std::uint8_t((sa + 127) / 255);
            return;
        }
        const unsigned outA = std::min(255u, div2(unionAlpha(sa, da)));
        for (int i = 0; i < 3; ++i) p[i] = std::uint8_t(Rule::byte(Rule::source(s[i], a, cover), p[i], da, outA));
        p[3] = std::uint8_t(outA);
    }
};

// A float above every term below: in dodge a factor that makes the
// quotient exceed any Sa.Da unless the target colour is zero.
constexpr float kHuge = 1073741824.0f;  // 2^30
// Whole numbers up to here are exact in a float; a term capped there
// already exceeds 255^3, so its result is the alpha either way.
constexpr float kExactLimit = 16777216.0f;  // 2^24

// Dodge: Sa.Da.min(1, Dca/Da.Sa/(Sa - Sca)) + Sca.(1 - Da) + Dca.(1 - Sa)
// for Sca < Sa; Sa.Da + ... for Sca >= Sa unless Dca is 0. Times 255^3, the
// first term is min(Sa.Da, Dca.k) with k = cover.a^2/(a - c): the coverage
// cancels from the quotient, so the divisor is a byte and comes from the
// reciprocal table. Only that term is a float (its product once rounded,
// then cut to a whole number); the rest is the integer sum of the other
// rules, so the result is within half a level of the equation plus the
// float's error (below 1/1000 of a level).
struct ColorDodge {
    struct Source {
        unsigned sc, sa;  // channel and alpha times the coverage
        float k;
    };
    static Source source(unsigned c, unsigned a, unsigned cover) noexcept {
        const float k = c < a ? float(cover * a * a) * reciprocalTable[a - c] : kHuge;
        return Source{c * cover, a * cover, k};
    }
    static unsigned byte(const Source& s, unsigned dc, unsigned da, unsigned outA) noexcept {
        const unsigned t = unsigned(std::min(float(s.sa * da), float(dc) * s.k));
        return std::min(outA, div2(t + s.sc * (255 - da) + dc * (kFull - s.sa)));
    }
};

// Burn: Sa.Da.(1 - min(1, (1 - Dca/Da).Sa/Sca)) + Sca.(1 - Da) + Dca.(1 - Sa)
// for Sca > 0; for Sca = 0, Sa.Da + Dca.(1 - Sa) where Dca > Da, else
// Dca.(1 - Sa). Times 255^3 the first term is Sa.Da - min(Sa.Da, (Da - Dca).k)
// with k = cover.a^2/c (the coverage cancels again). Da - Dca is negative
// only for a colour above its alpha; the term is then capped.
struct ColorBurn {
    struct Source {
        unsigned sc, sa;
        float k;
        bool none;  // no source colour
    };
    static Source source(unsigned c, unsigned a, unsigned cover) noexcept {
        const float k = c > 0 ? float(cover * a * a) * reciprocalTable[c] : 0.0f;
        return Source{c * cover, a * cover, k, c == 0};
    }
    static unsigned byte(const Source& s, unsigned dc, unsigned da, unsigned outA) noexcept {
        unsigned t;
        if (s.none) {
            t = dc > da ? s.sa * da : 0;
        } else {
            const float sada = float(s.sa * da);
            t = unsigned(std::min(sada - std::min(sada, float(int(da) - int(dc)) * s.k), kExactLimit));
        }
        return std::min(outA, div2(t + s.sc * (255 - da) + dc * (kFull - s.sa)));
    }
};

// Soft light in single precision, with the floating-point rule's three
// branches (2.Sca <= Sa; 4.Dca <= Da; else a square root):
//   Dca.Sa - (Sa.Da - 2.Sca.Da).Dca.Sa.(Sa.Da - Dca.Sa) + rest
//   Dca.Sa + (2.Sca.Da - Sa.Da).((((16.Dca.Sa - 12).Dca.Sa + 4).Dca.Da) - Dca.Da) + rest
//   Dca.Sa + (2.Sca.Da - Sa.Da).((Dca.Sa)^0.5 - Dca.Sa) + rest
// with rest = Sca.(1 - Da) + Dca.(1 - Sa). Every step is one correctly
// rounded single-precision operation (the square root too, one instruction),
// so a vector loop doing the same steps gives the same bytes.
struct SoftLight {
    struct Source {
        float sc, sa;  // channel and alpha times the coverage
        bool lower;    // 2.Sca <= Sa
    };
    static Source source(unsigned c, unsigned a, unsigned cover) noexcept {
        return Source{unitTable[c] * unitTable[cover], unitTable[a] * unitTable[cover], 2 * c <= a};
    }
    static unsigned byte(const Source& s, unsigned dc, unsigned da, unsigned outA) noexcept {
        const float d = unitTable[dc], fa = unitTable[da];
        const float dcasa = d * s.sa, sada = s.sa * fa;
        const float rest = s.sc * (1.0f - fa) + d * (1.0f - s.sa);
        float v;
        if (s.lower) {
            v = dcasa - (sada - 2.0f * s.sc * fa) * dcasa * (sada - dcasa) + rest;
        } else if (4 * dc <= da) {
            v = dcasa + (2.0f * s.sc * fa - sada) * ((((16.0f * dcasa - 12.0f) * dcasa + 4.0f) * d * fa) - d * fa) + rest;
        } else {
            v = dcasa + (2.0f * s.sc * fa - sada) * (std::sqrt(dcasa) - dcasa) + rest;
        }
        if (!(v > 0.0f)) return 0;
        return std::min(outA, unsigned(std::min(v * 255.0f, 255.0f) + 0.5f));
    }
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
