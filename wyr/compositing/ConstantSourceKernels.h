#pragma once

// The vector loops for runs of one premultiplied source colour at one
// coverage, written once over a lane type V and compiled twice: with V128
// (SSE2, 4 pixels a step) in ConstantSourceSpans.cpp and with V256 (AVX2, 8
// pixels a step) in ConstantSourceSpansAvx2.cpp, whose functions are all
// compiled for AVX2. Besides the table type, only templates on V live here
// (div255Wide is for tests, never used by the AVX2 unit), so the two
// translation units never share a function compiled two ways.
//
// V gives T (the register), kPixels, load/store and the lane operations
// named after their instructions; every operation works within 128-bit
// halves, so unpacking bytes to 16-bit lanes and packing them back gives the
// same pixel order for both widths.
//
// Each loop gives exactly the bytes of the rule's per-pixel function
// (BlendOps.h). A product of two bytes over 255 is rounded as
// (t + (t >> 8)) >> 8 with t = x + 128 (exact below 2^16); a sum of two such
// products in 32-bit lanes (pairQuotients).

#include <cstdint>
#include <cstring>

#include "wyr/compositing/PremultipliedRowBlend.h"
#include "wyr/core/Pixel.h"

namespace wyr {
namespace constantspans {

// round(x / 255) for x < 130943 in integers (checked over every value up to
// 2 * 255 * 255); the vector loops divide such sums in floating point.
constexpr unsigned div255Wide(unsigned x) noexcept {
    const unsigned t = x + 128;
    return (t + (t >> 8) + (t >> 16)) >> 8;
}

template <class V>
struct Kernels {
    using T = typename V::T;
    static constexpr unsigned kStep = V::kPixels;

    // f over every whole step of pixels; the 1 .. kStep - 1 pixels left go
    // through f in a zeroed copy (the lanes past them are dropped), so a
    // short run never reads or writes past its end.
    template <class F>
    static void runs(std::uint8_t* p, unsigned len, F f) noexcept {
        unsigned i = 0;
        for (; i + kStep <= len; i += kStep, p += 4 * kStep) V::store(p, f(V::load(p)));
        if (i < len) {
            alignas(32) std::uint8_t tail[4 * kStep] = {};
            const std::size_t bytes = std::size_t(len - i) * 4;
            std::memcpy(tail, p, bytes);
            V::store(tail, f(V::load(tail)));
            std::memcpy(p, tail, bytes);
        }
    }

    // round(x * m / 255) in each 16-bit lane, x and m bytes.
    static T mulDiv255(T x, T m) noexcept { return div255(V::mullo16(x, m)); }
    // round(x / 255) of sums below 2^16 in each 16-bit lane: with t = x + 128,
    // (t + (t >> 8)) >> 8 is the high half of t * 257 (a multiply, where the
    // shifts would queue on the one shifting unit some processors have).
    static T div255(T x) noexcept { return V::mulhiu16(V::add16(x, V::set16(128)), V::set16(257)); }
    // round(a * k0 + b * k1) / 255) in each 16-bit lane, a and b bytes, k
    // the pairs (k0, k1) of one pixel's four channels in 32-bit lanes. The
    // sum is up to 2 * 255 * 255 (colours may lie above their alpha), so it
    // is divided in 32-bit lanes, in single precision: the quotient is within
    // 1e-4 of the exact one and a sum of whole numbers over 255 is never
    // nearer than 1/510 to a half, so the rounding is exact. (The integer
    // form, (t + (t >> 8) + (t >> 16)) >> 8 with t = x + 128, is exact too,
    // see div255Wide, but takes six operations to these four and ran slower.)
    static T quotient32(T x) noexcept {
        return V::cvttps(V::addps(V::mulps(V::cvtps(x), V::setps(1.0f / 255.0f)), V::setps(0.5f)));
    }
    static T pairQuotients(T a, T b, T k) noexcept {
        return V::packs32(quotient32(V::madd16(V::unpacklo16(a, b), k)),
                          quotient32(V::madd16(V::unpackhi16(a, b), k)));
    }

