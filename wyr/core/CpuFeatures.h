#pragma once

namespace wyr {

// Whether the processor runs AVX2, asked once when the library loads. The
// kernels that use it are compiled for it alone (a target attribute) and are
// chosen at run time, so the library itself still runs on any x86-64.
bool cpuHasAvx2() noexcept;

}  // namespace wyr
