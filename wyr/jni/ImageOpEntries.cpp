// Operations on pixel regions: each arrives with its operation.
#include "wyr/jni/EntryPoint.h"

WYR_ENTRY(void, convertData)(JNIEnv*, jclass, jintArray, jintArray, jbyteArray, jintArray, jbyteArray) noexcept {}

WYR_ENTRY(void, gaussianBlur)(JNIEnv*, jclass, jint, jintArray, jdouble, jdouble, jboolean) noexcept {}
