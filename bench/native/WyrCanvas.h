#pragma once

// A 1024 x 1024 wyr canvas driven through the library's entry points from
// C++, exactly as Java calls them but without a JVM.
#include <jni.h>

#include <cstdint>
#include <vector>

#include "BenchJni.h"
#include "Scenes.h"

namespace wyrbench {

class WyrCanvas {
public:
    WyrCanvas(const Shapes& shapes, int size = kCanvasSize);
    ~WyrCanvas();
    WyrCanvas(const WyrCanvas&) = delete;
    WyrCanvas& operator=(const WyrCanvas&) = delete;

    void clear(std::uint32_t argb = kBackground);
    // Draws one scene and leaves the context as it found it (anti-aliasing
    // on, no clip, src-over, default pen).
    void draw(int scene);
    // Top-down premultiplied 0xAARRGGBB pixels (size x size).
    void pixels(std::uint32_t* out) const;

    // The pieces, for benchmarks that vary one setting.
    void triangles();
    void circles();
    void rects();
    void polylines();
    void fillRect(int x, int y, int w, int h);
    void setClipCircle();
    void setClipRect(double x1, double y1, double x2, double y2);
    void resetClip();
    void devicePen(bool on);
    void penPlain();
    void penDashed();
    void antialias(bool on);
    void clipAntialias(bool on);
    void composite(int rule, float extraAlpha);
    void setTransform(const double* m);  // null: identity
    // The clip circle's path, filled (a curve path through drawPath).
    void fillCirclePath();
    // The two gradient scenes' paints.
    void linearGradient();
    void radialGradient();

    JNIEnv* env() noexcept { return jni_.env(); }
    jint graphics() const noexcept { return g_; }

private:
    const Shapes& shapes_;
    int size_;
    BenchJni jni_;
    jint buffer_ = 0, image_ = 0, g_ = 0;
    std::vector<std::vector<jint>> coords_;  // xs, ys of every triangle, then of every polyline
    std::vector<jintArray> triXs_, triYs_, lineXs_, lineYs_;
    std::vector<jbyte> clipTypes_;
    std::vector<jdouble> clipCoords_;
    jbyteArray clipTypesArray_ = nullptr;
    jdoubleArray clipCoordsArray_ = nullptr;
    std::vector<jfloat> dash_;
    jfloatArray dashArray_ = nullptr;
    std::vector<jdouble> matrix_;
    jdoubleArray matrixArray_ = nullptr;
};

}  // namespace wyrbench
