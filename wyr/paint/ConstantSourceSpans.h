#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "wyr/core/Pixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

#if defined(__SSE2__)

// SSE2 loops for runs of one premultiplied source colour at one coverage (a
// solid fill's rows, an anti-aliased interior), for the rules whose result
// there is a product of two bytes: clear, src, src-in, src-out, dst-in,
// dst-out, dst-over, dst-atop, xor, multiply and screen at full coverage,
// clear, src, src-atop and plus at any. Each gives
// exactly the bytes of the rule's per-pixel function (BlendOps.h), since
// round(x / 255) of a product of two bytes is (t + (t >> 8)) >> 8 with
// t = x + 128, in 16 bits. run() returns false for what it does not handle,
// and the caller takes its general loop.
namespace constantspans {

// Four pixels at a time; the pixels left over go through pixel(p). The
// vector function captures its constants by value and is copied here: held
// by reference, the compiler must reload them after every store through p
// (bytes may alias anything), which ties each step to the one before.
template <class Vector, class Pixel>
void runs(std::uint8_t* p, unsigned len, Vector&& vector, Pixel&& pixel) noexcept {
    const std::decay_t<Vector> f = vector;
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), f(v));
    }
    for (; i < len; ++i, p += 4) pixel(p);
}

// round(x * m / 255) in each 16-bit lane, x and m bytes.
inline __m128i mulDiv255(__m128i x, __m128i m) noexcept {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// round(x / 255) of sums below 2^16 in each 16-bit lane.
inline __m128i div255(__m128i x) noexcept {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline unsigned div255(unsigned x) noexcept { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Each 16-bit lane's pixel alpha in all four of its lanes.
inline __m128i alphas16(__m128i x) noexcept {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// Each pixel's alpha byte in all four of its bytes.
inline __m128i alphas8(__m128i v) noexcept {
    const __m128i a = _mm_srli_epi32(v, 24);
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    return _mm_or_si128(a2, _mm_slli_epi32(a2, 16));
}

// A function of the bytes, applied to 16 at a time in 16-bit lanes.
template <class Lanes>
__m128i perByte(__m128i v, Lanes&& lanes) noexcept {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(lanes(_mm_unpacklo_epi8(v, zero)), lanes(_mm_unpackhi_epi8(v, zero)));
}

inline std::uint32_t pixelOf(unsigned b, unsigned g, unsigned r, unsigned a) noexcept {
    return std::uint32_t(b) | std::uint32_t(g) << 8 | std::uint32_t(r) << 16 | std::uint32_t(a) << 24;
}

inline void fill(std::uint8_t* p, unsigned len, std::uint32_t value) noexcept {
    const __m128i v = _mm_set1_epi32(int(value));
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    for (; i < len; ++i, p += 4) std::memcpy(p, &value, 4);
}

// b * (255 - k) + c * k for each byte b and its channel's c, over 255.
inline bool lerp(std::uint8_t* p, unsigned len, const unsigned c[4], unsigned cover) noexcept {
    if (cover == 0) return true;
    if (cover == 255) {
        fill(p, len, pixelOf(c[0], c[1], c[2], c[3]));
        return true;
    }
    const unsigned keep = 255 - cover;
    const __m128i m = _mm_set1_epi16(short(keep));
    const __m128i add = _mm_setr_epi16(short(c[0] * cover), short(c[1] * cover), short(c[2] * cover),
                                       short(c[3] * cover), short(c[0] * cover), short(c[1] * cover),
                                       short(c[2] * cover), short(c[3] * cover));
    runs(
        p, len,
        [=](__m128i v) {
            return perByte(v, [&](__m128i x) { return div255(_mm_add_epi16(_mm_mullo_epi16(x, m), add)); });
        },
        [&](std::uint8_t* q) {
            for (int i = 0; i < 4; ++i) q[i] = std::uint8_t(div255(q[i] * keep + c[i] * cover));
        });
    return true;
}

struct Clear {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor, unsigned cover) noexcept {
        const unsigned zero[4] = {0, 0, 0, 0};
        return lerp(p, len, zero, cover);
    }
};

struct Src {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        const unsigned c[4] = {s.b, s.g, s.r, s.a};
        return lerp(p, len, c, cover);
    }
};

// Every byte times m over 255, at full coverage.
inline void scaleBytes(std::uint8_t* p, unsigned len, unsigned m) noexcept {
    const __m128i mv = _mm_set1_epi16(short(m));
    runs(
        p, len, [=](__m128i v) { return perByte(v, [&](__m128i x) { return mulDiv255(x, mv); }); },
        [&](std::uint8_t* q) {
            for (int i = 0; i < 4; ++i) q[i] = std::uint8_t(div255(q[i] * m));
        });
}

struct DstIn {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (cover != 255) return false;
        scaleBytes(p, len, s.a);
        return true;
    }
};

struct DstOut {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (cover != 255) return false;
        scaleBytes(p, len, 255u - s.a);
        return true;
    }
};

