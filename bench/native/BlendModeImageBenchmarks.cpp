// Google Benchmark cases for the blend modes with a colour per pixel: the
// 1024 x 1024 picture of the image scenes drawn 1:1 over the whole canvas
// with a blend mode, by wyr (drawImage) and by Cairo (the same operator,
// cairo_paint of the picture), one after the other in the same program. The
// canvas is cleared to opaque white outside the timing before every frame.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageScenes.h"
#include "support/Entries.h"

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

using namespace wyrbench;

namespace {

struct ModeCase {
    const char* name;
    int wyrRule;
    cairo_operator_t cairo;
};

const ModeCase kModes[] = {
    {"multiply", 15, CAIRO_OPERATOR_MULTIPLY},      {"screen", 16, CAIRO_OPERATOR_SCREEN},
    {"overlay", 17, CAIRO_OPERATOR_OVERLAY},        {"darken", 18, CAIRO_OPERATOR_DARKEN},
    {"lighten", 19, CAIRO_OPERATOR_LIGHTEN},        {"color_dodge", 20, CAIRO_OPERATOR_COLOR_DODGE},
    {"color_burn", 21, CAIRO_OPERATOR_COLOR_BURN},  {"hard_light", 22, CAIRO_OPERATOR_HARD_LIGHT},
    {"soft_light", 23, CAIRO_OPERATOR_SOFT_LIGHT},  {"difference", 24, CAIRO_OPERATOR_DIFFERENCE},
    {"exclusion", 25, CAIRO_OPERATOR_EXCLUSION},
};
constexpr int kModeCount = int(sizeof kModes / sizeof kModes[0]);

// The picture with translucent bands, so the modes meet every source alpha.
std::vector<jint> translucentPicture() {
    const std::vector<std::uint32_t>& src = imageSources().picture;
    std::vector<jint> px(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const std::uint32_t a = 255 - (i / kCanvasSize) % 256 / 2;  // 255 .. 128 down each 256 rows
        const std::uint32_t v = src[i];
        auto scale = [&](int shift) { return (((v >> shift) & 0xFF) * a + 127) / 255 << shift; };
        px[i] = jint(a << 24 | scale(16) | scale(8) | scale(0));
    }
    return px;
}

void imageModeWyr(benchmark::State& state, const ModeCase& mode) {
    BenchJni jni;
    JNIEnv* env = jni.env();
    const jint buffer = WYR(createDataBuffer)(env, nullptr, kCanvasSize, kCanvasSize, jint(kBackground));
    const jint target = WYR(createNativeImage)(env, nullptr, buffer);
    const jint g = WYR(createGraphics)(env, nullptr, target);
    // The picture as a native image, copied in with the src rule.
    std::vector<jint> px = translucentPicture();
    std::vector<jint> layout = {0, kCanvasSize, kCanvasSize, 32, 4 * kCanvasSize, 1, 3};
    const jint pictureBuffer = WYR(createDataBuffer)(env, nullptr, kCanvasSize, kCanvasSize, 0);
    const jint picture = WYR(createNativeImage)(env, nullptr, pictureBuffer);
    const jint pg = WYR(createGraphics)(env, nullptr, picture);
    WYR(setComposite)(env, nullptr, pg, 2, 1.0f);
    WYR(drawAWTImage__I_3I_3D_3I)(env, nullptr, pg, jni.ints(layout), nullptr, jni.ints(px));
    WYR(deleteGraphics)(env, nullptr, pg);
    std::vector<jdouble> identity = {1, 0, 0, 1, 0, 0};
    const jdoubleArray m = jni.doubles(identity);
    WYR(setComposite)(env, nullptr, g, mode.wyrRule, 1.0f);
    for (auto _ : state) {
        state.PauseTiming();
        WYR(clearDataBuffer)(env, nullptr, buffer, jint(kBackground));
        state.ResumeTiming();
        WYR(drawImage)(env, nullptr, g, picture, m);
    }
    WYR(deleteGraphics)(env, nullptr, g);
    WYR(deleteNativeImage)(env, nullptr, picture);
    WYR(deleteDataBuffer)(env, nullptr, pictureBuffer);
    WYR(deleteNativeImage)(env, nullptr, target);
    WYR(deleteDataBuffer)(env, nullptr, buffer);
    state.SetLabel(std::string("wyr ") + mode.name + ", image");
}

void imageModeCairo(benchmark::State& state, const ModeCase& mode) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize);
    const std::vector<jint> px = translucentPicture();
    cairo_surface_flush(picture);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < kCanvasSize; ++y) std::memcpy(data + std::size_t(y) * stride, &px[std::size_t(y) * kCanvasSize], 4 * kCanvasSize);
    cairo_surface_mark_dirty(picture);
    for (auto _ : state) {
        state.PauseTiming();
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_paint(cr);
        state.ResumeTiming();
        cairo_set_operator(cr, mode.cairo);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(picture);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetLabel(std::string("cairo ") + mode.name + ", image");
}

// range(0): the mode; range(1): 0 wyr, 1 Cairo.
void BM_ImageMode(benchmark::State& state) {
    const ModeCase& mode = kModes[state.range(0)];
    if (state.range(1) == 0) {
        imageModeWyr(state, mode);
    } else {
        imageModeCairo(state, mode);
    }
}

void modeArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < kModeCount; ++i)
        for (int engine = 0; engine < 2; ++engine) b->Args({i, engine});
}
BENCHMARK(BM_ImageMode)->Apply(modeArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
