/*
 * Checks that the performance counter states a rate of 1,000,000,000 per second, reads above zero
 * and does not run backwards between two calls.
 */
#include <gtest/gtest.h>

#include "support/Entries.h"

TEST(PerformanceCounter, FrequencyIsPositiveAndCounterMonotonic) {
    EXPECT_EQ(Java_com_brenk_wyr_internal_WYR_queryPerformanceFrequency(nullptr, nullptr), 1000000000);
    const jlong a = Java_com_brenk_wyr_internal_WYR_queryPerformanceCounter(nullptr, nullptr);
    const jlong b = Java_com_brenk_wyr_internal_WYR_queryPerformanceCounter(nullptr, nullptr);
    EXPECT_GT(a, 0);
    EXPECT_GE(b, a);
}
