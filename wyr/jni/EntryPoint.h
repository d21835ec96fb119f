#pragma once

#include <jni.h>

#include "wyr/jni/Handles.h"
#include "wyr/jni/Natives.h"
#include "jnisupport/PinnedArrays.h"

// Exported name of a native method of com.brenk.wyr.internal.WYR. Its
// prototype (generated from the Java class) is already declared, so a
// definition whose types differ from the Java declaration does not compile.
#define WYR_ENTRY(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_brenk_wyr_internal_WYR_##name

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
