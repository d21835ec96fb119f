// The build's version, read once by the Java loader right after it loads the
// library: a library left over from another build is refused with a message
// instead of failing at its first missing or changed entry point. It is a
// native of the loader's class, not of WYR, whose natives are the drawing API.
#include <jni.h>

#include "jnisupport/Version.h"

WYR_VERSION_ENTRY jstring JNICALL Java_com_brenk_wyr_internal_NativeLoader_wyrVersion(JNIEnv* env, jclass) noexcept {
    return env->NewStringUTF(WYR_VERSION);
}