// The source times the target's alpha (or its complement) over 255, at full
// coverage. keepClear: a target without alpha is left as it is.
template <bool Complement, bool KeepClear>
bool sourceByTargetAlpha(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    const __m128i src = _mm_setr_epi16(short(s.b), short(s.g), short(s.r), short(s.a), short(s.b), short(s.g),
                                       short(s.r), short(s.a));
    const __m128i full = _mm_set1_epi16(255);
    const unsigned c[4] = {s.b, s.g, s.r, s.a};
    runs(
        p, len,
        [=](__m128i v) {
            const __m128i r = perByte(v, [&](__m128i x) {
                const __m128i a = alphas16(x);
                return mulDiv255(src, Complement ? _mm_sub_epi16(full, a) : a);
            });
            if (!KeepClear) return r;
            const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(v, 24), _mm_setzero_si128());
            return _mm_or_si128(_mm_and_si128(clear, v), _mm_andnot_si128(clear, r));
        },
        [&](std::uint8_t* q) {
            const unsigned da = q[3];
            if (KeepClear && da == 0) return;
            const unsigned m = Complement ? 255 - da : da;
            for (int i = 0; i < 4; ++i) q[i] = std::uint8_t(div255(c[i] * m));
        });
    return true;
}

struct SrcIn {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return sourceByTargetAlpha<false, true>(p, len, s, cover);
    }
};

struct SrcOut {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        return sourceByTargetAlpha<true, false>(p, len, s, cover);
    }
};

// Dst-over at full coverage: every byte plus the source's times the
// target's transparency over 255, limited to 255.
struct DstOver {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (cover != 255) return false;
        const __m128i src = _mm_setr_epi16(short(s.b), short(s.g), short(s.r), short(s.a), short(s.b), short(s.g),
                                           short(s.r), short(s.a));
        const __m128i full = _mm_set1_epi16(255);
        const unsigned c[4] = {s.b, s.g, s.r, s.a};
        runs(
            p, len,
            [=](__m128i v) {
                return perByte(v, [&](__m128i x) {
                    return _mm_add_epi16(x, mulDiv255(src, _mm_sub_epi16(full, alphas16(x))));
                });
            },
            [&](std::uint8_t* q) {
                const unsigned m = 255 - q[3];
                for (int i = 0; i < 4; ++i) {
                    const unsigned v = q[i] + div255(c[i] * m);
                    q[i] = std::uint8_t(v < 255 ? v : 255);
                }
            });
        return true;
    }
};

// round((u * m + v * n) / 255) in each 16-bit lane, all four bytes, in 32
// bits: the sum can pass 2^16 for colours above their alpha. The quotient
// in single precision is within 1e-4 of the exact one and a sum of whole
// numbers over 255 is never nearer than 1/510 to a half, so the rounding is
// exact.
inline __m128i twoProducts(__m128i u, __m128i m, __m128i v, __m128i n) noexcept {
    const __m128 k = _mm_set1_ps(1.0f / 255.0f), half = _mm_set1_ps(0.5f);
    auto quotient = [&](__m128i uv, __m128i mn) {
        const __m128 x = _mm_cvtepi32_ps(_mm_madd_epi16(uv, mn));
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, k), half));
    };
    return _mm_packs_epi32(quotient(_mm_unpacklo_epi16(u, v), _mm_unpacklo_epi16(m, n)),
                           quotient(_mm_unpackhi_epi16(u, v), _mm_unpackhi_epi16(m, n)));
}
inline __m128i lanes16(unsigned b, unsigned g, unsigned r, unsigned a) noexcept {
    return _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a));
}
// Alpha lanes zero, colour lanes all ones.
inline __m128i colourLanes() noexcept { return lanes16(0xFFFF, 0xFFFF, 0xFFFF, 0); }

