#include "wyr/core/Graphics.h"

namespace wyr {

void Graphics::renderWithPaint() {}

}  // namespace wyr
