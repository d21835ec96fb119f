#pragma once

#include <jni.h>

// On Windows the names a JVM looks up (decorated on 32-bit) are exported by
// the generated .def; dllexport on the prototypes or definitions would add
// the undecorated-underscore names beside them.
#ifdef _WIN32
#undef JNIEXPORT
#define JNIEXPORT
#endif

#include "wyr/jni/Handles.h"
#include "wyr/jni/Natives.h"
#include "jnisupport/PinnedArrays.h"

// Exported name of a native method of com.brenk.wyr.internal.WYR. Its
// prototype (generated from the Java class) is already declared, so a
// definition whose types differ from the Java declaration does not compile.
#ifdef _WIN32
#define WYR_ENTRY(ret, name) extern "C" ret JNICALL Java_com_brenk_wyr_internal_WYR_##name
#else
#define WYR_ENTRY(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_brenk_wyr_internal_WYR_##name
#endif

namespace wyr {

// Nothing may throw across the JNI boundary: an allocation failure deep in AGG
// makes the call do nothing.
template <class F>
inline void guarded(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

// The same for calls that draw on g: one cut short renews what it may have
// left half grown.
template <class F>
inline void guardedDraw(Graphics* g, F&& body) noexcept {
    try {
        body();
    } catch (...) {
        g->renewAfterFailedCall();
    }
}

template <class R, class F>
inline R guardedValue(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

}  // namespace wyr