// Xor at full coverage: S.(1 - Da) + D.(1 - Sa) for every byte, limited to
// 255.
struct Xor {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (cover != 255) return false;
        const __m128i src = lanes16(s.b, s.g, s.r, s.a), full = _mm_set1_epi16(255);
        const __m128i rest = _mm_set1_epi16(short(255 - s.a));
        const unsigned c[4] = {s.b, s.g, s.r, s.a};
        runs(
            p, len,
            [=](__m128i v) {
                return perByte(v, [&](__m128i x) {
                    return twoProducts(src, _mm_sub_epi16(full, alphas16(x)), x, rest);
                });
            },
            [&](std::uint8_t* q) {
                const unsigned da = q[3];
                for (int i = 0; i < 4; ++i) {
                    const unsigned v = (c[i] * (255 - da) + q[i] * (255 - c[3]) + 127) / 255;
                    q[i] = std::uint8_t(v < 255 ? v : 255);
                }
            });
        return true;
    }
};

// Dst-atop at full coverage: D.Sa + S.(1 - Da), alpha Sa; bytes wrap as
// the per-pixel rule's do.
struct DstAtop {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (cover != 255) return false;
        const __m128i src = lanes16(s.b, s.g, s.r, s.a), full = _mm_set1_epi16(255);
        const __m128i sa = lanes16(s.a, s.a, s.a, 0), colour = colourLanes(), low = _mm_set1_epi16(0xFF);
        const unsigned c[4] = {s.b, s.g, s.r, s.a};
        runs(
            p, len,
            [=](__m128i v) {
                return perByte(v, [&](__m128i x) {
                    const __m128i n = _mm_sub_epi16(full, _mm_and_si128(alphas16(x), colour));
                    return _mm_and_si128(twoProducts(x, sa, src, n), low);
                });
            },
            [&](std::uint8_t* q) {
                const unsigned da = q[3];
                for (int i = 0; i < 3; ++i) q[i] = std::uint8_t((q[i] * c[3] + c[i] * (255 - da) + 127) / 255);
                q[3] = std::uint8_t(c[3]);
            });
        return true;
    }
};

// Src-atop at any coverage: the source scaled by the coverage (each channel
// rounded), then S.Da + D.(1 - Sa) with each product rounded, limited to
// 255; alpha stays.
struct SrcAtop {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        const unsigned sb = div255(s.b * cover), sg = div255(s.g * cover), sr = div255(s.r * cover),
                       sa = div255(s.a * cover);
        const __m128i src = lanes16(sb, sg, sr, 0), keep = lanes16(255 - sa, 255 - sa, 255 - sa, 255);
        const unsigned c[3] = {sb, sg, sr};
        runs(
            p, len,
            [=](__m128i v) {
                return perByte(v, [&](__m128i x) {
                    return _mm_add_epi16(mulDiv255(x, keep), mulDiv255(src, alphas16(x)));
                });
            },
            [&](std::uint8_t* q) {
                const unsigned da = q[3];
                for (int i = 0; i < 3; ++i) {
                    const unsigned v = div255((255 - sa) * q[i]) + div255(da * c[i]);
                    q[i] = std::uint8_t(v < 255 ? v : 255);
                }
            });
        return true;
    }
};

// The alpha of the separable modes at full coverage, Sa + Da - Sa.Da, as
// Da + Sa.(1 - Da), in every lane of a pixel; colours are limited to it.
inline __m128i unionAlpha16(__m128i x, __m128i sa, __m128i full) noexcept {
    const __m128i da = alphas16(x);
    return _mm_add_epi16(da, mulDiv255(sa, _mm_sub_epi16(full, da)));
}

