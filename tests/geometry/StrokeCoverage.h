#pragma once

// Reads stroke outlines back as 8-bit coverage, independently of the paint:
// the outline a pipeline hands on is swept into a grid here.
#include <agg_path_storage.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_u.h>

#include <utility>
#include <vector>

#include "wyr/core/RasterTypes.h"
#include "wyr/state/GraphicsState.h"
#include "wyr/state/StateSlot.h"
#include "wyr/geometry/StrokePipeline.h"

namespace wyrtest {

struct Coverage {
    int width, height;
    std::vector<int> cells;
    long vertices = 0;  // outline vertices seen
    int outlines = 0;   // times the pipeline handed on an outline

    Coverage(int w, int h) : width(w), height(h), cells(std::size_t(w) * h, 0) {}

    int at(int x, int y) const { return cells[std::size_t(y) * width + x]; }
    long total() const {
        long t = 0;
        for (int c : cells) t += c;
        return t;
    }
    // Covered area in pixels.
    double area() const { return total() / 255.0; }
    bool empty() const { return total() == 0; }
    // True when nothing is covered outside x0 <= x < x1, y0 <= y < y1.
    bool within(int x0, int y0, int x1, int y1) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((x < x0 || x >= x1 || y < y0 || y >= y1) && at(x, y) != 0) return false;
        return true;
    }
    // Runs of covered (>= 128) and uncovered pixels along row y, from x0 to
    // x1, as signed lengths: positive covered, negative not.
    std::vector<int> runs(int y, int x0, int x1) const {
        std::vector<int> r;
        for (int x = x0; x < x1; ++x) {
            const bool on = at(x, y) >= 128;
            if (!r.empty() && (r.back() > 0) == on)
                r.back() += on ? 1 : -1;
            else
                r.push_back(on ? 1 : -1);
        }
        return r;
    }

    // Accumulates an outline (non-zero rule, clip box the grid).
    // count: read the outline once more first, counting its vertices (a
    // dashed path with a negative phase goes on from where a pass ended).
    template <class Outline>
    void add(Outline& outline, bool antiAliased = true, bool count = true) {
        ++outlines;
        outline.rewind(0);
        double x, y;
        if (count)
            for (unsigned cmd; !agg::is_stop(cmd = outline.vertex(&x, &y));)
                if (agg::is_vertex(cmd)) ++vertices;
        wyr::Rasterizer ras;
        ras.clip_box(0, 0, width, height);
        ras.add_path(outline, 0);
        if (!ras.rewind_scanlines()) return;
        if (antiAliased) {
            agg::scanline_u8 sl;
            sl.reset(ras.min_x(), ras.max_x());
            while (ras.sweep_scanline(sl)) {
                auto span = sl.begin();
                for (unsigned n = sl.num_spans(); n; --n, ++span)
                    for (int i = 0; i < span->len; ++i) cells[std::size_t(sl.y()) * width + span->x + i] += span->covers[i];
            }
        } else {
            agg::scanline_bin sl;
            sl.reset(ras.min_x(), ras.max_x());
            while (ras.sweep_scanline(sl)) {
                auto span = sl.begin();
                for (unsigned n = sl.num_spans(); n; --n, ++span)
                    for (int i = 0; i < span->len; ++i) cells[std::size_t(sl.y()) * width + span->x + i] += 255;
            }
        }
    }
};

// A state with its own pen, for driving the pipelines directly.
struct PenState {
    wyr::GraphicsState state;
    bool countVertices = true;

    explicit PenState(float width = 1, int cap = wyr::CAP_SQUARE, int join = wyr::JOIN_MITER, float miter = 10,
                      std::vector<float> dashes = {}, float phase = 0) {
        set(width, cap, join, miter, std::move(dashes), phase);
    }
    void set(float width, int cap = wyr::CAP_SQUARE, int join = wyr::JOIN_MITER, float miter = 10,
             std::vector<float> dashes = {}, float phase = 0) {
        wyr::install(state.stroke, new wyr::Stroke(width, cap, join, miter, dashes.data(), unsigned(dashes.size()),
                                                   phase));
    }

    Coverage device(agg::path_storage& path, int w = 100, int h = 100, bool antiAliased = true) {
        Coverage c(w, h);
        wyr::strokeOutlineInDeviceSpace(state, path,
                                        [&](auto& outline) { c.add(outline, antiAliased, countVertices); });
        return c;
    }
    Coverage user(agg::path_storage& path, const agg::trans_affine& m, int w = 100, int h = 100) {
        Coverage c(w, h);
        wyr::strokeOutlineInUserSpace(state, path, m, [&](auto& outline) { c.add(outline, true, countVertices); });
        return c;
    }
};

inline agg::path_storage polyline(std::initializer_list<std::pair<double, double>> points, bool closed = false) {
    agg::path_storage p;
    bool first = true;
    for (auto [x, y] : points) {
        if (first)
            p.move_to(x, y);
        else
            p.line_to(x, y);
        first = false;
    }
    if (closed) p.close_polygon();
    return p;
}

}  // namespace wyrtest
