#pragma once

#include <cstdint>

#include "wyr/imageops/Region.h"

namespace wyr {

// The kernel form of the blur along rows (horizontal) or columns: every line
// of L pixels gets, at positions r ... L - r - 1 and per channel, the sum of
// the kernel table's entries over its 2r + 1 neighbours as they were before
// the pass, shifted right by 16 and clamped to 255 (the rounded weights may
// sum slightly above 65536). The first and last r positions keep their
// values. A kernel wider than the line changes nothing: the pass is skipped
// and no table is built. The table entries are computed from each weight's
// mantissa and exponent in integer vector lanes, with the same values; the
// windows inside a run of one pixel value get its output without a sum.
// Columns are walked row by row, a strip of them at once.
void gaussianPass(const Region& r, std::int64_t radius, double sigma, bool horizontal) noexcept;

// Whether the pass may take its AVX2 form where the processor has it (on by
// default); tests turn it off to hold the scalar form to the table too.
void allowKernelPassAvx2(bool on) noexcept;

// The same pass straight from the table, a line at a time: the reference the
// pass above is held to.
void gaussianPassByTable(const Region& r, std::int64_t radius, double sigma, bool horizontal) noexcept;

}  // namespace wyr
