#pragma once

#include "wyr/core/StateObject.h"

namespace wyr {

// Paint kind codes.
constexpr int PAINT_SOLID = 0;
constexpr int PAINT_GRADIENT = 1;
constexpr int PAINT_TEXTURE = 2;
constexpr int PAINT_LINE_PATTERN = 3;

// What fills shapes. Immutable once built; shared between a Graphics and its
// clones by reference count.
class Paint : public StateObject {
public:
    virtual int kind() const noexcept = 0;
    // Kept as a state's spare (see GraphicsState::replacePaint): lets go of
    // the objects it refers to (a texture's image), to be given values again
    // before it is used.
    virtual void letGoOfSources() noexcept {}
};

}  // namespace wyr