    // Each 16-bit lane's pixel alpha in all four of its lanes.
    static T alphas16(T x) noexcept { return V::alphaLanes16(x); }
    // Each pixel's alpha byte in all four of its bytes.
    static T alphas8(T v) noexcept { return V::alphaBytes(v); }
    // A function of the bytes, applied to every byte in 16-bit lanes.
    template <class Lanes>
    static T perByte(T v, Lanes lanes) noexcept {
        const T zero = V::zero();
        return V::packus16(lanes(V::unpacklo8(v, zero)), lanes(V::unpackhi8(v, zero)));
    }
    // Alpha lanes zero, colour lanes all ones.
    static T colourLanes() noexcept { return V::lanes16(0xFFFF, 0xFFFF, 0xFFFF, 0); }

    static void fill(std::uint8_t* p, unsigned len, std::uint32_t value) noexcept {
        const T v = V::set32(value);
        unsigned i = 0;
        for (; i + kStep <= len; i += kStep, p += 4 * kStep) V::store(p, v);
        for (; i < len; ++i, p += 4) std::memcpy(p, &value, 4);
    }

    // b * (255 - k) + c * k for each byte b and its channel's c, over 255;
    // cover strictly between 0 and 255.
    static void lerp(std::uint8_t* p, unsigned len, const unsigned* c, unsigned cover) noexcept {
        const T m = V::set16(255 - cover);
        const T add = V::lanes16(c[0] * cover, c[1] * cover, c[2] * cover, c[3] * cover);
        runs(p, len, [=](T v) {
            return perByte(v, [&](T x) { return div255(V::add16(V::mullo16(x, m), add)); });
        });
    }

    // Every byte times m over 255.
    static void scaleBytes(std::uint8_t* p, unsigned len, unsigned m) noexcept {
        const T mv = V::set16(m);
        runs(p, len, [=](T v) { return perByte(v, [&](T x) { return mulDiv255(x, mv); }); });
    }

    // The source times the target's alpha (or its complement) over 255.
    // KeepClear: a target without alpha is left as it is.
    template <bool Complement, bool KeepClear>
    static void sourceByTargetAlpha(std::uint8_t* p, unsigned len, PremultipliedColor s) noexcept {
        const T src = V::lanes16(s.b, s.g, s.r, s.a), full = V::set16(255);
        runs(p, len, [=](T v) {
            const T r = perByte(v, [&](T x) {
                const T a = alphas16(x);
                return mulDiv255(src, Complement ? V::sub16(full, a) : a);
            });
            if (!KeepClear) return r;
            const T clear = V::cmpeq32(V::srli32(v, 24), V::zero());
            return V::or_(V::and_(clear, v), V::andnot(clear, r));
        });
    }

    // Every byte plus the source's times the target's transparency over 255,
    // limited to 255.
    // Opaque pixels stay as they are (x + S.0): steps of them are not stored,
    // which spares the memory traffic of writing them back.
    static void dstOver(std::uint8_t* p, unsigned len, PremultipliedColor s) noexcept {
        const T src = V::lanes16(s.b, s.g, s.r, s.a), full = V::set16(255);
        auto blend = [=](T v) {
            return perByte(v, [&](T x) { return V::add16(x, mulDiv255(src, V::sub16(full, alphas16(x)))); });
        };
        unsigned i = 0;
        for (; i + kStep <= len; i += kStep, p += 4 * kStep) {
            const T v = V::load(p);
            if (!allOpaque(v)) V::store(p, blend(v));
        }
        runs(p, len - i, blend);
    }

    // Whether any colour lane of the two halves lies above its pixel's alpha
    // (a target that is not validly premultiplied).
    static bool anyAboveAlpha(T lo, T alo, T hi, T ahi) noexcept {
        return V::any(V::or_(V::cmpgt16(lo, alo), V::cmpgt16(hi, ahi)));
    }

    // Whether every pixel of v is opaque, or is all zero.
    static bool allOpaque(T v) noexcept { return V::all(V::cmpeq32(V::srli32(v, 24), V::set32(255))); }
    static bool allClear(T v) noexcept { return V::all(V::cmpeq32(v, V::zero())); }

