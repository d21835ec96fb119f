// Gaussian blur of a region of a data buffer.
#include "wyr/imageops/GaussianBlur.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/jni/RegionReader.h"

using namespace wyr;

WYR_ENTRY(void, gaussianBlur)(JNIEnv* env, jclass, jint buffer, jintArray region, jdouble stdDeviationX,
                              jdouble stdDeviationY, jboolean exact) noexcept {
    DataBuffer* data = dataBufferFrom(buffer);
    if (!data || !region) return;
    int fields[6];
    if (!readRegion(env, region, fields)) return;
    // A buffer without pixel memory has nothing to blur; one the region does
    // not fit is left alone.
    Region r;
    if (!regionInBuffer(fields, *data, r)) return;
    gaussianBlur(r, stdDeviationX, stdDeviationY, exact == 1);
}
