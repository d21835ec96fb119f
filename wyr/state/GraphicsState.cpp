#include "wyr/state/GraphicsState.h"

#include <new>

#include "wyr/state/SolidPaint.h"
#include "wyr/state/TransformType.h"

namespace wyr {

namespace {
template <class T>
T* held(T* object) noexcept {
    if (object) object->addRef();
    return object;
}

// AGG's path storage frees its table of block pointers only once it has a
// block: when the first block can not be had after the table was, the table
// would be lost. One vertex gives it a block (the table is already there), so
// that the path's destructor frees both.
void letDestructorFreeTable(agg::path_storage& path) noexcept {
    if (path.total_vertices() != 0) return;
    try {
        path.move_to(0, 0);
    } catch (...) {
        // Still out of memory: nothing more can be done here.
    }
}
}  // namespace

GraphicsState::GraphicsState() noexcept
    : paint(held(new (std::nothrow) SolidPaint(0, 0, 0, 255))),
      stroke(held(new (std::nothrow) Stroke(1.0f, CAP_SQUARE, JOIN_MITER, 10.0f, nullptr, 0, 0.0f))),
      composite(held(new (std::nothrow) Composite(3, 1.0f))) {}

// The clip path (the only member that allocates) is copied first and the
// references are taken last, so a copy that runs out of memory has taken
// none. It is assigned in the body rather than copy-constructed: AGG's copy
// constructor loses the blocks it already has when a later one can not be
// allocated, while an assigned member is freed by its own destructor.
GraphicsState::GraphicsState(const GraphicsState& other)
    : hints(other.hints),
      paint(other.paint),
      stroke(other.stroke),
      composite(other.composite),
      clipBox(other.clipBox),
      flags(other.flags),
      clipFillRule(other.clipFillRule),
      transform(other.transform),
      fillRule(other.fillRule) {
    try {
        clipPath = other.clipPath;
    } catch (...) {
        letDestructorFreeTable(clipPath);
        throw;
    }
    held(paint);
    held(stroke);
    held(composite);
}

GraphicsState::~GraphicsState() {
    for (Paint* p : sparePaints)
        if (p) p->release();
    if (composite) composite->release();
    if (stroke) stroke->release();
    if (paint) paint->release();
}

void GraphicsState::replacePaint(Paint* fresh) noexcept {
    Paint* old = paint;
    paint = fresh;
    if (!old || old == fresh) {
        if (old) old->release();
        return;
    }
    const int k = old->kind();
    if (k >= 0 && k < int(sizeof sparePaints / sizeof *sparePaints) && old->refCount() == 1 &&
        !old->hasLifeToken()) {
        old->letGoOfSources();
        if (sparePaints[k]) sparePaints[k]->release();
        sparePaints[k] = old;
        return;
    }
    old->release();
}

Paint* GraphicsState::takeSparePaint(int kind) noexcept {
    if (kind < 0 || kind >= int(sizeof sparePaints / sizeof *sparePaints)) return nullptr;
    Paint* p = sparePaints[kind];
    sparePaints[kind] = nullptr;
    return p;
}

void GraphicsState::setHintBits(int key, int value) noexcept {
    const auto v = static_cast<std::uint32_t>(value);
    switch (key) {
        case HINT_STROKE_CONTROL:
            hints = (hints & ~0x600u) | ((v << 9) & 0x600u);
            break;
        case HINT_INTERPOLATION:
            hints = (hints & ~0xF800u) | ((v << 11) & 0xF800u);
            break;
        default:
            if (value != 0)
                hints |= static_cast<std::uint32_t>(key);
            else
                hints &= ~static_cast<std::uint32_t>(key);
    }
}

unsigned GraphicsState::hint(int key) const noexcept {
    if (key == HINT_STROKE_CONTROL) return (hints & 0x600u) >> 9;
    if (key == HINT_INTERPOLATION) return (hints & 0xF800u) >> 11;
    return hints & static_cast<std::uint32_t>(key);
}

void GraphicsState::setTransform(const double m[6]) noexcept {
    transform = agg::trans_affine(m[0], m[1], m[2], m[3], m[4], m[5]);
    flags &= ~TX_MASK;
}

unsigned GraphicsState::transformType() noexcept {
    if ((flags & TX_MASK) == 0) flags |= classifyTransform(transform);
    return flags & TX_MASK;
}

}  // namespace wyr
