/*
 * Fills the multiply, divide and sRGB conversion tables in one pass, after which later calls to
 * the builder return at once.
 */
#include "wyr/jni/LookupTables.h"

#include <cmath>

namespace wyr {

std::uint8_t mulTable[256][256];
std::uint8_t divTable[256][256];
std::uint8_t srgbToLinearTable[256];
std::uint8_t linearToSrgbTable[256];

namespace {
bool built = false;

std::uint8_t rounded(double v) noexcept { return static_cast<std::uint8_t>(std::floor(v + 0.5)); }
}  // namespace

void buildLookupTables() noexcept {
    if (built) return;
    built = true;
    for (int i = 0; i < 256; ++i) {
        mulTable[0][i] = mulTable[i][0] = 0;
        divTable[0][i] = divTable[i][0] = 0;
    }
    for (int a = 1; a < 256; ++a) {
        const double fa = a * (1.0 / 255.0);
        const double inv = 255.0 / a;
        for (int b = 1; b < 256; ++b) {
            mulTable[a][b] = rounded(b * fa);
            // From b = a upwards the quotient reaches 255, so it is capped before it could
            // overflow a byte: a = 128, b = 64 gives 127.5, stored as 128.
            divTable[a][b] = b < a ? rounded(b * inv) : 255;
        }
    }
    for (int i = 0; i < 256; ++i) {
        const double x = i * (1.0 / 255.0);
        // Only i = 0 and 1 fall on the linear segment, since 1/255 is about 0.00392.
        const double lin = x <= 0.003928 ? x * (1.0 / 12.92) : std::pow((x + 0.055) * (1.0 / 1.055), 2.4);
        srgbToLinearTable[i] = rounded(255.0 * lin);
        const double enc = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
        linearToSrgbTable[i] = rounded(255.0 * enc);
    }
}

}  // namespace wyr
