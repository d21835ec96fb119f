/*
 * Keeps an activation's cells in one malloc block and reaches it through two handles, registered
 * for the same pointer under different kinds. Cells are allocated first and then issued, and a
 * lookup succeeds only when both handles lead to one block. Retiring ends the handles but not the
 * block, which still has to go to freeCells.
 */
#include "brenk/ContextCells.h"

#include <cstdlib>

#include "jnisupport/HandleRegistry.h"

namespace brenk {

namespace {

constexpr wyr::HandleRegistry::Kind KIND_CONTEXT_CELL = 1;
constexpr wyr::HandleRegistry::Kind KIND_COOKIE_CELL = 2;

// Never destroyed: a late call during process exit still finds valid slots.
constinit wyr::GlobalHandleRegistry gCellRegistry;
constinit wyr::HandleRegistry& gCells = gCellRegistry.get();

}  // namespace

ContextCells* allocateCells() noexcept {
    auto* cells = static_cast<ContextCells*>(std::malloc(sizeof(ContextCells)));
    if (!cells) return nullptr;
    cells->context = platform::ActCtxInvalid();
    cells->cookie = 0;
    return cells;
}

void freeCells(ContextCells* cells) noexcept { std::free(cells); }

bool issueHandles(ContextCells* cells, CellHandles& out) noexcept {
    const jint context = gCells.issue(KIND_CONTEXT_CELL, cells);
    if (context == 0) return false;
    const jint cookie = gCells.issue(KIND_COOKIE_CELL, cells);
    if (cookie == 0) {
        // Undoes the first handle so that a failure leaves neither live; out stays unwritten and
        // the cells remain the caller's to free.
        gCells.retire(context, wyr::HandleRegistry::bit(KIND_CONTEXT_CELL));
        return false;
    }
    out.context = context;
    out.cookie = cookie;
    return true;
}

void withdrawHandles(const CellHandles& handles) noexcept {
    gCells.retire(handles.context, wyr::HandleRegistry::bit(KIND_CONTEXT_CELL));
    gCells.retire(handles.cookie, wyr::HandleRegistry::bit(KIND_COOKIE_CELL));
}

ContextCells* cellsFrom(jint context, jint cookie) noexcept {
    void* a = gCells.lookup(context, wyr::HandleRegistry::bit(KIND_CONTEXT_CELL));
    // Live handles taken from two different pairs lead to different blocks, so mixing them gives
    // null.
    if (!a || a != gCells.lookup(cookie, wyr::HandleRegistry::bit(KIND_COOKIE_CELL))) return nullptr;
    return static_cast<ContextCells*>(a);
}

ContextCells* retireHandles(jint context, jint cookie) noexcept {
    ContextCells* cells = cellsFrom(context, cookie);
    if (!cells) return nullptr;
    // Retiring the context handle claims the pair; a caller racing on the
    // same pair finds it gone.
    if (gCells.retire(context, wyr::HandleRegistry::bit(KIND_CONTEXT_CELL)) != cells) return nullptr;
    // Reached only by the caller that claimed the context handle, which now has the block to free.
    gCells.retire(cookie, wyr::HandleRegistry::bit(KIND_COOKIE_CELL));
    return cells;
}

}  // namespace brenk