// Multiply at full coverage: S.(D + 1 - Da) + D.(1 - Sa) over 255, limited
// to the new alpha. A source without alpha leaves the target alone.
struct Multiply {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (cover != 255) return false;
        if (s.a == 0) return true;
        const __m128i src = lanes16(s.b, s.g, s.r, 0), full = _mm_set1_epi16(255);
        const __m128i sa = _mm_set1_epi16(short(s.a)), rest = _mm_set1_epi16(short(255 - s.a));
        const unsigned c[3] = {s.b, s.g, s.r};
        runs(
            p, len,
            [=](__m128i v) {
                return perByte(v, [&](__m128i x) {
                    const __m128i outA = unionAlpha16(x, sa, full);
                    const __m128i m = _mm_sub_epi16(_mm_add_epi16(x, full), alphas16(x));
                    const __m128i colour = _mm_min_epi16(twoProducts(src, m, x, rest), outA);
                    return _mm_or_si128(_mm_and_si128(colourLanes(), colour), _mm_andnot_si128(colourLanes(), outA));
                });
            },
            [&](std::uint8_t* q) {
                const unsigned da = q[3], outA = da + div255(s.a * (255 - da));
                for (int i = 0; i < 3; ++i) {
                    const unsigned v = (c[i] * (q[i] + 255 - da) + q[i] * (255 - s.a) + 127) / 255;
                    q[i] = std::uint8_t(v < outA ? v : outA);
                }
                q[3] = std::uint8_t(outA);
            });
        return true;
    }
};

// Screen at full coverage: S + D.(1 - S), limited to the new alpha.
struct Screen {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (cover != 255) return false;
        if (s.a == 0) return true;
        const __m128i src = lanes16(s.b, s.g, s.r, 0), full = _mm_set1_epi16(255);
        const __m128i sa = _mm_set1_epi16(short(s.a)), inv = _mm_sub_epi16(full, src);
        const unsigned c[3] = {s.b, s.g, s.r};
        runs(
            p, len,
            [=](__m128i v) {
                return perByte(v, [&](__m128i x) {
                    const __m128i outA = unionAlpha16(x, sa, full);
                    const __m128i colour = _mm_min_epi16(_mm_add_epi16(src, mulDiv255(x, inv)), outA);
                    return _mm_or_si128(_mm_and_si128(colourLanes(), colour), _mm_andnot_si128(colourLanes(), outA));
                });
            },
            [&](std::uint8_t* q) {
                const unsigned da = q[3], outA = da + div255(s.a * (255 - da));
                for (int i = 0; i < 3; ++i) {
                    const unsigned v = c[i] + div255(q[i] * (255 - c[i]));
                    q[i] = std::uint8_t(v < outA ? v : outA);
                }
                q[3] = std::uint8_t(outA);
            });
        return true;
    }
};

// Plus: the source scaled by the coverage (each channel rounded), added with
// saturation, the colour limited to the new alpha.
struct Plus {
    static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
        if (unsigned(s.a) * cover == 0) return true;  // no source arrives: the target stays
        const std::uint32_t add = pixelOf(div255(s.b * cover), div255(s.g * cover), div255(s.r * cover),
                                          div255(s.a * cover));
        const __m128i a = _mm_set1_epi32(int(add));
        runs(
            p, len,
            [=](__m128i v) {
                const __m128i sum = _mm_adds_epu8(v, a);
                return _mm_min_epu8(sum, alphas8(sum));
            },
            [&](std::uint8_t* q) {
                const std::uint8_t* k = reinterpret_cast<const std::uint8_t*>(&add);
                const unsigned outA = q[3] + k[3] > 255 ? 255 : q[3] + k[3];
                for (int i = 0; i < 3; ++i) {
                    const unsigned v = q[i] + k[i];
                    q[i] = std::uint8_t(v < outA ? v : outA);
                }
                q[3] = std::uint8_t(outA);
            });
        return true;
    }
};

}  // namespace constantspans

#else

// Without SSE2 (a 32-bit target built without it) every rule takes its
// general per-pixel loop.
namespace constantspans {
struct NoVectorLoop {
    static bool run(std::uint8_t*, unsigned, PremultipliedColor, unsigned) noexcept { return false; }
};
using Clear = NoVectorLoop;
using Src = NoVectorLoop;
using DstOver = NoVectorLoop;
using SrcIn = NoVectorLoop;
using DstIn = NoVectorLoop;
using SrcOut = NoVectorLoop;
using DstOut = NoVectorLoop;
using SrcAtop = NoVectorLoop;
using DstAtop = NoVectorLoop;
using Xor = NoVectorLoop;
using Plus = NoVectorLoop;
using Multiply = NoVectorLoop;
using Screen = NoVectorLoop;
}  // namespace constantspans

#endif

}  // namespace wyr
