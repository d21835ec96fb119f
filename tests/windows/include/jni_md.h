/* Machine-dependent JNI definitions for Windows (32- and 64-bit: long is 32
   bits on both), for compiling the libraries with mingw-w64 against the Linux
   JDK's jni.h. */
#ifndef WYR_WIN32_JNI_MD_H
#define WYR_WIN32_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