    // S.(1 - Da) + D.(1 - Sa) for every byte, limited to 255. Where every
    // target byte is at most its alpha the sum is at most 255 * 255
    // (S.(255 - Da) + D.(255 - Sa) <= 255 (255 - Da) + Da (255 - Sa)), so it
    // is rounded in 16-bit lanes; otherwise in 32-bit ones.
    static void xorRule(std::uint8_t* p, unsigned len, PremultipliedColor s) noexcept {
        const unsigned rest = 255 - s.a;
        const T k = V::lanes16x8(rest, s.b, rest, s.g, rest, s.r, rest, s.a), full = V::set16(255);
        const T src = V::lanes16(s.b, s.g, s.r, s.a), restLanes = V::set16(rest);
        runs(p, len, [=](T v) {
            const T zero = V::zero();
            const T lo = V::unpacklo8(v, zero), hi = V::unpackhi8(v, zero);
            const T alo = alphas16(lo), ahi = alphas16(hi);
            if (anyAboveAlpha(lo, alo, hi, ahi))
                return V::packus16(pairQuotients(lo, V::sub16(full, alo), k),
                                   pairQuotients(hi, V::sub16(full, ahi), k));
            auto narrow = [&](T x, T a) {
                return div255(V::add16(V::mullo16(src, V::sub16(full, a)), V::mullo16(x, restLanes)));
            };
            return V::packus16(narrow(lo, alo), narrow(hi, ahi));
        });
    }

    // D.Sa + S.(1 - Da), alpha Sa; bytes wrap as the per-pixel rule's do.
    // Where every target byte is at most its alpha the sum is at most
    // 255 * 255 (Da.Sa + 255 (255 - Da)): 16-bit lanes, nothing to wrap.
    static void dstAtop(std::uint8_t* p, unsigned len, PremultipliedColor s) noexcept {
        const T k = V::lanes16x8(s.a, s.b, s.a, s.g, s.a, s.r, 0, s.a), full = V::set16(255);
        const T colour = colourLanes(), low = V::set16(0xFF);
        const T src = V::lanes16(s.b, s.g, s.r, s.a), sa = V::lanes16(s.a, s.a, s.a, 0);
        runs(p, len, [=](T v) {
            const T zero = V::zero();
            const T lo = V::unpacklo8(v, zero), hi = V::unpackhi8(v, zero);
            const T alo = alphas16(lo), ahi = alphas16(hi);
            const T nlo = V::sub16(full, V::and_(alo, colour)), nhi = V::sub16(full, V::and_(ahi, colour));
            if (anyAboveAlpha(lo, alo, hi, ahi))
                return V::packus16(V::and_(pairQuotients(lo, nlo, k), low), V::and_(pairQuotients(hi, nhi, k), low));
            auto narrow = [&](T x, T n) { return div255(V::add16(V::mullo16(x, sa), V::mullo16(src, n))); };
            return V::packus16(narrow(lo, nlo), narrow(hi, nhi));
        });
    }

    // The source already scaled by the coverage: S.Da + D.(1 - Sa) with each
    // product rounded, limited to 255; alpha stays.
    static void srcAtop(std::uint8_t* p, unsigned len, PremultipliedColor s) noexcept {
        const T src = V::lanes16(s.b, s.g, s.r, 0), keep = V::lanes16(255 - s.a, 255 - s.a, 255 - s.a, 255);
        runs(p, len, [=](T v) {
            return perByte(v, [&](T x) { return V::add16(mulDiv255(x, keep), mulDiv255(src, alphas16(x))); });
        });
    }

    // The alpha of the separable modes, Sa + Da - Sa.Da, as Da + Sa.(1 - Da),
    // in every lane of a pixel; colours are limited to it.
    static T unionAlpha16(T x, T sa, T full) noexcept {
        const T da = alphas16(x);
        return V::add16(da, mulDiv255(sa, V::sub16(full, da)));
    }

