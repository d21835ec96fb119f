// The compositing rule and extra alpha.
#include <bit>
#include <cstdint>
#include <new>

#include "wyr/state/Composite.h"
#include "wyr/state/StateSlot.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/compositing/CompOp.h"

using namespace wyr;

WYR_ENTRY(void, setComposite)(JNIEnv*, jclass, jint graphics, jint rule, jfloat extraAlpha) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    Composite*& slot = g->state().composite;
    const Composite wanted(compOpForRule(rule), extraAlpha);
    if (slot) {
        // The same rule and alpha (bit for bit, NaN included) keep the one in force.
        if (slot->op == wanted.op &&
            std::bit_cast<std::uint32_t>(slot->extraAlpha()) == std::bit_cast<std::uint32_t>(wanted.extraAlpha()))
            return;
        // Held by this state alone: rebuilt in place, no allocation per call.
        if (slot->refCount() == 1 && !slot->hasLifeToken()) {
            Composite* current = slot;
            current->~Composite();
            slot = new (current) Composite(wanted.op, extraAlpha);
            slot->addRef();
            return;
        }
    }
    install(slot, new (std::nothrow) Composite(wanted.op, extraAlpha));
}
