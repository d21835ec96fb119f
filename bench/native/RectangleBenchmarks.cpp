// Google Benchmark cases for the side-by-side's small-rectangle scene (2000
// aliased rectangles of 4-40 px in random translucent colours) drawn by wyr
// and by Cairo in the same program, each canvas cleared by its own engine
// before every frame outside the timing, as the side-by-side does. Run with
// --benchmark_enable_random_interleaving to alternate the engines.
//
// range(0): 0 wyr, 1 Cairo on its own image surface, 2 Cairo on a surface
// over memory laid on 2 MiB pages as wyr lays its canvases (so the two
// engines' canvases are alike; a Cairo user would have to do that himself).
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "CairoCanvas.h"
#include "Scenes.h"
#include "WyrCanvas.h"

using namespace wyrbench;

namespace {

const Shapes& rectShapes() {
    static const Shapes s = makeShapes();
    return s;
}

template <class Canvas>
void smallRects(benchmark::State& state, Canvas& c) {
    for (auto _ : state) {
        state.PauseTiming();
        c.clear();
        state.ResumeTiming();
        c.draw(SCENE_RECTS);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rectShapes().rects.size()));
}

// The side-by-side's Cairo scene, on a surface over the given memory.
class CairoOnMemory {
public:
    explicit CairoOnMemory(unsigned char* memory) {
        surface_ = cairo_image_surface_create_for_data(memory, CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize,
                                                       4 * kCanvasSize);
        cr_ = cairo_create(surface_);
    }
    ~CairoOnMemory() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    void clear() {
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr_, 1, 1, 1, 1);
        cairo_paint(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
    void draw(int) {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        for (const Rect& q : rectShapes().rects) {
            const std::uint32_t c = q.argb;
            cairo_set_source_rgba(cr_, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                  (c >> 24) / 255.0);
            cairo_rectangle(cr_, q.x, q.y, q.w, q.h);
            cairo_fill(cr_);
        }
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
        cairo_surface_flush(surface_);
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void BM_SmallRects(benchmark::State& state) {
    if (state.range(0) == 0) {
        WyrCanvas c(rectShapes());
        smallRects(state, c);
        state.SetLabel("wyr");
    } else if (state.range(0) == 1) {
        CairoCanvas c(rectShapes());
        smallRects(state, c);
        state.SetLabel("cairo");
    } else {
        constexpr std::size_t kBytes = std::size_t(4) * kCanvasSize * kCanvasSize, kPage = std::size_t(2) << 20;
        void* memory = std::aligned_alloc(kPage, (kBytes + kPage - 1) / kPage * kPage);
        if (!memory) {
            state.SkipWithError("no memory");
            return;
        }
        madvise(memory, (kBytes + kPage - 1) / kPage * kPage, MADV_HUGEPAGE);
        {
            CairoOnMemory c(static_cast<unsigned char*>(memory));
            smallRects(state, c);
        }
        std::free(memory);
        state.SetLabel("cairo, canvas on 2 MiB pages");
    }
}
BENCHMARK(BM_SmallRects)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