    // S.(D + 1 - Da) + D.(1 - Sa) over 255, limited to the new alpha.
    static void multiply(std::uint8_t* p, unsigned len, PremultipliedColor s) noexcept {
        const unsigned rest = 255 - s.a;
        const T k = V::lanes16x8(s.b, rest, s.g, rest, s.r, rest, 0, rest), full = V::set16(255);
        const T sa = V::set16(s.a), colour = colourLanes();
        runs(p, len, [=](T v) {
            return perByte(v, [&](T x) {
                const T outA = unionAlpha16(x, sa, full);
                const T m = V::sub16(V::add16(x, full), alphas16(x));
                const T c = V::min16(pairQuotients(m, x, k), outA);
                return V::or_(V::and_(colour, c), V::andnot(colour, outA));
            });
        });
    }

    // S + D.(1 - S), limited to the new alpha.
    static void screen(std::uint8_t* p, unsigned len, PremultipliedColor s) noexcept {
        const T src = V::lanes16(s.b, s.g, s.r, 0), full = V::set16(255);
        const T sa = V::set16(s.a), inv = V::sub16(full, src), colour = colourLanes();
        runs(p, len, [=](T v) {
            return perByte(v, [&](T x) {
                const T outA = unionAlpha16(x, sa, full);
                const T c = V::min16(V::add16(src, mulDiv255(x, inv)), outA);
                return V::or_(V::and_(colour, c), V::andnot(colour, outA));
            });
        });
    }

    // The (scaled) source pixel added with saturation, the colour limited to
    // the new alpha.
    static void plus(std::uint8_t* p, unsigned len, std::uint32_t add) noexcept {
        const T a = V::set32(add);
        runs(p, len, [=](T v) {
            const T sum = V::addsu8(v, a);
            return V::minu8(sum, alphas8(sum));
        });
    }
};

// How a loop with a colour per pixel reads its source: Colours, AGG's
// premultiplied colours (bytes R, G, B, A, already clamped and faded);
// Pixels, a row of source pixels in the target's byte order (B, G, R, A),
// premultiplied (colour clamped to alpha, then every byte faded by the
// opacity) or straight (alpha faded by the opacity, then the colour
// premultiplied by it). Each gives the colour the span generator and the
// pixel format would have handed the rule: M(x, y) = round(x * y / 255)
// throughout, as mulTable holds it.
enum class SourceForm { Colours, Premultiplied, PremultipliedFaded, Straight, StraightFaded, Count };

template <class V, SourceForm Form>
struct SourceReader {
    using K = Kernels<V>;
    using T = typename V::T;
    T opacity;
    explicit SourceReader(unsigned o) noexcept : opacity(V::set16(o)) {}
    T operator()(T v) const noexcept {
        switch (Form) {
            case SourceForm::Colours:
                return V::swapRedBlue(v);
            case SourceForm::Premultiplied:
            case SourceForm::PremultipliedFaded: {
                v = V::minu8(v, K::alphas8(v));  // alpha itself stays
                if (Form == SourceForm::Premultiplied) return v;
                const T o = opacity;
                return K::perByte(v, [&](T x) { return K::mulDiv255(x, o); });
            }
            default: {
                const T o = opacity, colour = K::colourLanes();
                return K::perByte(v, [&](T x) {
                    T a = K::alphas16(x);
                    if (Form == SourceForm::StraightFaded) a = K::mulDiv255(a, o);
                    return V::or_(V::and_(colour, K::mulDiv255(x, a)), V::andnot(colour, a));
                });
            }
        }
    }
};

// A colour per pixel at full coverage: the same rules with the source
// register read by SourceReader instead of one constant colour.
template <class V, SourceForm Form>
struct ColourKernels {
    using K = Kernels<V>;
    using T = typename V::T;
    static constexpr unsigned kStep = V::kPixels;

    // Steps a rule leaves as they are, which are then not stored (sparing
    // the memory traffic of writing them back): a clear source (every byte
    // zero) under dst-over, dst-out, src-atop, xor and plus, an opaque target
    // under dst-over, an opaque source under dst-in.
    enum class Unchanged { Never, ClearSource, ClearSourceOrOpaqueTarget, OpaqueSource };
    template <Unchanged U>
    static bool unchanged(T v, T s) noexcept {
        switch (U) {
            case Unchanged::Never: return false;
            case Unchanged::ClearSource: return K::allClear(s);
            case Unchanged::ClearSourceOrOpaqueTarget: return K::allClear(s) || K::allOpaque(v);
            case Unchanged::OpaqueSource: return K::allOpaque(s);
        }
        return false;
    }

