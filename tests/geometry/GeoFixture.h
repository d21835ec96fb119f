#pragma once

// Helpers for the geometry tests: the coverage the rasterizer holds after a
// drawing call (independent of the paint), and paths through the entry points.
#include <cstdint>
#include <vector>

#include <agg_basics.h>

#include "support/Spine.h"
#include "wyr/state/Graphics.h"
#include "wyr/core/RasterTypes.h"
#include "wyr/state/Hints.h"
#include "wyr/geometry/PathSource.h"

namespace wyrtest {

// Coverage 0..255 per pixel of a w x h area, swept from a rasterizer (the
// stroke tests have a Coverage of their own, StrokeCoverage.h).
struct RasterCoverage {
    int w = 0, h = 0;
    std::vector<unsigned> c;
    long outside = 0;  // cells the sweep reported outside the area

    unsigned at(int x, int y) const { return c[std::size_t(y) * w + x]; }
    double sum() const {
        double s = 0;
        for (unsigned v : c) s += v;
        return s;
    }
    int count() const {
        int n = 0;
        for (unsigned v : c) n += v != 0;
        return n;
    }
};

inline RasterCoverage sweep(wyr::Rasterizer& ras, int w, int h) {
    RasterCoverage cov;
    cov.w = w;
    cov.h = h;
    cov.c.assign(std::size_t(w) * h, 0);
    if (!ras.rewind_scanlines()) return cov;
    wyr::AaScanline sl;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        const wyr::AaScanline& csl = sl;
        const int y = csl.y();
        unsigned n = csl.num_spans();
        auto span = csl.begin();
        for (; n; --n, ++span) {
            const int len = span->len < 0 ? -span->len : span->len;
            for (int i = 0; i < len; ++i) {
                const int x = span->x + i;
                const unsigned v = span->len < 0 ? span->covers[0] : span->covers[i];
                if (x < 0 || y < 0 || x >= w || y >= h)
                    ++cov.outside;
                else
                    cov.c[std::size_t(y) * w + x] = v;
            }
        }
    }
    return cov;
}

// The coverage a Graphics's last drawing call left in its rasterizer.
inline RasterCoverage lastCoverage(wyr::Graphics& g, int w, int h) { return sweep(g.rasterizer(), w, h); }

// A path as Java passes it: segment types and coordinates.
struct JPath {
    std::vector<jbyte> types;
    std::vector<jdouble> coords;
    JPath& move(double x, double y) { return seg(wyr::SEG_MOVE_TO, {x, y}); }
    JPath& line(double x, double y) { return seg(wyr::SEG_LINE_TO, {x, y}); }
    JPath& quad(double a, double b, double x, double y) { return seg(wyr::SEG_QUAD_TO, {a, b, x, y}); }
    JPath& cubic(double a, double b, double c, double d, double x, double y) {
        return seg(wyr::SEG_CUBIC_TO, {a, b, c, d, x, y});
    }
    JPath& close() { return seg(wyr::SEG_CLOSE, {}); }
    JPath& seg(int type, std::initializer_list<double> xy) {
        types.push_back(jbyte(type));
        coords.insert(coords.end(), xy);
        return *this;
    }
    wyr::PathSource source() const {
        return wyr::PathSource(unsigned(types.size()), reinterpret_cast<const std::int8_t*>(types.data()),
                               coords.data());
    }
};

// drawPath, setClip and setTransform through the entry points, with the
// arrays pinned by the fake JNI (which needs mutable storage).
inline void drawPath(Canvas& c, JPath p, bool nonZero, int flags) {
    WYR(drawPath)(c.env(), nullptr, c.graphics, jint(p.types.size()), c.jni.bytes(p.types), c.jni.doubles(p.coords),
                  nonZero ? JNI_TRUE : JNI_FALSE, flags);
}
inline void setClipPath(Canvas& c, JPath p, bool nonZero = true) {
    WYR(setClip)(c.env(), nullptr, c.graphics, jint(p.types.size()), c.jni.bytes(p.types), c.jni.doubles(p.coords),
                 nonZero ? JNI_TRUE : JNI_FALSE);
}
inline void setTransform(Canvas& c, std::vector<double> m) {
    WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(m));
}
inline void antiAlias(Canvas& c, bool on = true) { WYR(setHint)(c.env(), nullptr, c.graphics, wyr::HINT_ANTIALIAS, on); }

// Pixels of the canvas that are not the background value.
inline int changedPixels(Canvas& c, int w, int h, std::uint32_t background = 0) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += c.pixel(x, y) != background;
    return n;
}

}  // namespace wyrtest
