// Drawing images: arrives with the row readers and interpolation.
#include "wyr/jni/EntryPoint.h"

WYR_ENTRY(void, drawImage)(JNIEnv*, jclass, jint, jint, jdoubleArray) noexcept {}

WYR_ENTRY(void, drawSWTImage)(JNIEnv*, jclass, jint, jintArray, jdoubleArray, jbyteArray, jintArray,
                              jbyteArray) noexcept {}

WYR_ENTRY(void, drawAWTImage__I_3I_3D_3B)(JNIEnv*, jclass, jint, jintArray, jdoubleArray, jbyteArray) noexcept {}

WYR_ENTRY(void, drawAWTImage__I_3I_3D_3I)(JNIEnv*, jclass, jint, jintArray, jdoubleArray, jintArray) noexcept {}

WYR_ENTRY(void, drawAWTImage__I_3I_3D_3S)(JNIEnv*, jclass, jint, jintArray, jdoubleArray, jshortArray) noexcept {}
