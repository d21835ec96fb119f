#pragma once

#include <new>

#include "wyr/core/Pixel.h"
#include "wyr/state/Paint.h"
#include "wyr/state/SolidPaint.h"
#include "wyr/state/StateSlot.h"

namespace wyr {

// Puts a solid colour into a state's paint slot without allocating where it
// can: the same colour keeps the paint, and a solid paint held by this slot
// alone (no clone shares it, no weak reference watches it) is rebuilt in
// place with the new colour. Drawing code that changes colour per shape then
// costs no allocation per call. Otherwise a new paint is installed; if it
// can not be allocated the slot is left as it was.
inline void setSolidPaint(Paint*& slot, const StraightColor& c) noexcept {
    if (slot && slot->kind() == PAINT_SOLID) {
        auto* current = static_cast<SolidPaint*>(slot);
        const StraightColor old = current->color();
        if (old.r == c.r && old.g == c.g && old.b == c.b && old.a == c.a) return;
        if (current->refCount() == 1 && !current->hasLifeToken()) {
            current->~SolidPaint();
            slot = new (current) SolidPaint(c);
            slot->addRef();
            return;
        }
    }
    install(slot, new (std::nothrow) SolidPaint(c));
}

}  // namespace wyr
