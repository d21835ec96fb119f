// Gradient paints.
#include <cstdint>

#include "wyr/paint/gradient/GradientPaint.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

// Needs a live Graphics handle plus stops, colors and geometry; if one is missing, the state keeps
// its paint.
WYR_ENTRY(void, setGradient)(JNIEnv* env, jclass, jint graphics, jint type, jint cycle, jdoubleArray geometry,
                             jintArray stops, jintArray colors, jdoubleArray transform) noexcept {
    Graphics* g = graphicsFrom(graphics);
    if (!g || !stops) return;
    // The mapped type only decides how long geometry must be; the spec below carries Java's own
    // type code.
    const int shape = GradientPaint::typeFromJava(type);
    PinnedArrays arrays(env);
    const int s = arrays.add(stops);
    // The stop count is also the minimum length of colors: 3 stops need at least 3 colours, and
    // count stays 3 if there are more.
    const jsize n = arrays.length(s);
    if (n <= 0) return;
    // Lengths are read (and checked) before anything is pinned.
    const int c = arrays.add(colors, n);
    const int geo = arrays.add(geometry, shape == GRADIENT_RADIAL ? 6 : 4);
    const int t = arrays.add(transform, 6);
    if (!colors || !geometry) return;
    if (!arrays.pin()) return;

    GradientSpec spec;
    spec.type = type;
    spec.cycle = cycle;
    spec.geometry = arrays.data<const double>(geo);
    spec.stops = arrays.data<const std::int32_t>(s);
    spec.colors = arrays.data<const std::int32_t>(c);
    spec.count = int(n);
    // A null transform is allowed and reaches the spec as a null pointer.
    spec.transform = arrays.present(t) ? arrays.data<const double>(t) : nullptr;
    // Built while pinned (it copies the stops and colours).
    GradientPaint::setInState(g->state(), spec);
}
