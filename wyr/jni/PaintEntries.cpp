// Paints and composites.
#include <new>

#include "wyr/geometry/SolidPaint.h"
#include "wyr/geometry/StateSlot.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/paint/SolidPaintSlot.h"

using namespace wyr;

WYR_ENTRY(void, setPaint)(JNIEnv*, jclass, jint graphics, jint argb) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    setSolidPaint(g->state().paint, colorFromArgb(argb));
}


