#pragma once

#include <cstdint>

namespace wyr {

// 8-bit colour arithmetic by table, built once at library start-up.
// mulTable[a][b] = round(a*b/255); divTable[a][b] = round(b*255/a), at most 255.
extern std::uint8_t mulTable[256][256];
extern std::uint8_t divTable[256][256];
extern std::uint8_t srgbToLinearTable[256];
extern std::uint8_t linearToSrgbTable[256];

void buildLookupTables() noexcept;

}  // namespace wyr
