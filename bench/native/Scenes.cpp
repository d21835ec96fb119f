/*
 * Produces the benchmark's reproducible input and its memory yardsticks. One seeded generator
 * feeds every shape list in turn, so equal seeds give equal shapes and engines built from them
 * draw the same work. The scene names and the clip path are fixed data. The two memory timers are
 * independent of the shapes and measure plain fills and copies, one as a rate and the other as the
 * time of a single canvas-sized operation.
 */
#include "Scenes.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace wyrbench {

namespace {
// splitmix64: tiny, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi).
    std::int32_t in(std::int32_t lo, std::int32_t hi) { return lo + std::int32_t(next() % std::uint64_t(hi - lo)); }
    // A translucent colour: alpha 0x80 .. 0xFF.
    std::uint32_t colour() {
        const std::uint32_t rgb = std::uint32_t(next()) & 0xFFFFFF;
        // The colour bits are drawn in their own statement before the alpha, which fixes the order
        // of the two draws and keeps the sequence the same on every compiler.
        return (std::uint32_t(in(0x80, 0x100)) << 24) | rgb;
    }

private:
    std::uint64_t state_;
};
}  // namespace

// The order of draws is part of the result: an extra draw or a changed count shifts all shapes
// generated after it.
Shapes makeShapes(std::uint64_t seed) {
    Random r(seed);
    Shapes s;
    // Triangles: three vertices within a 200 px box placed anywhere.
    s.triangles.resize(1000);
    for (Triangle& t : s.triangles) {
        t.argb = r.colour();
        // Boxes start between -50 and kCanvasSize - 151 and vertices add up to 199, so triangles
        // may overhang each edge by about 50 px and exercise clipping.
        const std::int32_t bx = r.in(-50, kCanvasSize - 150), by = r.in(-50, kCanvasSize - 150);
        for (int k = 0; k < 3; ++k) {
            t.x[k] = bx + r.in(0, 200);
            t.y[k] = by + r.in(0, 200);
        }
    }
    s.circles.resize(500);
    for (Circle& c : s.circles) {
        c.argb = r.colour();
        c.d = r.in(10, 120);
        // Needs the diameter first. With d = 10, x runs from -5 to kCanvasSize - 6, which keeps
        // the centre on the canvas while the rim may cross the edge.
        c.x = r.in(-c.d / 2, kCanvasSize - c.d / 2);
        c.y = r.in(-c.d / 2, kCanvasSize - c.d / 2);
    }
    s.rects.resize(2000);
    for (Rect& q : s.rects) {
        q.argb = r.colour();
        q.w = r.in(4, 40);
        q.h = r.in(4, 40);
        // Drawn after the size so that the rectangle lies wholly inside the canvas.
        q.x = r.in(0, kCanvasSize - q.w);
        q.y = r.in(0, kCanvasSize - q.h);
    }
    // Polylines: ten points within a 300 px box.
    s.polylines.resize(200);
    for (Polyline& p : s.polylines) {
        p.argb = r.colour();
        const std::int32_t bx = r.in(0, kCanvasSize - 300), by = r.in(0, kCanvasSize - 300);
        for (int k = 0; k < kPolylinePoints; ++k) {
            p.x[k] = bx + r.in(0, 300);
            p.y[k] = by + r.in(0, 300);
        }
    }
    return s;
}

const char* sceneName(int scene) noexcept {
    static const char* names[SCENE_COUNT] = {
        "1000 triangles (AA)", "500 circles (AA)", "2000 rects (aliased)", "200 polylines 3px",
        "200 polylines 3px dashed", "full-canvas fill", "triangles, circle clip", "triangles, extra alpha 0.5",
        "full-canvas fill (AA)", "full-canvas translucent fill", "full-canvas multiply", "full-canvas screen",
        "full-canvas linear gradient (3 stops, repeat)", "full-canvas radial gradient with focus",
    };
    return scene >= 0 && scene < SCENE_COUNT ? names[scene] : "?";
}

void clipCirclePath(std::vector<std::int8_t>& types, std::vector<double>& coords) {
    // Control-point distance with which one cubic curve closely approximates a quarter circle.
    const double k = 0.5522847498307936 * kClipR, cx = kClipCx, cy = kClipCy, r = kClipR;
    // A move (one point), four cubics (three points each) and a close (none) use 13 points, hence
    // 26 coordinates.
    types = {0, 3, 3, 3, 3, 4};
    coords = {cx + r, cy,
              cx + r, cy + k, cx + k, cy + r, cx, cy + r,
              cx - k, cy + r, cx - r, cy + k, cx - r, cy,
              cx - r, cy - k, cx - k, cy - r, cx, cy - r,
              cx + k, cy - r, cx + r, cy - k, cx + r, cy};
}

double memcpyGBs(std::size_t mebibytes) {
    const std::size_t n = mebibytes << 20;
    std::unique_ptr<char[]> a(new char[n]), b(new char[n]);
    // Writing both buffers first keeps page faults out of the timed copies.
    std::memset(a.get(), 1, n);
    std::memset(b.get(), 2, n);
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(b.get(), a.get(), n);
        const auto t1 = std::chrono::steady_clock::now();
        // The fastest of five passes counts, which discards interruptions.
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        a[i] = b[n - 1 - i];  // keep the copies observable
    }
    // Bytes moved: each byte is read once and written once; quote the copy
    // rate (bytes copied per second), the usual memcpy figure.
    return double(n) / best / 1e9;
}

long long canvasMemoryNs(int kind) {
    static const std::size_t n = std::size_t(kCanvasSize) * kCanvasSize * 4;
    // The buffers outlive the call and are zeroed before the clock starts, so later calls reuse
    // memory already touched.
    static std::unique_ptr<char[]> a(new char[n]()), b(new char[n]());
    static int value = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // The fill byte changes from one fill to the next.
    if (kind == 0) std::memset(b.get(), ++value & 0xFF, n);
    else std::memcpy(b.get(), a.get(), n);
    const auto t1 = std::chrono::steady_clock::now();
    a[std::size_t(value) % n] = b[n - 1];  // keep the stores observable
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
}

}  // namespace wyrbench
