#pragma once

#include <cmath>
#include <cstdint>

namespace wyr {

// 8-bit colour arithmetic by table. The tables are pure functions of their
// indices, so they are computed by the compiler: every reader (the JNI
// library, the static archive, a test or benchmark) sees them built, with no
// start-up order to get wrong.
// mulTable[a][b] = round(a*b/255); divTable[a][b] = round(b*255/a), at most 255.
namespace tables {

struct Square {
    std::uint8_t v[256][256];
};
struct Line {
    std::uint8_t v[256];
};

constexpr std::uint8_t rounded(double v) { return static_cast<std::uint8_t>(std::floor(v + 0.5)); }

constexpr Square buildMul() {
    Square t{};
    for (int a = 1; a < 256; ++a) {
        const double fa = a * (1.0 / 255.0);
        for (int b = 1; b < 256; ++b) t.v[a][b] = rounded(b * fa);
    }
    return t;
}

constexpr Square buildDiv() {
    Square t{};
    for (int a = 1; a < 256; ++a) {
        const double inv = 255.0 / a;
        for (int b = 1; b < 256; ++b) t.v[a][b] = b < a ? rounded(b * inv) : 255;
    }
    return t;
}

constexpr Line buildSrgbToLinear() {
    Line t{};
    for (int i = 0; i < 256; ++i) {
        const double x = i * (1.0 / 255.0);
        const double lin = x <= 0.003928 ? x * (1.0 / 12.92) : std::pow((x + 0.055) * (1.0 / 1.055), 2.4);
        t.v[i] = rounded(255.0 * lin);
    }
    return t;
}

constexpr Line buildLinearToSrgb() {
    Line t{};
    for (int i = 0; i < 256; ++i) {
        const double x = i * (1.0 / 255.0);
        const double enc = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
        t.v[i] = rounded(255.0 * enc);
    }
    return t;
}

inline constexpr Square mul = buildMul();
inline constexpr Square div = buildDiv();
inline constexpr Line srgbToLinear = buildSrgbToLinear();
inline constexpr Line linearToSrgb = buildLinearToSrgb();

}  // namespace tables

inline constexpr const std::uint8_t (&mulTable)[256][256] = tables::mul.v;
inline constexpr const std::uint8_t (&divTable)[256][256] = tables::div.v;
inline constexpr const std::uint8_t (&srgbToLinearTable)[256] = tables::srgbToLinear.v;
inline constexpr const std::uint8_t (&linearToSrgbTable)[256] = tables::linearToSrgb.v;

// The start-up routine still calls this; the tables need no building.
constexpr void buildLookupTables() noexcept {}

}  // namespace wyr
