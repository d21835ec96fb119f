// Paints and composites.
#include <new>

#include "wyr/geometry/SolidPaint.h"
#include "wyr/geometry/StateSlot.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

WYR_ENTRY(void, setPaint)(JNIEnv*, jclass, jint graphics, jint argb) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    install(g->state().paint, new (std::nothrow) SolidPaint(colorFromArgb(argb)));
}

// Line patterns arrive with their paint.

WYR_ENTRY(void, setLinePattern)(JNIEnv*, jclass, jint, jint, jdouble, jdouble, jdouble) noexcept {}
