/*
 * Copies a dash pattern into the pen as alternating values, which are then read back as pairs; a
 * slot's pen is replaced either by rebuilding it in its own memory or through install.
 */
#include "wyr/state/Stroke.h"

#include <new>

#include "wyr/state/StateSlot.h"

namespace wyr {

Stroke::Stroke(float width, int cap, int join, float miterLimit, const float* values, unsigned n,
               float dashPhase) noexcept
    : width(width), miterLimit(miterLimit), cap(cap), join(join) {
    // A solid pen keeps dash count 0 and phase 0, whatever dashPhase was passed.
    if (n == 0 || !values) return;
    // Only the first kMaxDashValues values of the alternating pattern are
    // ever drawn: a longer Java array is not copied beyond them.
    const std::uint64_t alternating = (n % 2 == 0) ? std::uint64_t(n) : 2 * std::uint64_t(n);
    // Always even, so no dash lacks its gap: 3 values a b c give a b c a b c, 3 pairs; 33 values
    // give 32, 16 pairs.
    const unsigned total = alternating < kMaxDashValues ? unsigned(alternating) : kMaxDashValues;
    for (unsigned i = 0; i < total; ++i) dashes_[i] = values[i % n];
    dashCount_ = total / 2;
    dashPhase_ = dashPhase;
}

bool Stroke::dashPair(unsigned index, double& dash, double& gap) const noexcept {
    if (index >= dashCount_) return false;
    dash = dashes_[2 * index];
    gap = dashes_[2 * index + 1];
    return true;
}

void replacePen(Stroke*& slot, float width, int cap, int join, float miterLimit, const float* values, unsigned n,
                float dashPhase) noexcept {
    if (slot && slot->refCount() == 1 && !slot->hasLifeToken()) {
        Stroke* current = slot;
        // The old dashes end here, so values must not point into this pen.
        current->~Stroke();
        slot = new (current) Stroke(width, cap, join, miterLimit, values, n, dashPhase);
        slot->addRef();
        return;
    }
    install(slot, new (std::nothrow) Stroke(width, cap, join, miterLimit, values, n, dashPhase));
}

}  // namespace wyr
