#pragma once

// Declarations of all the library's JNI entry points, for calling them from
// C++ tests exactly as the JVM would.
#include <jni.h>

#define WYR_DECL(ret, name, ...) \
    extern "C" ret JNICALL Java_com_brenk_wyr_internal_WYR_##name(JNIEnv*, jclass, ##__VA_ARGS__) noexcept

WYR_DECL(jlong, queryPerformanceCounter);
WYR_DECL(jlong, queryPerformanceFrequency);
WYR_DECL(jint, createDataBuffer, jint, jint, jint);
WYR_DECL(void, clearDataBuffer, jint, jint);
WYR_DECL(void, deleteDataBuffer, jint);
WYR_DECL(jint, createNativeImage, jint);
WYR_DECL(void, deleteNativeImage, jint);
WYR_DECL(jint, createGraphics, jint);
WYR_DECL(jint, cloneGraphics, jint);
WYR_DECL(void, deleteGraphics, jint);
WYR_DECL(void, setHint, jint, jint, jint);
WYR_DECL(void, setHintValue, jint, jint, jint);
WYR_DECL(void, setTransform, jint, jdoubleArray);
WYR_DECL(void, setClip, jint, jint, jbyteArray, jdoubleArray, jboolean);
WYR_DECL(void, drawLine, jint, jint, jint, jint, jint);
WYR_DECL(void, drawRect, jint, jint, jint, jint, jint);
WYR_DECL(void, fillRect, jint, jint, jint, jint, jint);
WYR_DECL(void, drawOval, jint, jint, jint, jint, jint);
WYR_DECL(void, fillOval, jint, jint, jint, jint, jint);
WYR_DECL(void, drawArc, jint, jint, jint, jint, jint, jint, jint);
WYR_DECL(void, fillArc, jint, jint, jint, jint, jint, jint, jint);
WYR_DECL(void, drawRoundRect, jint, jint, jint, jint, jint, jint, jint);
WYR_DECL(void, fillRoundRect, jint, jint, jint, jint, jint, jint, jint);
WYR_DECL(void, drawPolygon, jint, jint, jintArray, jintArray);
WYR_DECL(void, fillPolygon, jint, jint, jintArray, jintArray);
WYR_DECL(void, drawPolyline, jint, jint, jintArray, jintArray);
WYR_DECL(void, drawPath, jint, jint, jbyteArray, jdoubleArray, jboolean, jint);
WYR_DECL(void, setPaint, jint, jint);
WYR_DECL(void, setGradient, jint, jint, jint, jdoubleArray, jintArray, jintArray, jdoubleArray);
WYR_DECL(void, setTexture, jint, jint, jdoubleArray, jint);
WYR_DECL(void, setComposite, jint, jint, jfloat);
WYR_DECL(void, setStroke, jint, jfloat, jint, jint, jfloat, jfloatArray, jfloat);
WYR_DECL(void, setLinePattern, jint, jint, jdouble, jdouble, jdouble);
WYR_DECL(void, drawImage, jint, jint, jdoubleArray);
WYR_DECL(void, drawSWTImage, jint, jintArray, jdoubleArray, jbyteArray, jintArray, jbyteArray);
WYR_DECL(void, drawAWTImage__I_3I_3D_3B, jint, jintArray, jdoubleArray, jbyteArray);
WYR_DECL(void, drawAWTImage__I_3I_3D_3I, jint, jintArray, jdoubleArray, jintArray);
WYR_DECL(void, drawAWTImage__I_3I_3D_3S, jint, jintArray, jdoubleArray, jshortArray);
WYR_DECL(void, SetDIBitsToDevice, jint, jint, jint, jint, jint, jint, jint, jint);
WYR_DECL(void, SetDIBitsToDeviceInt, jint, jint, jint, jint, jint, jint, jint, jintArray, jint, jint);
WYR_DECL(void, SetDIBitsToDeviceByte, jint, jint, jint, jint, jint, jint, jint, jbyteArray, jint, jint);
WYR_DECL(void, SetDIBitsToDeviceShort, jint, jint, jint, jint, jint, jint, jint, jshortArray, jint, jint);
WYR_DECL(void, convertData, jintArray, jintArray, jbyteArray, jintArray, jbyteArray);
WYR_DECL(void, coerceData___3I_3IZ, jintArray, jintArray, jboolean);
WYR_DECL(void, coerceData__I_3IZ, jint, jintArray, jboolean);
WYR_DECL(void, copyData, jint, jint, jintArray, jintArray);
WYR_DECL(void, setData, jint, jintArray, jint);
WYR_DECL(void, colorMatrix, jint, jintArray, jfloatArray, jboolean);
WYR_DECL(void, applyLut, jint, jintArray, jboolean, jboolean);
WYR_DECL(void, transColor, jint, jintArray, jbyteArray, jbyteArray, jbyteArray, jbyteArray, jboolean);
WYR_DECL(void, filterAlpha, jint, jintArray);
WYR_DECL(void, gaussianBlur, jint, jintArray, jdouble, jdouble, jboolean);
WYR_DECL(void, compose__III_3I_3I, jint, jint, jint, jintArray, jintArray);
WYR_DECL(void, compose__II_3I_3I_3F, jint, jint, jintArray, jintArray, jfloatArray);
