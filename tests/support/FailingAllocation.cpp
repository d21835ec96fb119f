// The global operator new of the test program, with the failure hook of
// FailingAllocation. Everything else allocates exactly as the standard one.
#include "support/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before the failing one; 0 when no failure is armed.
std::atomic<long> countdown{0};
std::atomic<bool> reached{false};

bool shouldFail() noexcept {
    long left = countdown.load(std::memory_order_relaxed);
    while (left > 0) {
        if (countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left != 1) return false;
            reached.store(true, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

// AllocationCount's tally: this thread's allocations while one is alive.
thread_local long* tally = nullptr;
thread_local std::size_t* tallyBytes = nullptr;

void* allocate(std::size_t size) noexcept {
    if (tally) ++*tally;
    if (tallyBytes) *tallyBytes += size;
    if (shouldFail()) return nullptr;
    return std::malloc(size ? size : 1);
}

}  // namespace

namespace wyrtest {

FailingAllocation::FailingAllocation(long nth) noexcept {
    reached.store(false);
    countdown.store(nth > 0 ? nth : 0);
}

FailingAllocation::~FailingAllocation() { countdown.store(0); }

bool FailingAllocation::failed() const noexcept { return reached.load(); }

AllocationCount::AllocationCount() noexcept : previous_(tally), previousBytes_(tallyBytes) {
    tally = &count_;
    tallyBytes = &bytes_;
}

AllocationCount::~AllocationCount() {
    tally = previous_;
    tallyBytes = previousBytes_;
}

}  // namespace wyrtest

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
