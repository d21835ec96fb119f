/*
 * Checks the 256 x 256 multiply and divide tables and the two sRGB tables, first against rounded
 * arithmetic and listed values, then through round trips and the run-time formulas. The first
 * index of the divide table is alpha and the second the premultiplied channel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "wyr/core/LookupTables.h"

using namespace wyr;

TEST(LookupTables, MulTableIsRoundedProductForAllPairs) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(mulTable[a][b], static_cast<int>(std::lround(a * b / 255.0))) << a << " x " << b;
}

TEST(LookupTables, ListedValues) {
    // The cases cover rounding and the limits: 64 * 255 / 128 = 127.5 gives 128, a channel above
    // its alpha (150 over 100) gives 255, and alpha 0 gives 0.
    struct Case {
        const std::uint8_t (*table)[256];
        int a, b, expected;
    } cases[] = {
        {mulTable, 128, 255, 128}, {mulTable, 255, 200, 200}, {mulTable, 1, 1, 0},     {mulTable, 128, 128, 64},
        {divTable, 128, 64, 128},  {divTable, 255, 100, 100}, {divTable, 2, 1, 128},   {divTable, 100, 100, 255},
        {divTable, 100, 150, 255}, {divTable, 0, 77, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.a][c.b], c.expected) << c.a << ", " << c.b;
    EXPECT_EQ(srgbToLinearTable[128], 55);
    EXPECT_EQ(srgbToLinearTable[255], 255);
    EXPECT_EQ(srgbToLinearTable[0], 0);
    EXPECT_EQ(linearToSrgbTable[1], 13);
    EXPECT_EQ(linearToSrgbTable[255], 255);
}

TEST(LookupTables, DivTableUndoesPremultiplication) {
    // Premultiplying then dividing returns the channel within rounding.
    for (int a = 1; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const int back = divTable[a][mulTable[a][c]];
            // The bound is 255 / a rounded up: 1 at alpha 255, 3 at alpha 100. For alpha 2 and
            // channel 100 the product rounds to 1, which divides back to 128, an error of 28
            // against 128 allowed.
            ASSERT_LE(std::abs(back - c), (255 + a - 1) / a) << "alpha " << a << " channel " << c;
        }
}

TEST(LookupTables, SrgbTablesAreMonotonicRoundTrips) {
    for (int i = 1; i < 256; ++i) {
        // Equal neighbours are allowed, since several dark sRGB values share one linear entry.
        EXPECT_GE(srgbToLinearTable[i], srgbToLinearTable[i - 1]);
        EXPECT_GE(linearToSrgbTable[i], linearToSrgbTable[i - 1]);
    }
    // Encoding then decoding is close to the identity in linear space.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(srgbToLinearTable[linearToSrgbTable[i]], i, 1);
}

// The compiler evaluates the tables; they must equal the same formulas
// evaluated at run time, entry for entry.
TEST(LookupTables, CompileTimeTablesEqualRunTimeFormulas) {
    auto rounded = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    for (int a = 1; a < 256; ++a) {
        const double inv = 255.0 / a;
        // Row and column 0 are left out: the formula would divide by zero there or disagree with
        // the saturated 255.
        for (int b = 1; b < 256; ++b) ASSERT_EQ(divTable[a][b], b < a ? rounded(b * inv) : 255) << a << ", " << b;
    }
    for (int i = 0; i < 256; ++i) {
        const double x = i * (1.0 / 255.0);
        // Reciprocals are multiplied in, which can differ from a division in the last bit. Entry
        // 128 gives about 0.2159, and 255 times that rounds to 55.
        const double lin = x <= 0.003928 ? x * (1.0 / 12.92) : std::pow((x + 0.055) * (1.0 / 1.055), 2.4);
        const double enc = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
        ASSERT_EQ(srgbToLinearTable[i], rounded(255.0 * lin)) << i;
        ASSERT_EQ(linearToSrgbTable[i], rounded(255.0 * enc)) << i;
    }
}

// Usable in constant expressions, so no reader can see them unbuilt.
static_assert(mulTable[128][128] == 64 && divTable[2][1] == 128 && srgbToLinearTable[128] == 55);
