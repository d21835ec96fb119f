#pragma once

// The image scenes of the benchmarks: one 1024 x 1024 picture drawn 1:1 and
// through a rotation, a tile filling the canvas, and many small rotated
// icons. Every engine draws the same pixels with the same matrices.
#include <cairo.h>
#include <jni.h>

#include <cstdint>
#include <vector>

#include "BenchJni.h"
#include "Scenes.h"

namespace wyrbench {

enum ImageScene : int {
    IMAGE_ONE_TO_ONE,
    IMAGE_ONE_TO_ONE_ALPHA,
    IMAGE_ROTATED_NEAREST,
    IMAGE_ROTATED_BILINEAR,
    IMAGE_ROTATED_CATROM,
    IMAGE_ROTATED_BESSEL,
    IMAGE_TEXTURE_REPEAT,
    IMAGE_TEXTURE_REFLECT,
    IMAGE_ICONS,
    IMAGE_SCENE_COUNT
};
const char* imageSceneName(int scene) noexcept;

constexpr int kTileW = 97, kTileH = 83;
constexpr int kIconSize = 16;
constexpr int kIconCount = 10000;
constexpr double kTileAnchorX = 13, kTileAnchorY = 7;

// Premultiplied 0xAARRGGBB pixels, rows top-down.
struct ImageSources {
    std::vector<std::uint32_t> picture;  // kCanvasSize x kCanvasSize, opaque
    std::vector<std::uint32_t> tile;     // kTileW x kTileH, opaque
    std::vector<std::uint32_t> icon;     // kIconSize x kIconSize, translucent edges
    double rotated[6];                   // picture to canvas: 17 degrees, 1.3, about the centre
    std::vector<double> icons;           // kIconCount matrices of 6
};
const ImageSources& imageSources();

// The interpolation hint of a scene (0 nearest, 1 bilinear, 10 Catmull-Rom, 12 Bessel).
int imageSceneHint(int scene) noexcept;

// wyr through its entry points from C++.
class WyrImageCanvas {
public:
    WyrImageCanvas();
    ~WyrImageCanvas();
    WyrImageCanvas(const WyrImageCanvas&) = delete;
    WyrImageCanvas& operator=(const WyrImageCanvas&) = delete;
    void clear(std::uint32_t argb = kBackground);  // premultiplied
    void draw(int scene);
    void pixels(std::uint32_t* out) const;
    // Pieces for the micro benchmarks.
    void drawPicture(const double* m, int hint, float extraAlpha);
    // Icon i of the icons scene alone.
    void drawIcon(int i);
    void fillTexture(int repeat, const double* anchor, int hint);
    // The picture 1:1 under a rule (setComposite's code), then src-over again.
    void drawPictureWithRule(int rule);
    jint graphics() const noexcept { return g_; }
    JNIEnv* env() noexcept { return jni_.env(); }
    BenchJni& jni() noexcept { return jni_; }

private:
    jint image(const std::vector<std::uint32_t>& px, int w, int h);
    BenchJni jni_;
    jint buffer_ = 0, target_ = 0, g_ = 0;
    std::vector<jint> images_;  // buffer, image pairs of the sources
    jint picture_ = 0, tile_ = 0, icon_ = 0;
    std::vector<std::vector<jdouble>> matrices_;
    std::vector<jdoubleArray> arrays_;
};

// Cairo on an ARGB32 surface; Catmull-Rom and Bessel have no Cairo filter and
// use CAIRO_FILTER_BEST.
class CairoImageCanvas {
public:
    CairoImageCanvas();
    ~CairoImageCanvas();
    CairoImageCanvas(const CairoImageCanvas&) = delete;
    CairoImageCanvas& operator=(const CairoImageCanvas&) = delete;
    void clear();
    void draw(int scene);
    void pixels(std::uint32_t* out);

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    cairo_surface_t *picture_, *tile_, *icon_;
};

}  // namespace wyrbench
