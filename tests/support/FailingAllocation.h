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

// Counts the allocations through the global operator new made on this thread
// while it is alive (other threads' do not count, so the number is exact),
// and the bytes they asked for.
class AllocationCount {
public:
    AllocationCount() noexcept;
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long count() const noexcept { return count_; }
    std::size_t bytes() const noexcept { return bytes_; }

private:
    long count_ = 0;
    std::size_t bytes_ = 0;
    long* previous_;
    std::size_t* previousBytes_;
};

}  // namespace wyrtest
