// The build's version, read once by the Java loader right after it loads
// libbrenk (see wyr/jni/VersionEntry.cpp for wyr's).
#include <jni.h>

#include "jnisupport/Version.h"

WYR_VERSION_ENTRY jstring JNICALL Java_com_brenk_wyr_internal_NativeLoader_brenkVersion(JNIEnv* env, jclass) noexcept {
    return env->NewStringUTF(WYR_VERSION);
}
