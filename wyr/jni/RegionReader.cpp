/*
 * Copies a region's six ints into the caller's own array, so the pin ends before the call returns.
 */
#include "wyr/jni/RegionReader.h"

#include "jnisupport/PinnedArrays.h"

namespace wyr {

bool readRegion(JNIEnv* env, jintArray array, int out[6]) noexcept {
    if (!array) return false;
    PinnedArrays pins(env);
    const int a = pins.add(array, 6);
    if (!pins.pin()) return false;
    const jint* v = pins.data<jint>(a);
    for (int i = 0; i < 6; ++i) out[i] = v[i];
    return true;
}

}  // namespace wyr