    // f(target, source) over every step; the tail as in Kernels::runs.
    template <Unchanged U = Unchanged::Never, class F>
    static void runs(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity, F f) noexcept {
        const SourceReader<V, Form> read(opacity);
        unsigned i = 0;
        for (; i + kStep <= len; i += kStep, p += 4 * kStep, src += 4 * kStep) {
            const T v = V::load(p), s = read(V::load(src));
            if (!unchanged<U>(v, s)) V::store(p, f(v, s));
        }
        if (i < len) {
            alignas(32) std::uint8_t tail[4 * kStep] = {}, source[4 * kStep] = {};
            const std::size_t bytes = std::size_t(len - i) * 4;
            std::memcpy(tail, p, bytes);
            std::memcpy(source, src, bytes);
            V::store(tail, f(V::load(tail), read(V::load(source))));
            std::memcpy(p, tail, bytes);
        }
    }
    // A function of the target's and the source's bytes in 16-bit lanes.
    template <class Lanes>
    static T perByte(T v, T s, Lanes lanes) noexcept {
        const T zero = V::zero();
        return V::packus16(lanes(V::unpacklo8(v, zero), V::unpacklo8(s, zero)),
                           lanes(V::unpackhi8(v, zero), V::unpackhi8(s, zero)));
    }

