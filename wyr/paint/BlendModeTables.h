#pragma once

#include <cmath>

namespace wyr {

// Tables of the blend modes that divide or take a square root (colour dodge,
// colour burn, soft light), built by the compiler like LookupTables.h.
// reciprocalTable[n] = 1 / n (entry 0 unused): the divisors of dodge and burn
// are a difference of two source bytes or a source byte, whatever the
// coverage. unitTable[n] = n / 255 and rootTable[n] = sqrt(n / 255): soft
// light's square root of a target byte times the source alpha times the
// coverage is the product of three entries.
namespace tables {

struct FloatLine {
    float v[256];
};

constexpr FloatLine buildReciprocal() {
    FloatLine t{};
    for (int n = 1; n < 256; ++n) t.v[n] = 1.0f / float(n);
    return t;
}

constexpr FloatLine buildUnit() {
    FloatLine t{};
    for (int n = 0; n < 256; ++n) t.v[n] = float(n / 255.0);
    return t;
}

constexpr FloatLine buildRoot() {
    FloatLine t{};
    for (int n = 0; n < 256; ++n) t.v[n] = float(std::sqrt(n / 255.0));
    return t;
}

inline constexpr FloatLine reciprocal = buildReciprocal();
inline constexpr FloatLine unit = buildUnit();
inline constexpr FloatLine root = buildRoot();

}  // namespace tables

inline constexpr const float (&reciprocalTable)[256] = tables::reciprocal.v;
inline constexpr const float (&unitTable)[256] = tables::unit.v;
inline constexpr const float (&rootTable)[256] = tables::root.v;

}  // namespace wyr
