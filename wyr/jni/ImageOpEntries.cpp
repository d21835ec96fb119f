// Operations on pixel regions: each arrives with its operation.
#include "wyr/jni/EntryPoint.h"

// These entry points return at once and touch none of their arguments. Overloaded Java methods
// carry their parameter types in the exported name, where _3 marks an array: _3I_3IZ is int[],
// int[], boolean.
WYR_ENTRY(void, coerceData___3I_3IZ)(JNIEnv*, jclass, jintArray, jintArray, jboolean) noexcept {}

WYR_ENTRY(void, coerceData__I_3IZ)(JNIEnv*, jclass, jint, jintArray, jboolean) noexcept {}

WYR_ENTRY(void, copyData)(JNIEnv*, jclass, jint, jint, jintArray, jintArray) noexcept {}

WYR_ENTRY(void, setData)(JNIEnv*, jclass, jint, jintArray, jint) noexcept {}

WYR_ENTRY(void, colorMatrix)(JNIEnv*, jclass, jint, jintArray, jfloatArray, jboolean) noexcept {}

WYR_ENTRY(void, applyLut)(JNIEnv*, jclass, jint, jintArray, jboolean, jboolean) noexcept {}

WYR_ENTRY(void, transColor)(JNIEnv*, jclass, jint, jintArray, jbyteArray, jbyteArray, jbyteArray, jbyteArray,
                            jboolean) noexcept {}

WYR_ENTRY(void, filterAlpha)(JNIEnv*, jclass, jint, jintArray) noexcept {}

// The two compose overloads are told apart by suffix alone; this one ends in two int arrays, the
// other adds a float array.
WYR_ENTRY(void, compose__III_3I_3I)(JNIEnv*, jclass, jint, jint, jint, jintArray, jintArray) noexcept {}

WYR_ENTRY(void, compose__II_3I_3I_3F)(JNIEnv*, jclass, jint, jint, jintArray, jintArray, jfloatArray) noexcept {}
