#pragma once

#include <cmath>
#include <cstdint>

namespace wyr {

// The composite's extra alpha applied to a colour's alpha: it fades what is
// drawn, never the coverage. A NaN fails both tests and leaves the alpha as is,
// like 1.0.
inline std::uint8_t fadedAlpha(std::uint8_t a, float extraAlpha) noexcept {
    if (extraAlpha <= 0.0f) return 0;
    if (extraAlpha < 1.0f && a != 0) return static_cast<std::uint8_t>(std::floor(a * double(extraAlpha) + 0.5));
    return a;
}

}  // namespace wyr
