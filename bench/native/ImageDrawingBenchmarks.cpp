// Google Benchmark cases for image drawing and textures: the 1:1 copy, every
// sampling through one rotation, textures, many small icons (the per-call
// cost, with the filter tables built once) and a foreign image's rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ImageScenes.h"
#include "wyr/paint/image/ImageRendering.h"
#include "support/Entries.h"
#include "wyr/paint/image/ImageNearestLanes.h"
#include "wyr/paint/image/ImageRendering.h"

// Times wyr's image drawing one kind at a time. Each case builds its canvas before the measured
// loop and hands the drawing of one frame to frames(), which repeats it and clears the canvas with
// the clock stopped. The numbers given at registration arrive as state.range() and choose the
// filter, alpha or texture mode. The foreign image case skips the canvas's drawing methods and
// calls the entry points itself on the canvas's graphics.
#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

using namespace wyrbench;

namespace {

// Up to sixteen frames are drawn over one another between clears, so a translucent frame blends
// with what the earlier ones left.
template <class F>
void frames(benchmark::State& state, WyrImageCanvas& c, F&& frame) {
    int n = 0;
    for (auto _ : state) {
        // Clears before frames 0, 16, 32 and so on; stopping and starting the timer has a cost of
        // its own, which this spreads out.
        if ((n++ & 15) == 0) {
            state.PauseTiming();
            c.clear();
            state.ResumeTiming();
        }
        frame();
    }
}

void BM_ImageOneToOne(benchmark::State& state) {
    WyrImageCanvas c;
    static const double identity[6] = {1, 0, 0, 1, 0, 0};
    const float alpha = state.range(0) ? 0.5f : 1.0f;
    frames(state, c, [&] { c.drawPicture(identity, 0, alpha); });
    // Counts the destination once per frame, 4 bytes a pixel: 4194304 bytes for 1024 x 1024.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kCanvasSize * kCanvasSize * 4);
    state.SetLabel(state.range(0) ? "1024x1024, extra alpha 0.5" : "1024x1024 onto 1024x1024");
}
BENCHMARK(BM_ImageOneToOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ImageRotated(benchmark::State& state) {
    WyrImageCanvas c;
    const int hint = int(state.range(0));
    frames(state, c, [&] { c.drawPicture(imageSources().rotated, hint, 1.0f); });
    // Indexed by the hint, so the order must follow the hint codes and the length must cover the
    // DenseRange below.
    static const char* names[17] = {"nearest", "bilinear", "bicubic", "spline16", "spline36", "hanning",
                                    "hamming", "hermite",  "kaiser",  "quadric",  "catrom",   "gaussian",
                                    "bessel",  "mitchell", "sinc",    "lanczos",  "blackman"};
    state.SetLabel(names[hint]);
}
BENCHMARK(BM_ImageRotated)->DenseRange(0, 16)->Unit(benchmark::kMillisecond);

// The same scale without the rotation: source rows are met in order, so the
// difference from the rotated case is the cost of scattered reads.
void BM_ImageScaled(benchmark::State& state) {
    WyrImageCanvas c;
    const double k = 1.3, centre = kCanvasSize / 2.0;
    // The translation keeps the centre in place: 512 - 1.3 * 512 = -153.6, and 1.3 * 512 - 153.6 =
    // 512.
    const double m[6] = {k, 0, 0, k, centre - k * centre, centre - k * centre};
    const int hint = int(state.range(0));
    frames(state, c, [&] { c.drawPicture(m, hint, 1.0f); });
    state.SetLabel(hint ? "x1.3, bilinear" : "x1.3, nearest");
}
BENCHMARK(BM_ImageScaled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextureFill(benchmark::State& state) {
    WyrImageCanvas c;
    const double anchor[6] = {1, 0, 0, 1, kTileAnchorX, kTileAnchorY};
    const double scaled[6] = {1.7, 0.3, -0.3, 1.7, kTileAnchorX, kTileAnchorY};
    const int repeat = state.range(0) ? 0x0202 : 0x0101;
    const bool rotated = state.range(1) != 0;
    frames(state, c, [&] { c.fillTexture(repeat, rotated ? scaled : anchor, 1); });
    state.SetLabel(std::string(state.range(0) ? "reflect" : "repeat") +
                   (rotated ? ", rotated and scaled, bilinear" : ", 1:1"));
}
BENCHMARK(BM_TextureFill)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// A repeating texture taller than the rows kept whole for tiles (4200 x 4100,
// 69 MB), rotated 30 degrees, extra alpha 0.5, a 1000 x 1000 fill whose spans
// cross the seam between the last row and the first. Argument: extra alpha
// as a percentage (100 reads rows in place, as the faded case should cost
// about).
void BM_TallTextureSeam(benchmark::State& state) {
    WyrImageCanvas c;
    BenchJni& jni = c.jni();
    const jint buffer = WYR(createDataBuffer)(jni.env(), nullptr, 4200, 4100, jint(0xFF3366CCu));
    const jint image = WYR(createNativeImage)(jni.env(), nullptr, buffer);
    const double angle = 30 * 3.14159265358979 / 180;
    std::vector<jdouble> m{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, -4100 + 300};
    WYR(setTexture)(jni.env(), nullptr, c.graphics(), image, jni.doubles(m), 0x0101);
    WYR(setHintValue)(jni.env(), nullptr, c.graphics(), 0xF800, 1);
    WYR(setComposite)(jni.env(), nullptr, c.graphics(), 3, float(state.range(0)) / 100);
    frames(state, c, [&] { WYR(fillRect)(jni.env(), nullptr, c.graphics(), 0, 0, 1000, 1000); });
    WYR(setComposite)(jni.env(), nullptr, c.graphics(), 3, 1.0f);
    WYR(deleteNativeImage)(jni.env(), nullptr, image);
    WYR(deleteDataBuffer)(jni.env(), nullptr, buffer);
    state.SetLabel("4200x4100 repeat, 30 degrees, extra alpha " + std::to_string(state.range(0)) + "%");
}
BENCHMARK(BM_TallTextureSeam)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Icons(benchmark::State& state) {
    WyrImageCanvas c;
    frames(state, c, [&] { c.draw(IMAGE_ICONS); });
    // An item is one icon, so the reported rate gives the cost per drawImage call.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kIconCount);
    state.SetLabel("16x16, rotated, bilinear");
}
BENCHMARK(BM_Icons)->Unit(benchmark::kMillisecond);

// One rotated 16 x 16 icon per call (the icons scene's matrices in turn),
// with the whole-image sampler (0) and without it (1: the direct bilinear
// path with clamped edges), in one run. The call is out of line, for
// callgrind --toggle-collect='*iconCall*'.
[[gnu::noinline]] void iconCall(WyrImageCanvas& c, int i) { c.drawIcon(i); }

void BM_IconPerCall(benchmark::State& state) {
    WyrImageCanvas c;
    wyr::setSmallImageFastPath(state.range(0) == 0);
    WYR(setHintValue)(c.env(), nullptr, c.graphics(), 0xF800, imageSceneHint(IMAGE_ICONS));
    int i = 0, n = 0;
    for (auto _ : state) {
        if ((n++ & 0xFFFF) == 0) {
            state.PauseTiming();
            c.clear();
            state.ResumeTiming();
        }
        iconCall(c, i);
        if (++i == kIconCount) i = 0;
    }
    wyr::setSmallImageFastPath(true);
    state.SetLabel(state.range(0) ? "16x16 rotated, bilinear, direct clamped path" : "16x16 rotated, bilinear, whole-image sampler");
}
BENCHMARK(BM_IconPerCall)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// A foreign 3-byte BGR image through the row cache, scaled.
void BM_ForeignImage(benchmark::State& state) {
    WyrImageCanvas c;
    std::vector<jbyte> data(std::size_t(kCanvasSize) * kCanvasSize * 3);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = jbyte(i * 7);
    // Width, height, 24 bits a pixel and rows of 3 * kCanvasSize bytes must agree with the size of
    // data.
    std::vector<jint> info{0, kCanvasSize, kCanvasSize, 24, kCanvasSize * 3, 0, 5};
    std::vector<jdouble> m{0.9, 0, 0, 0.9, 30, 30};
    // Declared after the vectors, so it is destroyed before them.
    BenchJni jni;
    jintArray infoArray = jni.ints(info);
    jbyteArray dataArray = jni.bytes(data);
    jdoubleArray mArray = jni.doubles(m);
    // Set once, since neither the frame nor clear() changes the hint.
    WYR(setHintValue)(jni.env(), nullptr, c.graphics(), 0xF800, 1);
    frames(state, c, [&] {
        WYR(drawAWTImage__I_3I_3D_3B)(jni.env(), nullptr, c.graphics(), infoArray, mArray, dataArray);
    });
    state.SetLabel("1024x1024 3-byte BGR, x0.9, bilinear");
}
BENCHMARK(BM_ForeignImage)->Unit(benchmark::kMillisecond);

}  // namespace

// Rotated nearest and the repeating texture beside their peers in one run:
// wyr as it draws, wyr with the nearest lanes switched off (the picks one
// pixel at a time they replace), Cairo drawing the same scene, and a memcpy
// of the canvas. Cairo's canvas is cleared as wyr's is, every 16 frames.
namespace nearestandtextures {

void BM_NearestAndTextureBesidePeers(benchmark::State& state) {
    const int form = int(state.range(0));  // 0 wyr, 1 wyr without lanes, 2 Cairo, 3 memcpy
    const int scene = state.range(1) ? IMAGE_TEXTURE_REPEAT : IMAGE_ROTATED_NEAREST;
    static const char* forms[4] = {"wyr", "wyr, nearest lanes off", "Cairo", "memcpy of the canvas"};
    state.SetLabel(form == 3 ? forms[3] : std::string(imageSceneName(scene)) + ": " + forms[form]);
    if (form == 3) {
        std::vector<std::uint32_t> a(std::size_t(kCanvasSize) * kCanvasSize, 1), b(a.size());
        for (auto _ : state) {
            std::memcpy(b.data(), a.data(), 4 * a.size());
            benchmark::DoNotOptimize(b.data());
        }
        return;
    }
    if (form == 2) {
        CairoImageCanvas c;
        int n = 0;
        for (auto _ : state) {
            if ((n++ & 15) == 0) {
                state.PauseTiming();
                c.clear();
                state.ResumeTiming();
            }
            c.draw(scene);
        }
        return;
    }
    WyrImageCanvas c;
    wyr::allowNearestLanes(form == 0);
    frames(state, c, [&] { c.draw(scene); });
    wyr::allowNearestLanes(true);
}

// A repeating texture rotated and scaled, sampled nearest (the default
// hint): wyr, wyr without the lanes, and AGG's nearest generator over its
// wrapping accessor (the image fast paths off).
void BM_RotatedNearestTexture(benchmark::State& state) {
    const int form = int(state.range(0));
    static const char* forms[3] = {"wyr", "wyr, nearest lanes off", "AGG's generator (fast paths off)"};
    const double scaled[6] = {1.7, 0.3, -0.3, 1.7, kTileAnchorX, kTileAnchorY};
    WyrImageCanvas c;
    wyr::allowNearestLanes(form == 0);
    wyr::setImageFastPaths(form != 2);
    frames(state, c, [&] { c.fillTexture(state.range(1) ? 0x0202 : 0x0101, scaled, 0); });
    wyr::setImageFastPaths(true);
    wyr::allowNearestLanes(true);
    state.SetLabel(std::string(state.range(1) ? "reflect" : "repeat") + ", rotated and scaled, nearest: " + forms[form]);
}
// The rotated picture at extra alpha 0.5, nearest: its rows are faded into
// the cache (every row held, in consecutive slots), then picked.
void BM_RotatedNearestFaded(benchmark::State& state) {
    WyrImageCanvas c;
    wyr::allowNearestLanes(state.range(0) == 0);
    frames(state, c, [&] { c.drawPicture(imageSources().rotated, 0, 0.5f); });
    wyr::allowNearestLanes(true);
    state.SetLabel(state.range(0) ? "17 deg x1.3, nearest, extra alpha 0.5: nearest lanes off"
                                  : "17 deg x1.3, nearest, extra alpha 0.5: wyr");
}
BENCHMARK(BM_RotatedNearestFaded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RotatedNearestTexture)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestAndTextureBesidePeers)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace nearestandtextures
