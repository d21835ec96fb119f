/*
 * Keeps three numbers as given and wraps the image as a texture repeating on both axes.
 */
#include "wyr/paint/LinePattern.h"

#include "wyr/paint/ImageRendering.h"

namespace wyr {

LinePattern::LinePattern(NativeImage* image, double value1, double value2, double value3) noexcept
    : value1_(value1), value2_(value2), value3_(value3), texture_(image, kIdentity, WRAP_REPEAT, WRAP_REPEAT) {}

}  // namespace wyr
