#pragma once

// The 8-bit product a·b/255 rounded to nearest, worked out without the
// library's tables: what mulTable[a][b] must hold, and the oracle of the
// pixel tests.
namespace wyrtest {

constexpr int mul255(int a, int b) { return (2 * a * b + 255) / 510; }

}  // namespace wyrtest
