#pragma once

namespace wyr {

// The installing rule of every paint, stroke and composite setter: a null
// object (failed allocation) changes nothing, the object already in the slot
// changes nothing, otherwise the old object is released and the new one held.
template <class Slot, class T>
void install(Slot*& slot, T* object) noexcept {
    if (!object || object == slot) return;
    if (slot) slot->release();
    slot = object;
    slot->addRef();
}

}  // namespace wyr
