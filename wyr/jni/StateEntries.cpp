// Hints, transform and clip.
#include "wyr/state/Hints.h"
#include "wyr/geometry/PathSource.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

// Both hint entries end here. An unknown key is dropped before the handle is looked up.
static void setHintImpl(jint graphics, jint key, jint value) noexcept {
    if (!isHintKey(key)) return;
    if (Graphics* g = graphicsFrom(graphics)) g->state().setHintBits(key, value);
}

WYR_ENTRY(void, setHint)(JNIEnv*, jclass, jint graphics, jint key, jint value) noexcept {
    setHintImpl(graphics, key, value);
}

WYR_ENTRY(void, setHintValue)(JNIEnv*, jclass, jint graphics, jint key, jint value) noexcept {
    setHintImpl(graphics, key, value);
}

WYR_ENTRY(void, setTransform)(JNIEnv* env, jclass, jint graphics, jdoubleArray matrix) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    // A null matrix means identity, whereas one that is too short or can not be pinned leaves the
    // current transform alone.
    if (!matrix) {
        static constexpr double identity[6] = {1, 0, 0, 1, 0, 0};
        g->state().setTransform(identity);
        return;
    }
    PinnedArrays pins(env);
    const int m = pins.add(matrix, 6);
    if (!pins.pin()) return;
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = pins.data<jdouble>(m)[i];
    g->state().setTransform(v);
}

WYR_ENTRY(void, setClip)(JNIEnv* env, jclass, jint graphics, jint count, jbyteArray types, jdoubleArray coords,
                         jboolean nonZero) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    // A count of zero or less removes the clip, whatever the arrays hold.
    if (count < 1) {
        g->resetClip();
        return;
    }
    guardedDraw(g, [&] {
        PinnedArrays pins(env);
        // Four coordinates without types are the rectangle form. The same count with a types array
        // is a path of four segments and takes the route below.
        if (count == 4 && !types) {
            const int c = pins.add(coords, 4);
            if (!coords || !pins.pin()) return;
            const jdouble* v = pins.data<jdouble>(c);
            g->setClipRect(v[0], v[1], v[2], v[3]);
            return;
        }
        // A path clip needs its types, and every coordinate they call for.
        const int t = pins.add(types, count);
        // The number of coordinates follows from the types, so it is compared after pinning. If
        // coords is too short, the call returns and the previous clip stays.
        const int c = pins.add(coords);
        if (!types || !pins.pin()) return;
        const auto* tv = pins.data<std::int8_t>(t);
        if (PathSource::coordsNeeded(tv, unsigned(count)) > std::uint64_t(pins.length(c))) return;
        PathSource source(unsigned(count), tv, pins.data<jdouble>(c));
        // Any non-zero jboolean selects the non-zero rule here.
        g->setClipPath(source, nonZero != 0);
    });
}
