// Google Benchmark cases for the Porter-Duff rules with a colour per pixel:
// the 1024 x 1024 picture (opaque) drawn 1:1 onto the canvas under each rule,
// by wyr and by Cairo with the same operator in the same program. Each canvas
// is cleared outside the timing before every draw, to the opaque background
// or to a translucent one: over an opaque target dst-over changes nothing,
// and wyr then stores nothing, so the translucent case shows the rule's own
// cost.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>

#include "CairoClear.h"
#include "ImageScenes.h"

using namespace wyrbench;

namespace {

struct ImageRule {
    const char* name;
    int wyrRule;
    cairo_operator_t cairo;
};

const ImageRule kImageRules[] = {
    {"src", 2, CAIRO_OPERATOR_SOURCE},         {"src_over", 3, CAIRO_OPERATOR_OVER},
    {"dst_over", 4, CAIRO_OPERATOR_DEST_OVER}, {"src_in", 5, CAIRO_OPERATOR_IN},
    {"dst_in", 6, CAIRO_OPERATOR_DEST_IN},     {"src_out", 7, CAIRO_OPERATOR_OUT},
    {"dst_out", 8, CAIRO_OPERATOR_DEST_OUT},   {"src_atop", 10, CAIRO_OPERATOR_ATOP},
    {"dst_atop", 11, CAIRO_OPERATOR_DEST_ATOP}, {"xor", 12, CAIRO_OPERATOR_XOR},
    {"plus", 13, CAIRO_OPERATOR_ADD},
};
constexpr int kImageRuleCount = int(sizeof kImageRules / sizeof kImageRules[0]);

// A translucent background, premultiplied.
constexpr std::uint32_t kTranslucent = 0x80204060;

// range(0): the rule's index; range(1): 0 opaque background, 1 translucent;
// range(2): 0 wyr, 1 Cairo.
void BM_PorterDuffImage(benchmark::State& state) {
    const ImageRule& rule = kImageRules[state.range(0)];
    const bool translucent = state.range(1) != 0;
    const std::uint32_t bg = translucent ? kTranslucent : kBackground;
    const std::string where = translucent ? ", translucent" : "";
    if (state.range(2) == 0) {
        WyrImageCanvas c;
        for (auto _ : state) {
            state.PauseTiming();
            c.clear(bg);
            state.ResumeTiming();
            c.drawPictureWithRule(rule.wyrRule);
        }
        state.SetLabel(std::string("wyr ") + rule.name + where);
    } else {
        const ImageSources& s = imageSources();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize);
        cairo_surface_t* picture = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(s.picture.data())), CAIRO_FORMAT_ARGB32,
            kCanvasSize, kCanvasSize, kCanvasSize * 4);
        cairo_t* cr = cairo_create(surface);
        for (auto _ : state) {
            state.PauseTiming();
            cairoClearTo(cr, bg);
            state.ResumeTiming();
            cairo_set_operator(cr, rule.cairo);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_surface_flush(surface);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(picture);
        cairo_surface_destroy(surface);
        state.SetLabel(std::string("cairo ") + rule.name + where);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kCanvasSize * kCanvasSize * 4);
}
// The two engines one after the other for each rule, so their ratio is
// taken close together in time.
void imageRuleArgs(benchmark::internal::Benchmark* b) {
    for (int background = 0; background < 2; ++background)
        for (int i = 0; i < kImageRuleCount; ++i)
            for (int engine = 0; engine < 2; ++engine) b->Args({i, background, engine});
}
BENCHMARK(BM_PorterDuffImage)->Apply(imageRuleArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
