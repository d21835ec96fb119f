#pragma once

#include <cstdint>

#include "wyr/imageops/Region.h"
#include "wyr/compositing/CompOp.h"

namespace wyr {

// Whether composeRegions implements the operation; every other one leaves the
// destination as it is.
bool composesByRule(CompOp op) noexcept;

// Combines the overlap (min width x min height) of a source region into a
// destination region of premultiplied pixels by one of the nine operations
// src_over, src_in, src_out, src_atop, xor, multiply, screen, darken and
// lighten, products through mulTable. Every result byte is limited to 255, so
// colour above alpha (which no premultiplied pixel has) can not wrap.
void composeRegions(CompOp op, const Region& src, const Region& dst) noexcept;

// The kernels composeRegions chooses between (the same bytes; avx2 runs the
// same vector code in the three-operand encoding where the processor has it,
// and falls back to sse2's code elsewhere). Exposed for the tests.
namespace composeKernels {
void sse2(CompOp op, const Region& src, const Region& dst) noexcept;
void avx2(CompOp op, const Region& src, const Region& dst) noexcept;
bool hasAvx2() noexcept;
}  // namespace composeKernels

// One pixel of the same, for the reference in tests and for row tails.
std::uint32_t composePixel(CompOp op, std::uint32_t s, std::uint32_t d) noexcept;

}  // namespace wyr
