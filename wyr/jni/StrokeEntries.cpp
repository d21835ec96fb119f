// The pen.
#include <bit>
#include <cstdint>

#include "wyr/state/Stroke.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

namespace {

// Java's cap and join codes to AGG's; unknown codes give the default pen's.
int capFromJava(jint cap) noexcept {
    switch (cap) {
        case 0: return CAP_BUTT;
        case 1: return CAP_ROUND;
        default: return CAP_SQUARE;
    }
}

int joinFromJava(jint join) noexcept {
    switch (join) {
        case 1: return JOIN_ROUND;
        case 2: return JOIN_BEVEL;
        default: return JOIN_MITER;
    }
}

bool sameBits(float a, float b) noexcept { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The pen in force is exactly the one asked for (values compared bit for bit,
// the dash pattern as the pen expands it): setting it again allocates nothing.
bool isCurrentPen(const Stroke* s, float width, int cap, int join, float miterLimit, const float* values, unsigned n,
                  float dashPhase) noexcept {
    if (!s || s->kind() != 0 || s->cap != cap || s->join != join) return false;
    if (!sameBits(s->width, width) || !sameBits(s->miterLimit, miterLimit)) return false;
    if (n == 0) return s->dashCount() == 0;
    const std::uint64_t alternating = (n % 2 == 0) ? std::uint64_t(n) : 2 * std::uint64_t(n);
    const unsigned total = alternating < Stroke::kMaxDashValues ? unsigned(alternating) : Stroke::kMaxDashValues;
    if (s->dashCount() != total / 2 || !sameBits(s->dashPhase(), dashPhase)) return false;
    for (unsigned i = 0; i < total; ++i)
        if (!sameBits(s->dashes()[i], values[i % n])) return false;
    return true;
}

}  // namespace

WYR_ENTRY(void, setStroke)(JNIEnv* env, jclass, jint graphics, jfloat width, jint cap, jint join,
                           jfloat miterLimit, jfloatArray dash, jfloat dashPhase) noexcept {
    guarded([&] {
        Graphics* g = graphicsFrom(graphics);
        if (!g) return;
        const int c = capFromJava(cap);
        const int j = joinFromJava(join);
        PinnedArrays arrays(env);
        const int d = arrays.add(dash);
        const jsize n = arrays.length(d);
        if (n <= 0) {
            // No dashes: a solid pen, whose phase means nothing.
            if (isCurrentPen(g->state().stroke, width, c, j, miterLimit, nullptr, 0, 0)) return;
            replacePen(g->state().stroke, width, c, j, miterLimit, nullptr, 0, 0);
            return;
        }
        if (!arrays.pin()) return;
        if (isCurrentPen(g->state().stroke, width, c, j, miterLimit, arrays.data<const float>(d), unsigned(n), dashPhase))
            return;
        // Built while pinned (it copies the values); released when arrays
        // goes out of scope, whether or not a pen could be had.
        replacePen(g->state().stroke, width, c, j, miterLimit, arrays.data<const float>(d), unsigned(n), dashPhase);
    });
}
