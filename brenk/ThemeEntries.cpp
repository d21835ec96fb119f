// The native methods of com.brenk.internal.win32.Theme.
#include <jni.h>

#include "brenk/ThemeActivation.h"

// On Windows the decorated names a 32-bit JVM looks up are exported by
// brenk.def; dllexport would add undecorated ones.
#ifdef _WIN32
#define BRENK_ENTRY(ret, name) extern "C" ret JNICALL Java_com_brenk_internal_win32_Theme_##name
#else
#define BRENK_ENTRY(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_brenk_internal_win32_Theme_##name
#endif

BRENK_ENTRY(jboolean, activeTheming)(JNIEnv* env, jclass, jboolean unicode, jintArray handles) noexcept {
    return brenk::activateTheming(env, unicode != JNI_FALSE, handles) ? JNI_TRUE : JNI_FALSE;
}

BRENK_ENTRY(jboolean, deactiveTheming)(JNIEnv*, jclass, jint contextCell, jint cookieCell) noexcept {
    return brenk::deactivateTheming(contextCell, cookieCell) ? JNI_TRUE : JNI_FALSE;
}
