/*
 * Gives Java the platform's performance counter and its frequency as 64-bit values, or 0 when the
 * query fails.
 */
#include "platform/PerformanceCounter.h"
#include "wyr/jni/EntryPoint.h"

WYR_ENTRY(jlong, queryPerformanceCounter)(JNIEnv*, jclass) noexcept {
    std::int64_t v = 0;
    return platform::QueryPerformanceCounter(&v) ? v : 0;
}

WYR_ENTRY(jlong, queryPerformanceFrequency)(JNIEnv*, jclass) noexcept {
    std::int64_t v = 0;
    return platform::QueryPerformanceFrequency(&v) ? v : 0;
}
