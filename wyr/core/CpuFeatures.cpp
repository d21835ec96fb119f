#include "wyr/core/CpuFeatures.h"

namespace wyr {

namespace {

bool detectAvx2() noexcept {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Read before this initialiser has run (another library's start-up code),
// it is false: the SSE2 forms, the same bytes.
const bool kAvx2 = detectAvx2();

}  // namespace

bool cpuHasAvx2() noexcept { return kAvx2; }

}  // namespace wyr
