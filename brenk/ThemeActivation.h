#pragma once

#include <jni.h>

namespace brenk {

// Creates an activation context from the library's own manifest (common
// controls version 6) and activates it on the calling thread. True when the
// thread now draws with visual styles; when a context was activated, handles
// (an int[2]) receives the two cells that deactivateTheming takes back.
bool activateTheming(JNIEnv* env, bool unicode, jintArray handles) noexcept;

// Deactivates and releases the context behind a pair of cells and frees
// them. False only when Kernel32 cannot be loaded; cells that were never
// issued or were already given back are ignored (true).
bool deactivateTheming(jint contextCell, jint cookieCell) noexcept;

}  // namespace brenk
