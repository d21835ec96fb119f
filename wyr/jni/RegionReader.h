#pragma once

#include <jni.h>

#include "wyr/imageops/Region.h"

namespace wyr {

// Reads the six ints {x, y, width, height, scan, rows} of a region array: pins
// it, copies them and releases it (JNI_ABORT) at once, so call it before
// pinning anything else. False when the array is null, shorter than 6 or can
// not be pinned.
bool readRegion(JNIEnv* env, jintArray array, int out[6]) noexcept;

}  // namespace wyr
