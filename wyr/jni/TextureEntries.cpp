// Texture paint.
#include <cstring>

#include "wyr/jni/EntryPoint.h"
#include "wyr/paint/image/TexturePaint.h"

using namespace wyr;

WYR_ENTRY(void, setTexture)(JNIEnv* env, jclass, jint graphics, jint image, jdoubleArray transform,
                            jint repeat) noexcept {
    Graphics* g = graphicsFrom(graphics);
    NativeImage* source = nativeImageFrom(image);
    if (!g || !source) return;
    // Identity stays in force when Java passes no transform. The inner block releases the pin
    // before the paint is set, which works from this copy.
    double anchor[6] = {1, 0, 0, 1, 0, 0};
    {
        // A transform that is too short or can not be pinned changes nothing.
        PinnedArrays pins(env);
        const int t = pins.add(transform, 6);
        if (!pins.pin()) return;
        if (pins.present(t)) std::memcpy(anchor, pins.data<jdouble>(t), sizeof anchor);
    }
    // Two 4-bit codes share repeat, in bits 8 to 11 and bits 0 to 3: 0x102 passes 1, then 2. Other
    // bits are ignored.
    const auto bits = static_cast<unsigned>(repeat);
    TexturePaint::setInState(g->state(), source, anchor, int((bits >> 8) & 0xF), int(bits & 0xF));
}
