/*
 * Provides the array functions of a JNI environment without a JVM. Each one finds its FakeJni from
 * the env pointer, logs an event and updates the counters that tests read afterwards.
 */
#include "support/FakeJni.h"

#include <cstring>

namespace wyrtest {

FakeJni::FakeJni() {
    // Entries not set below stay null, so a call to any other JNI function crashes instead of
    // passing unnoticed.
    std::memset(&table_, 0, sizeof table_);
    table_.GetArrayLength = &getArrayLength;
    table_.GetPrimitiveArrayCritical = &getCritical;
    table_.ReleasePrimitiveArrayCritical = &releaseCritical;
    env_.functions = &table_;
}

jsize JNICALL FakeJni::getArrayLength(JNIEnv* env, jarray a) {
    FakeJni& f = self(env);
    if (f.pinned_ > 0) ++f.violations_;
    f.events_.push_back({Event::Length, a, 0});
    return reinterpret_cast<FakeArray*>(a)->length;
}

void* JNICALL FakeJni::getCritical(JNIEnv* env, jarray a, jboolean* isCopy) {
    FakeJni& f = self(env);
    if (isCopy) *isCopy = JNI_FALSE;
    const int k = f.pins_++;
    f.events_.push_back({Event::Pin, a, 0});
    // The failed attempt is logged and counted in pins_, but not in pinned_, since it must not be
    // released.
    if (k == f.failPinAt_) return nullptr;
    ++f.pinned_;
    auto* fa = reinterpret_cast<FakeArray*>(a);
    // An empty Java array still pins to a non-null address.
    static char empty;
    return fa->data ? fa->data : &empty;
}

void JNICALL FakeJni::releaseCritical(JNIEnv* env, jarray a, void*, jint mode) {
    FakeJni& f = self(env);
    ++f.releases_;
    --f.pinned_;
    f.events_.push_back({Event::Release, a, mode});
}

}  // namespace wyrtest
