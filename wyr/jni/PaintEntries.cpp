// Paints and composites.
#include <new>

#include "wyr/state/SolidPaint.h"
#include "wyr/state/StateSlot.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/state/SolidPaintSlot.h"

using namespace wyr;

WYR_ENTRY(void, setPaint)(JNIEnv*, jclass, jint graphics, jint argb) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    GraphicsState& s = g->state();
    const StraightColor c = colorFromArgb(argb);
    if (s.paint && s.paint->kind() != PAINT_SOLID) {
        // From a gradient or texture back to a colour: the spare colour paint,
        // rebuilt in place, or a new one.
        Paint* solid = s.takeSparePaint(PAINT_SOLID);
        if (solid) {
            static_cast<SolidPaint*>(solid)->~SolidPaint();
            solid = new (solid) SolidPaint(c);
        } else {
            solid = new (std::nothrow) SolidPaint(c);
            if (!solid) return;
        }
        solid->addRef();
        s.replacePaint(solid);
        return;
    }
    setSolidPaint(s.paint, c);
}


