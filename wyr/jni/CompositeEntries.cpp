// The compositing rule and extra alpha.
#include "wyr/jni/EntryPoint.h"

WYR_ENTRY(void, setComposite)(JNIEnv*, jclass, jint, jint, jfloat) noexcept {}
