/*
 * Holds the JNI counter entries to the platform's frequency and checks that two successive
 * readings do not run backwards.
 */
#include <gtest/gtest.h>

#include "support/Entries.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// Windows' own counter runs at the system's frequency; the stand-in elsewhere
// counts nanoseconds.
jlong expectedFrequency() {
#ifdef _WIN32
    LARGE_INTEGER f;
    // A failed query gives 0, which the test's first check rejects before two zeros could pass as
    // equal.
    return QueryPerformanceFrequency(&f) ? f.QuadPart : 0;
#else
    return 1000000000;
#endif
}
}  // namespace

TEST(PerformanceCounter, FrequencyIsPositiveAndCounterMonotonic) {
    EXPECT_GT(expectedFrequency(), 0);
    EXPECT_EQ(Java_com_brenk_wyr_internal_WYR_queryPerformanceFrequency(nullptr, nullptr), expectedFrequency());
    const jlong a = Java_com_brenk_wyr_internal_WYR_queryPerformanceCounter(nullptr, nullptr);
    const jlong b = Java_com_brenk_wyr_internal_WYR_queryPerformanceCounter(nullptr, nullptr);
    EXPECT_GT(a, 0);
    // Equal readings pass, since both calls can fall within one tick.
    EXPECT_GE(b, a);
}
