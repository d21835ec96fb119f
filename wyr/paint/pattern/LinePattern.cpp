/*
 * Puts a line pattern into a graphics state's paint slot at the least cost: an equal pattern
 * stays, an unshared one is overwritten, a spare is refilled when another kind of paint is in
 * force, and otherwise a new one is allocated.
 */
#include "wyr/paint/pattern/LinePattern.h"

#include <cstring>
#include <new>

#include "wyr/paint/image/ImageRendering.h"

namespace wyr {

LinePattern::LinePattern(NativeImage* image, double value1, double value2, double value3) noexcept
    : value1_(value1), value2_(value2), value3_(value3), texture_(image, kIdentity, WRAP_REPEAT, WRAP_REPEAT) {}

void LinePattern::setInState(GraphicsState& state, NativeImage* image, double value1, double value2,
                             double value3) noexcept {
    Paint*& slot = state.paint;
    if (slot && slot->kind() == PAINT_LINE_PATTERN) {
        auto* current = static_cast<LinePattern*>(slot);
        const LinePattern candidate(image, value1, value2, value3);
        const double mine[3] = {current->value1_, current->value2_, current->value3_};
        const double theirs[3] = {value1, value2, value3};
        // Compares bits, not numbers: a NaN matches the same NaN, so repeated calls still return
        // early, while 0.0 and -0.0 count as different.
        if (std::memcmp(mine, theirs, sizeof mine) == 0 && current->texture_.sameAs(candidate.texture_)) return;
        // Other holders of a shared pattern would see its values change, so that case falls
        // through to the allocation below, without trying a spare.
        if (current->refCount() == 1 && !current->hasLifeToken()) {
            current->value1_ = value1;
            current->value2_ = value2;
            current->value3_ = value3;
            current->texture_.assign(image, kIdentity, WRAP_REPEAT, WRAP_REPEAT);
            return;
        }
    } else if (Paint* spare = state.takeSparePaint(PAINT_LINE_PATTERN)) {
        auto* p = static_cast<LinePattern*>(spare);
        p->value1_ = value1;
        p->value2_ = value2;
        p->value3_ = value3;
        p->texture_.assign(image, kIdentity, WRAP_REPEAT, WRAP_REPEAT);
        state.replacePaint(spare);
        return;
    }
    Paint* fresh = new (std::nothrow) LinePattern(image, value1, value2, value3);
    // When memory runs out, the state keeps its previous paint.
    if (!fresh) return;
    fresh->addRef();
    state.replacePaint(fresh);
}

}  // namespace wyr
