/*
 * Checks the byte tables for multiplying and dividing by alpha and for converting between sRGB and
 * linear light. The multiply table is compared with the exact formula for all pairs, the others
 * through chosen values, order and round trips.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "wyr/jni/LookupTables.h"

using namespace wyr;

// No product lies exactly halfway between two results, since 255 is odd, so the direction in which
// ties are rounded does not matter.
TEST(LookupTables, MulTableIsRoundedProductForAllPairs) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(mulTable[a][b], static_cast<int>(std::lround(a * b / 255.0))) << a << " x " << b;
}

TEST(LookupTables, ListedValues) {
    struct Case {
        const std::uint8_t (*table)[256];
        // In divTable the first index is the alpha: 64 at alpha 128 gives 64 x 255 / 128 = 127.5,
        // rounded to 128. A channel above its alpha is capped at 255, and alpha 0 gives 0.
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
            // The allowed error is 255 / a rounded up, because a low alpha leaves few distinct
            // values: 1 at alpha 255, 3 at alpha 100 and 255 at alpha 1.
            ASSERT_LE(std::abs(back - c), (255 + a - 1) / a) << "alpha " << a << " channel " << c;
        }
}

TEST(LookupTables, SrgbTablesAreMonotonicRoundTrips) {
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(srgbToLinearTable[i], srgbToLinearTable[i - 1]);
        EXPECT_GE(linearToSrgbTable[i], linearToSrgbTable[i - 1]);
    }
    // Encoding then decoding is close to the identity in linear space.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(srgbToLinearTable[linearToSrgbTable[i]], i, 1);
}

// Building the tables again must be harmless once they are in use.
TEST(LookupTables, SecondBuildChangesNothing) {
    const std::uint8_t before = mulTable[200][100];
    buildLookupTables();
    EXPECT_EQ(mulTable[200][100], before);
}
