#pragma once

namespace wyr {

// Tables of colour dodge, colour burn and soft light, built by the compiler
// like LookupTables.h.
// reciprocalTable[n] = 1 / n (entry 0 unused): the divisors of dodge and burn
// are a difference of two source bytes or a source byte, whatever the
// coverage. unitTable[n] = n times the single-precision 1 / 255, rounded
// once (a vector multiplication gives the same), for soft light.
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
    for (int n = 0; n < 256; ++n) t.v[n] = float(n) * (1.0f / 255.0f);
    return t;
}

inline constexpr FloatLine reciprocal = buildReciprocal();
inline constexpr FloatLine unit = buildUnit();

}  // namespace tables

inline constexpr const float (&reciprocalTable)[256] = tables::reciprocal.v;
inline constexpr const float (&unitTable)[256] = tables::unit.v;

}  // namespace wyr
