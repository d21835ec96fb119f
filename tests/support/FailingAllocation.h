#pragma once

// Makes a chosen allocation of the whole test program fail, to drive the
// library's out-of-memory paths: while a FailingAllocation is alive, the
// n-th allocation through the global operator new (counted from 1, throwing
// and non-throwing forms alike) fails; the ones before and after it succeed.
#include <cstddef>

namespace wyrtest {

class FailingAllocation {
public:
    explicit FailingAllocation(long nth) noexcept;
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the chosen allocation was reached (and failed).
    bool failed() const noexcept;
};

}  // namespace wyrtest
