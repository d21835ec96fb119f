#pragma once

// Declarations of all the library's JNI entry points, for calling them from
// C++ tests exactly as the JVM would: the prototypes generated from WYR.java.
#include "wyr/jni/Natives.h"
