// The native half of the image side-by-side benchmark: wyr from C++ and Cairo
// drawing the image scenes, the scenes' pixels and matrices for Java, and a
// memcpy of the canvas timed in the same run.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "ImageScenes.h"

// Lets Java run the same scenes on either engine and compare the results. Java reads the scene
// list, source pixels and matrices from here, so that its own drawing can use identical input.
// draw() clears the chosen canvas, times one scene and leaves the result there for pixels() to
// copy out. Both canvases live in one object that is built on first use and kept between calls.
#define IMAGE_ENTRY(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_brenk_wyr_bench_ImageEngines_##name

using namespace wyrbench;

namespace {
constexpr int ENGINE_WYR = 0, ENGINE_CAIRO = 1;

struct Engines {
    WyrImageCanvas wyr;
    CairoImageCanvas cairo;
};

// Building both canvases also generates the sources and converts them, so the first call is far
// slower than later ones.
Engines& engines() {
    static std::unique_ptr<Engines> e = std::make_unique<Engines>();
    return *e;
}

// A null array means the JVM could not allocate it; null then goes back to Java with the exception
// pending.
template <class T, class A, class F>
A toJava(JNIEnv* env, const std::vector<T>& v, A (JNIEnv::*make)(jsize), F set) {
    A a = (env->*make)(jsize(v.size()));
    if (a) (env->*set)(a, 0, jsize(v.size()), v.data());
    return a;
}
}  // namespace

IMAGE_ENTRY(jint, sceneCount)(JNIEnv*, jclass) { return IMAGE_SCENE_COUNT; }
IMAGE_ENTRY(jstring, sceneName)(JNIEnv* env, jclass, jint scene) { return env->NewStringUTF(imageSceneName(scene)); }
IMAGE_ENTRY(jint, sceneHint)(JNIEnv*, jclass, jint scene) { return imageSceneHint(scene); }

// 0 picture, 1 tile, 2 icon: premultiplied 0xAARRGGBB, top-down.
IMAGE_ENTRY(jintArray, source)(JNIEnv* env, jclass, jint which) {
    const ImageSources& s = imageSources();
    const std::vector<std::uint32_t>& v = which == 0 ? s.picture : (which == 1 ? s.tile : s.icon);
    // The conversion to jint keeps the bits, so opaque pixels become negative numbers.
    std::vector<jint> out(v.begin(), v.end());
    return toJava(env, out, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion);
}

// 0 the rotation, 1 the icons' matrices (6 doubles each).
IMAGE_ENTRY(jdoubleArray, matrices)(JNIEnv* env, jclass, jint which) {
    const ImageSources& s = imageSources();
    std::vector<jdouble> out = which == 0 ? std::vector<jdouble>(s.rotated, s.rotated + 6) : s.icons;
    return toJava(env, out, &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion);
}

// Returns nanoseconds, or -1 for an unknown engine.
IMAGE_ENTRY(jlong, draw)(JNIEnv*, jclass, jint engine, jint scene) {
    // Fetched before the clock starts, which keeps the first call's construction out of the
    // result.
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

IMAGE_ENTRY(void, pixels)(JNIEnv* env, jclass, jint engine, jintArray out) {
    // A null or short array is left untouched, with no exception; a longer one is filled from
    // index 0.
    if (!out || env->GetArrayLength(out) < kCanvasSize * kCanvasSize) return;
    std::vector<std::uint32_t> px(std::size_t(kCanvasSize) * kCanvasSize);
    if (engine == ENGINE_WYR) engines().wyr.pixels(px.data());
    else if (engine == ENGINE_CAIRO) engines().cairo.pixels(px.data());
    else return;
    env->SetIntArrayRegion(out, 0, jsize(px.size()), reinterpret_cast<const jint*>(px.data()));
}

// One memcpy of a 1024 x 1024 canvas into another, in ns.
IMAGE_ENTRY(jlong, memcpyCanvas)(JNIEnv*, jclass) {
    // Filling both vectors on the first call touches their memory before the copy is timed.
    static std::vector<std::uint32_t> a(std::size_t(kCanvasSize) * kCanvasSize, 1), b(a.size());
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(b.data(), a.data(), a.size() * 4);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
}
