#pragma once

namespace wyr {

// Which loops the row readers run. Reference is the plain per-pixel loop of
// every layout: the fallback and the oracle the faster loops are tested
// against. Portable adds loops that need nothing of the CPU (a byte of 1-,
// 2- or 4-bit pixels looked up whole). Avx2 adds vector loops (shuffles,
// variable shifts, gathers) on CPUs that have them. Every level produces the
// same bytes.
enum class RowKernels { Reference = 0, Portable = 1, Avx2 = 2 };

// The best level this CPU runs, found once.
RowKernels supportedRowKernels() noexcept;

// The level the readers use now: supportedRowKernels() unless lowered.
RowKernels activeRowKernels() noexcept;

// Lowers (or restores) the level, clamped to what the CPU supports; returns
// the level now in force. For tests and benchmarks comparing the loops.
RowKernels setRowKernels(RowKernels level) noexcept;

}  // namespace wyr
