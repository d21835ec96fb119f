/*
 * Reads a high-resolution tick count and its rate; the difference of two counts divided by the
 * frequency gives seconds.
 */
#include "platform/PerformanceCounter.h"

#ifdef _WIN32
#include <windows.h>

namespace platform {

bool QueryPerformanceCounter(std::int64_t* count) noexcept {
    LARGE_INTEGER v;
    // On failure the caller's variable is left untouched.
    if (!::QueryPerformanceCounter(&v)) return false;
    *count = v.QuadPart;
    return true;
}

bool QueryPerformanceFrequency(std::int64_t* frequency) noexcept {
    LARGE_INTEGER v;
    if (!::QueryPerformanceFrequency(&v)) return false;
    *frequency = v.QuadPart;
    return true;
}

}  // namespace platform
#else
#include <time.h>

namespace platform {

// A monotonic clock in nanoseconds.
bool QueryPerformanceCounter(std::int64_t* count) noexcept {
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return false;
    *count = std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    return true;
}

bool QueryPerformanceFrequency(std::int64_t* frequency) noexcept {
    *frequency = 1000000000;
    return true;
}

}  // namespace platform
#endif
