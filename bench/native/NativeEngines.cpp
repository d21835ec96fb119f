// The native half of the side-by-side benchmark, loaded by the JVM beside
// libwyr.so: wyr driven from C++ (its own statically linked copy, so none of
// the JVM's JNI transitions are paid) and Cairo, with the same shapes.
#include <jni.h>

#include <chrono>
#include <memory>
#include <new>
#include <vector>

#include "CairoCanvas.h"
#include "Scenes.h"
#include "WyrCanvas.h"
#include "wyr/core/LookupTables.h"

#define BENCH_ENTRY(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_brenk_wyr_bench_NativeEngines_##name

using namespace wyrbench;

namespace {
constexpr int ENGINE_WYR = 0, ENGINE_CAIRO = 1;

struct Engines {
    Shapes shapes = makeShapes();
    WyrCanvas wyr{shapes};
    CairoCanvas cairo{shapes};
};

Engines& engines() {
    static std::unique_ptr<Engines> e = [] {
        wyr::buildLookupTables();
        return std::make_unique<Engines>();
    }();
    return *e;
}

jintArray toJava(JNIEnv* env, const std::vector<jint>& v) {
    jintArray a = env->NewIntArray(jsize(v.size()));
    if (a) env->SetIntArrayRegion(a, 0, jsize(v.size()), v.data());
    return a;
}
}  // namespace

// The generated shapes, flattened: kind 0 triangles (argb, x0, y0, x1, y1, x2,
// y2), 1 circles (argb, x, y, d), 2 rects (argb, x, y, w, h), 3 polylines
// (argb, then the xs, then the ys).
BENCH_ENTRY(jintArray, shapes)(JNIEnv* env, jclass, jint kind) {
    const Shapes& s = engines().shapes;
    std::vector<jint> v;
    switch (kind) {
        case 0:
            for (const Triangle& t : s.triangles) v.insert(v.end(), {jint(t.argb), t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2]});
            break;
        case 1:
            for (const Circle& c : s.circles) v.insert(v.end(), {jint(c.argb), c.x, c.y, c.d});
            break;
        case 2:
            for (const Rect& q : s.rects) v.insert(v.end(), {jint(q.argb), q.x, q.y, q.w, q.h});
            break;
        case 3:
            for (const Polyline& p : s.polylines) {
                v.push_back(jint(p.argb));
                v.insert(v.end(), p.x, p.x + kPolylinePoints);
                v.insert(v.end(), p.y, p.y + kPolylinePoints);
            }
            break;
        default: break;
    }
    return toJava(env, v);
}

BENCH_ENTRY(jint, sceneCount)(JNIEnv*, jclass) { return SCENE_COUNT; }

BENCH_ENTRY(jstring, sceneName)(JNIEnv* env, jclass, jint scene) { return env->NewStringUTF(sceneName(scene)); }

// Clears the engine's canvas (not timed), draws the scene and returns the
// drawing time in nanoseconds.
BENCH_ENTRY(jlong, draw)(JNIEnv*, jclass, jint engine, jint scene) {
    Engines& e = engines();
    using clock = std::chrono::steady_clock;
    clock::time_point t0, t1;
    if (engine == ENGINE_WYR) {
        e.wyr.clear();
        t0 = clock::now();
        e.wyr.draw(scene);
        t1 = clock::now();
    } else if (engine == ENGINE_CAIRO) {
        e.cairo.clear();
        t0 = clock::now();
        e.cairo.draw(scene);
        t1 = clock::now();
    } else {
        return -1;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
}

// The engine's canvas, top-down premultiplied 0xAARRGGBB.
BENCH_ENTRY(void, pixels)(JNIEnv* env, jclass, jint engine, jintArray out) {
    if (!out || env->GetArrayLength(out) < kCanvasSize * kCanvasSize) return;
    std::vector<std::uint32_t> px(std::size_t(kCanvasSize) * kCanvasSize);
    if (engine == ENGINE_WYR) engines().wyr.pixels(px.data());
    else if (engine == ENGINE_CAIRO) engines().cairo.pixels(px.data());
    else return;
    env->SetIntArrayRegion(out, 0, jsize(px.size()), reinterpret_cast<const jint*>(px.data()));
}

BENCH_ENTRY(jlong, canvasMemoryNs)(JNIEnv*, jclass, jint kind) { return jlong(canvasMemoryNs(kind)); }

BENCH_ENTRY(jdouble, memcpyGBs)(JNIEnv*, jclass, jint mebibytes) { return memcpyGBs(std::size_t(mebibytes)); }
