#pragma once

#include <jni.h>

#include "platform/ActivationContext.h"

namespace brenk {

// The two cells of one activation: the context handle (ActCtxInvalid() until
// a context is created) and the cookie the activation returns. One heap
// block holds both.
struct ContextCells {
    platform::ActCtxHandle context;
    platform::ActCtxCookie cookie;
};

// The ints Java holds for a pair of cells: two handles of the cells' own
// registry, since a 64-bit address does not fit a Java int.
struct CellHandles {
    jint context = 0;
    jint cookie = 0;
};

// New cells (context invalid, cookie 0), or null when memory is short.
ContextCells* allocateCells() noexcept;
void freeCells(ContextCells* cells) noexcept;

// Hands the cells to Java; false (nothing issued) when the registry is full.
bool issueHandles(ContextCells* cells, CellHandles& out) noexcept;
// Takes back handles that never reached Java.
void withdrawHandles(const CellHandles& handles) noexcept;
// The cells behind a pair of handles issued together and still live, or null.
ContextCells* cellsFrom(jint context, jint cookie) noexcept;
// Like cellsFrom, and retires both handles: each pair is given back once.
ContextCells* retireHandles(jint context, jint cookie) noexcept;

}  // namespace brenk