    // Src-over, read, fade and blend in one pass: D.(1 - Sa) + S, limited to
    // 255 (the alpha byte never needs the limit). Opaque steps store the
    // source without reading the target; clear ones store nothing.
    static void srcOver(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const SourceReader<V, Form> read(opacity);
        const T full = V::set16(255);
        auto blend = [&](T v, T s) {
            return V::addsu8(perByte(v, s, [&](T x, T c) { return K::mulDiv255(x, V::sub16(full, K::alphas16(c))); }),
                             s);
        };
        unsigned i = 0;
        for (; i + kStep <= len; i += kStep, p += 4 * kStep, src += 4 * kStep) {
            const T s = read(V::load(src));
            if (K::allOpaque(s)) {
                V::store(p, s);
            } else if (!K::allClear(s)) {
                V::store(p, blend(V::load(p), s));
            }
        }
        if constexpr (Form != SourceForm::Colours) {
            // Short spans (small images) end in a tail: pixel by pixel, the
            // same formula without the copies in and out of a step.
            constexpr bool premultiplied = Form == SourceForm::Premultiplied || Form == SourceForm::PremultipliedFaded;
            for (; i < len; ++i, p += 4, src += 4) rowblend::blendPixel(p, src, opacity, premultiplied);
            return;
        }
        if (i < len) {
            alignas(32) std::uint8_t tail[4 * kStep] = {}, source[4 * kStep] = {};
            const std::size_t bytes = std::size_t(len - i) * 4;
            std::memcpy(tail, p, bytes);
            std::memcpy(source, src, bytes);
            V::store(tail, blend(V::load(tail), read(V::load(source))));
            std::memcpy(p, tail, bytes);
        }
    }
    static void dstOver(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const T full = V::set16(255);
        runs<Unchanged::ClearSourceOrOpaqueTarget>(p, src, len, opacity, [=](T v, T s) {
            return perByte(v, s, [&](T x, T c) {
                return V::add16(x, K::mulDiv255(c, V::sub16(full, K::alphas16(x))));
            });
        });
    }
    // The source times the target's alpha (or its complement); KeepClear: a
    // target without alpha is left as it is.
    template <bool Complement, bool KeepClear>
    static void sourceByTargetAlpha(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const T full = V::set16(255);
        runs(p, src, len, opacity, [=](T v, T s) {
            const T r = perByte(v, s, [&](T x, T c) {
                const T a = K::alphas16(x);
                return K::mulDiv255(c, Complement ? V::sub16(full, a) : a);
            });
            if (!KeepClear) return r;
            const T clear = V::cmpeq32(V::srli32(v, 24), V::zero());
            return V::or_(V::and_(clear, v), V::andnot(clear, r));
        });
    }
    // The target times the source's alpha (or its complement).
    template <bool Complement>
    static void targetBySourceAlpha(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const T full = V::set16(255);
        constexpr Unchanged u = Complement ? Unchanged::ClearSource : Unchanged::OpaqueSource;
        runs<u>(p, src, len, opacity, [=](T v, T s) {
            return perByte(v, s, [&](T x, T c) {
                const T a = K::alphas16(c);
                return K::mulDiv255(x, Complement ? V::sub16(full, a) : a);
            });
        });
    }
    // S.Da + D.(1 - Sa) with each product rounded, limited to 255; alpha
    // stays.
    static void srcAtop(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const T full = V::set16(255), colour = K::colourLanes();
        runs<Unchanged::ClearSource>(p, src, len, opacity, [=](T v, T s) {
            return perByte(v, s, [&](T x, T c) {
                const T keep = V::sub16(full, V::and_(K::alphas16(c), colour));
                return V::add16(K::mulDiv255(x, keep), K::mulDiv255(V::and_(c, colour), K::alphas16(x)));
            });
        });
    }
    // round((a * k0 + b * k1) / 255) with the pairs (k0, k1) per lane.
    static T pairQuotients(T a, T b, T k0, T k1) noexcept {
        return V::packs32(K::quotient32(V::madd16(V::unpacklo16(a, b), V::unpacklo16(k0, k1))),
                          K::quotient32(V::madd16(V::unpackhi16(a, b), V::unpackhi16(k0, k1))));
    }
    // S.(1 - Da) + D.(1 - Sa), limited to 255; 16-bit lanes where every
    // target byte is at most its alpha (as in Kernels::xorRule).
    static void xorRule(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const T full = V::set16(255);
        runs<Unchanged::ClearSource>(p, src, len, opacity, [=](T v, T s) {
            const T zero = V::zero();
            const T lo = V::unpacklo8(v, zero), hi = V::unpackhi8(v, zero);
            const T slo = V::unpacklo8(s, zero), shi = V::unpackhi8(s, zero);
            const T alo = K::alphas16(lo), ahi = K::alphas16(hi);
            const T rlo = V::sub16(full, K::alphas16(slo)), rhi = V::sub16(full, K::alphas16(shi));
            if (K::anyAboveAlpha(lo, alo, hi, ahi))
                return V::packus16(pairQuotients(lo, V::sub16(full, alo), rlo, slo),
                                   pairQuotients(hi, V::sub16(full, ahi), rhi, shi));
            auto narrow = [&](T x, T a, T c, T r) {
                return K::div255(V::add16(V::mullo16(c, V::sub16(full, a)), V::mullo16(x, r)));
            };
            return V::packus16(narrow(lo, alo, slo, rlo), narrow(hi, ahi, shi, rhi));
        });
    }
    // D.Sa + S.(1 - Da), alpha Sa; bytes wrap as the per-pixel rule's do;
    // 16-bit lanes where every target byte is at most its alpha.
    static void dstAtop(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const T full = V::set16(255), colour = K::colourLanes(), low = V::set16(0xFF);
        runs(p, src, len, opacity, [=](T v, T s) {
            const T zero = V::zero();
            const T lo = V::unpacklo8(v, zero), hi = V::unpackhi8(v, zero);
            const T slo = V::unpacklo8(s, zero), shi = V::unpackhi8(s, zero);
            const T alo = K::alphas16(lo), ahi = K::alphas16(hi);
            const T nlo = V::sub16(full, V::and_(alo, colour)), nhi = V::sub16(full, V::and_(ahi, colour));
            const T salo = V::and_(K::alphas16(slo), colour), sahi = V::and_(K::alphas16(shi), colour);
            if (K::anyAboveAlpha(lo, alo, hi, ahi))
                return V::packus16(V::and_(pairQuotients(lo, nlo, salo, slo), low),
                                   V::and_(pairQuotients(hi, nhi, sahi, shi), low));
            auto narrow = [&](T x, T n, T c, T sa) {
                return K::div255(V::add16(V::mullo16(x, sa), V::mullo16(c, n)));
            };
            return V::packus16(narrow(lo, nlo, slo, salo), narrow(hi, nhi, shi, sahi));
        });
    }
    // The source itself: src at full coverage.
    static void copy(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        runs(p, src, len, opacity, [=](T, T s) { return s; });
    }
    // A source pixel without alpha leaves its target as it is.
    static void plus(std::uint8_t* p, const std::uint8_t* src, unsigned len, unsigned opacity) noexcept {
        const T zero = V::zero();
        runs<Unchanged::ClearSource>(p, src, len, opacity, [=](T v, T s) {
            const T sum = V::addsu8(v, s);
            const T r = V::minu8(sum, K::alphas8(sum));
            const T none = V::cmpeq32(V::srli32(s, 24), zero);
            return V::or_(V::and_(none, v), V::andnot(none, r));
        });
    }
};

// The loops with a colour per pixel of one source form: target row, source
// row, length, opacity (read by the faded forms only).
using ColourLoop = void (*)(std::uint8_t*, const std::uint8_t*, unsigned, unsigned) noexcept;
struct ColourLoops {
    ColourLoop src, dstOver, srcIn, srcOut, dstIn, dstOut, plus, srcAtop, dstAtop, xorRule, srcOver;
};

template <class V, SourceForm Form>
constexpr ColourLoops colourLoopsOf = {
    &ColourKernels<V, Form>::copy,
    &ColourKernels<V, Form>::dstOver,
    &ColourKernels<V, Form>::template sourceByTargetAlpha<false, true>,
    &ColourKernels<V, Form>::template sourceByTargetAlpha<true, false>,
    &ColourKernels<V, Form>::template targetBySourceAlpha<false>,
    &ColourKernels<V, Form>::template targetBySourceAlpha<true>,
    &ColourKernels<V, Form>::plus,
    &ColourKernels<V, Form>::srcAtop,
    &ColourKernels<V, Form>::dstAtop,
    &ColourKernels<V, Form>::xorRule,
    &ColourKernels<V, Form>::srcOver,
};

// The loops of one lane width, as the rules' entry points call them.
struct KernelTable {
    void (*fill)(std::uint8_t*, unsigned, std::uint32_t) noexcept;
    void (*lerp)(std::uint8_t*, unsigned, const unsigned*, unsigned) noexcept;
    void (*scaleBytes)(std::uint8_t*, unsigned, unsigned) noexcept;
    void (*srcIn)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*srcOut)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*dstOver)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*xorRule)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*dstAtop)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*srcAtop)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*multiply)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*screen)(std::uint8_t*, unsigned, PremultipliedColor) noexcept;
    void (*plus)(std::uint8_t*, unsigned, std::uint32_t) noexcept;
    // A colour per pixel at full coverage, one set per SourceForm.
    ColourLoops colours[unsigned(SourceForm::Count)];
};

template <class V>
constexpr KernelTable kernelTableOf = {
    &Kernels<V>::fill,
    &Kernels<V>::lerp,
    &Kernels<V>::scaleBytes,
    &Kernels<V>::template sourceByTargetAlpha<false, true>,
    &Kernels<V>::template sourceByTargetAlpha<true, false>,
    &Kernels<V>::dstOver,
    &Kernels<V>::xorRule,
    &Kernels<V>::dstAtop,
    &Kernels<V>::srcAtop,
    &Kernels<V>::multiply,
    &Kernels<V>::screen,
    &Kernels<V>::plus,
    {colourLoopsOf<V, SourceForm::Colours>, colourLoopsOf<V, SourceForm::Premultiplied>,
     colourLoopsOf<V, SourceForm::PremultipliedFaded>, colourLoopsOf<V, SourceForm::Straight>,
     colourLoopsOf<V, SourceForm::StraightFaded>},
};

// The AVX2 form (ConstantSourceSpansAvx2.cpp); only for a processor that
// runs AVX2.
extern const KernelTable avx2Kernels;

}  // namespace constantspans
}  // namespace wyr
