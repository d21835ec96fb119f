// Line patterns.

#include "wyr/jni/EntryPoint.h"
#include "wyr/paint/pattern/LinePattern.h"

using namespace wyr;

// Both handles must resolve or the state is left as it was. The three values are handed on as
// given, without a range check here.
WYR_ENTRY(void, setLinePattern)(JNIEnv*, jclass, jint graphics, jint image, jdouble value1, jdouble value2,
                                jdouble value3) noexcept {
    Graphics* g = graphicsFrom(graphics);
    NativeImage* source = nativeImageFrom(image);
    if (!g || !source) return;
    LinePattern::setInState(g->state(), source, value1, value2, value3);
}
