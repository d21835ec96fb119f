#pragma once

// The gradient shapes: a point of gradient space, in value units (1/16 of a
// gradient unit; P2 lies at X = 4096), to the shape's value V in value units.
//
// Each shape has two forms. value() takes integers below 2^31 in magnitude
// (what the fixed-point interpolator yields, and far-away points that still
// fit) and reproduces AGG's gradient functions, with the squares and products
// in 64 bits so that nothing overflows. wideValue() takes any double (already
// whole numbers) for points beyond that, where only the band they fall into
// matters.
#include <agg_math.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "wyr/paint/gradient/GradientPaint.h"

namespace wyr {
namespace gradient {

// 4096 value units are the end of the colour table.
constexpr int kValueScale = 4096;
// Values are kept within this magnitude before they become integers: far
// beyond the table's end, far inside the range of a 64-bit shift.
constexpr double kValueLimit = 1099511627776.0;  // 2^40

inline double clampValue(double v) noexcept {
    return v > kValueLimit ? kValueLimit : (v < -kValueLimit ? -kValueLimit : v);
}

// AGG's table square root below 2^32 (its bytes); an exact integer root above.
inline std::int64_t isqrt(std::uint64_t s) noexcept {
    if (s < (std::uint64_t(1) << 32)) return agg::fast_sqrt(unsigned(s));
    auto r = std::uint64_t(std::sqrt(double(s)));
    while (r * r > s) --r;
    while ((r + 1) * (r + 1) <= s) ++r;
    return std::int64_t(r);
}

inline std::uint64_t mag(std::int64_t v) noexcept { return std::uint64_t(v < 0 ? -v : v); }

struct Radial {
    std::int64_t value(std::int64_t x, std::int64_t y) const noexcept {
        return isqrt(mag(x) * mag(x) + mag(y) * mag(y));
    }
    double wideValue(double x, double y) const noexcept { return std::floor(std::sqrt(x * x + y * y)); }
};

// AGG's radial gradient with a focus (r, fx, fy all in value units, rounded),
// the focus already inside 0.99·r. The double result is clamped before it
// becomes an integer.
class RadialFocus {
public:
    explicit RadialFocus(const GradientFocus& f) noexcept;
    std::int64_t value(std::int64_t x, std::int64_t y) const noexcept {
        return roundValue(wideValue(double(x), double(y)));
    }
    double wideValue(double x, double y) const noexcept {
        const double dx = x - fx_, dy = y - fy_;
        const double d2 = dx * fy_ - dy * fx_;
        const double d3 = r2_ * (dx * dx + dy * dy) - d2 * d2;
        return (dx * fx_ + dy * fy_ + std::sqrt(std::fabs(d3))) * mul_;
    }

