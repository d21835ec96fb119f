/* Machine-dependent JNI definitions for 32-bit Windows, for compiling the
   libraries with mingw-w64 against the Linux JDK's jni.h. */
#ifndef WYR_WIN32_JNI_MD_H
#define WYR_WIN32_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
