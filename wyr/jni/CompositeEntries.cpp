// The compositing rule and extra alpha.
#include <new>

#include "wyr/geometry/Composite.h"
#include "wyr/geometry/StateSlot.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/paint/CompOp.h"

using namespace wyr;

WYR_ENTRY(void, setComposite)(JNIEnv*, jclass, jint graphics, jint rule, jfloat extraAlpha) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g) return;
    install(g->state().composite, new (std::nothrow) Composite(compOpForRule(rule), extraAlpha));
}