    // The constants, for the vector form (GradientFocusSpans).
    double fx() const noexcept { return fx_; }
    double fy() const noexcept { return fy_; }
    double r2() const noexcept { return r2_; }
    double mul() const noexcept { return mul_; }

private:
    // AGG's iround (half away from zero), after the clamp.
    static std::int64_t roundValue(double v) noexcept {
        if (!(v == v)) return 0;
        v = clampValue(v);
        return std::int64_t(v < 0 ? v - 0.5 : v + 0.5);
    }
    double fx_ = 0, fy_ = 0, r2_ = 0, mul_ = 0;
};

struct Linear {
    std::int64_t value(std::int64_t x, std::int64_t) const noexcept { return x; }
    double wideValue(double x, double) const noexcept { return x; }
};

struct Diamond {
    std::int64_t value(std::int64_t x, std::int64_t y) const noexcept {
        const std::int64_t ax = std::llabs(x), ay = std::llabs(y);
        return ax > ay ? ax : ay;
    }
    double wideValue(double x, double y) const noexcept { return std::fmax(std::fabs(x), std::fabs(y)); }
};

// 0 along the direction of P2, 4096 opposite it.
struct Conic {
    std::int64_t value(std::int64_t x, std::int64_t y) const noexcept {
        return std::int64_t(wideValue(double(x), double(y)));
    }
    double wideValue(double x, double y) const noexcept {
        const double a = std::fabs(std::atan2(y, x)) * kValueScale / agg::pi;
        return a == a ? std::floor(a + 0.5) : 0.0;
    }
};

struct Xy {
    std::int64_t value(std::int64_t x, std::int64_t y) const noexcept {
        return std::int64_t(mag(x) * mag(y) / kValueScale);
    }
    double wideValue(double x, double y) const noexcept { return std::floor(std::fabs(x) * std::fabs(y) / kValueScale); }
};

struct SqrtXy {
    std::int64_t value(std::int64_t x, std::int64_t y) const noexcept { return isqrt(mag(x) * mag(y)); }
    double wideValue(double x, double y) const noexcept { return std::floor(std::sqrt(std::fabs(x) * std::fabs(y))); }
};

// The table index of a value: c = V >> 4 (rounding down), then the cycle.
template <int Cycle>
inline unsigned tableIndex(std::int64_t v) noexcept {
    const std::int64_t c = v >> 4;
    if constexpr (Cycle == CYCLE_REPEAT) {
        // The negative side counts down from 255: −1 → 254, −256 → 255.
        return c >= 0 ? unsigned(c & 255) : unsigned(255 - ((-c) & 255));
    } else if constexpr (Cycle == CYCLE_REFLECT) {
        std::int64_t r = c < 0 ? -c : c;
        if (r > 511) r %= 512;
        return unsigned(r > 255 ? 511 - r : r);
    } else {
        return unsigned(c < 0 ? 0 : (c > 255 ? 255 : c));
    }
}

// The table indices of a linear gradient's run of x coordinates (1/256
// gradient units, from the fixed-point interpolator), in place: the same as
// tableIndex(x >> 4) for each, four at a time. Without branches: repeat's
// negative side, 255 - ((-c) mod 256), is (c - 1) mod 256; reflect's fold of
// |c| mod 512 is the complement of its low byte when bit 8 is set.
template <int Cycle>
inline void linearTableIndices(std::int32_t* v, unsigned n) noexcept {
    unsigned i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i c = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)), 8);
        __m128i k;
        if constexpr (Cycle == CYCLE_REPEAT) {
            k = _mm_and_si128(_mm_add_epi32(c, _mm_srai_epi32(c, 31)), low);
        } else if constexpr (Cycle == CYCLE_REFLECT) {
            const __m128i sign = _mm_srai_epi32(c, 31);
            const __m128i a = _mm_sub_epi32(_mm_xor_si128(c, sign), sign);
            const __m128i fold = _mm_sub_epi32(zero, _mm_and_si128(_mm_srli_epi32(a, 8), _mm_set1_epi32(1)));
            k = _mm_and_si128(_mm_xor_si128(a, fold), low);
        } else {
            // Saturating packs clamp to 0..255 on the way to bytes and back.
            const __m128i b = _mm_packus_epi16(_mm_packs_epi32(c, zero), zero);
            k = _mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), k);
    }
#endif
    for (; i < n; ++i) v[i] = std::int32_t(tableIndex<Cycle>(std::int64_t(v[i] >> 4)));
}

// The index of a value from the wide path. Repeat and reflect are periodic in
// V with 8192 value units (512 table entries) on each side of zero, so the
// value is reduced keeping its sign; pad only needs to know the side.
template <int Cycle>
inline unsigned wideTableIndex(double v) noexcept {
    if (!(v == v)) return 0;
    if constexpr (Cycle == CYCLE_PAD) {
        v = clampValue(v);
    } else {
        if (std::isinf(v)) return 0;
        v = std::fmod(v, 8192.0);
    }
    return tableIndex<Cycle>(std::int64_t(std::floor(v)));
}

}  // namespace gradient
}  // namespace wyr
