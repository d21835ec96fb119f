/*
 * Holds the process-wide choice of row kernels. The processor is examined once, its best level is
 * the starting value, and setRowKernels can change the level but not raise it above that best.
 */
#include "wyr/imageops/RowKernels.h"

#include <atomic>

#include "wyr/core/CpuFeatures.h"

namespace wyr {

namespace {

RowKernels detect() noexcept { return cpuHasAvx2() ? RowKernels::Avx2 : RowKernels::Portable; }

std::atomic<int>& level() noexcept {
    static std::atomic<int> value{int(supportedRowKernels())};
    return value;
}

}  // namespace

RowKernels supportedRowKernels() noexcept {
    static const RowKernels best = detect();
    return best;
}

RowKernels activeRowKernels() noexcept { return RowKernels(level().load(std::memory_order_relaxed)); }

RowKernels setRowKernels(RowKernels wanted) noexcept {
    const RowKernels best = supportedRowKernels();
    const RowKernels now = int(wanted) > int(best) ? best : wanted;
    // Relaxed order suffices, as the level is a single value that publishes no other data.
    level().store(int(now), std::memory_order_relaxed);
    return now;
}

}  // namespace wyr
