#include "wyr/imageops/RowKernels.h"

#include <atomic>

namespace wyr {

namespace {

RowKernels detect() noexcept {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return RowKernels::Avx2;
#endif
    return RowKernels::Portable;
}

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
    level().store(int(now), std::memory_order_relaxed);
    return now;
}

}  // namespace wyr
