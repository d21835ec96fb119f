// The pen.
#include "wyr/jni/EntryPoint.h"

WYR_ENTRY(void, setStroke)(JNIEnv*, jclass, jint, jfloat, jint, jint, jfloat, jfloatArray, jfloat) noexcept {}
