#pragma once

#include <cstdint>

#include "wyr/core/Pixel.h"

namespace wyr {

// Vector loops for runs of one premultiplied source colour at one coverage
// (a solid fill's rows, an anti-aliased interior), for the rules whose
// result there is a product of two bytes or a sum of two: clear, src,
// src-in, src-out, dst-in, dst-out, dst-over, dst-atop, xor, multiply and
// screen at full coverage, clear, src, src-atop and plus at any. Each gives
// exactly the bytes of the rule's per-pixel function (BlendOps.h). run()
// returns false for what it does not handle, and the caller takes its
// general loop. The loops themselves are ConstantSourceKernels.h's: 8
// pixels a step where the processor runs AVX2, 4 (SSE2) elsewhere; without
// SSE2 (a 32-bit target built without it) run() always returns false.
namespace constantspans {

// run(): a run of one colour at one coverage. colours(): len premultiplied
// colours (bytes R, G, B, A) at full coverage, for dst-over, src-in,
// src-out, dst-in, dst-out, src-atop, dst-atop, xor and plus (the others
// return false).
#define WYR_CONSTANT_SOURCE_RULE(Name) \
    struct Name { \
        static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept; \
        static bool colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept; \
    }
WYR_CONSTANT_SOURCE_RULE(Clear);
WYR_CONSTANT_SOURCE_RULE(Src);
WYR_CONSTANT_SOURCE_RULE(DstOver);
WYR_CONSTANT_SOURCE_RULE(SrcIn);
WYR_CONSTANT_SOURCE_RULE(DstIn);
WYR_CONSTANT_SOURCE_RULE(SrcOut);
WYR_CONSTANT_SOURCE_RULE(DstOut);
WYR_CONSTANT_SOURCE_RULE(SrcAtop);
WYR_CONSTANT_SOURCE_RULE(DstAtop);
WYR_CONSTANT_SOURCE_RULE(Xor);
WYR_CONSTANT_SOURCE_RULE(Plus);
WYR_CONSTANT_SOURCE_RULE(Multiply);
WYR_CONSTANT_SOURCE_RULE(Screen);
#undef WYR_CONSTANT_SOURCE_RULE

// Whether the loops may take their AVX2 form (where the processor has it;
// on by default). Tests turn it off to compare the SSE2 form with the rules'
// per-pixel functions too.
void allowAvx2(bool on) noexcept;
// Whether the AVX2 form is the one in use now.
bool usingAvx2() noexcept;

}  // namespace constantspans

}  // namespace wyr
