#pragma once

// The benchmark scenes: seeded random geometry on a 1024 x 1024 canvas, the
// same for every engine.
#include <cstdint>
#include <vector>

namespace wyrbench {

constexpr int kCanvasSize = 1024;
constexpr int kPolylinePoints = 10;
constexpr float kStrokeWidth = 3.0f;
constexpr float kDash[2] = {12.0f, 6.0f};
// The clip of the clipped scene: a circle around the canvas centre.
constexpr double kClipCx = 512, kClipCy = 512, kClipR = 400;
constexpr float kExtraAlpha = 0.5f;
constexpr std::uint32_t kBackground = 0xFFFFFFFF;
constexpr std::uint32_t kFullFillColour = 0xFF3366CC;
// The full-canvas fills that are not a plain opaque store.
constexpr std::uint32_t kTranslucentFillColour = 0x803366CC;
constexpr std::uint32_t kBlendFillColour = 0xC0CC6633;
// The gradient scenes fill the whole canvas. Linear: three opaque stops,
// repeating every 300 px along a slanted axis. Radial: centre, radius and an
// off-centre focus, padded.
constexpr double kLinearX1 = 100, kLinearY1 = 200, kLinearX2 = 340, kLinearY2 = 380;
constexpr std::uint32_t kGradientColours[3] = {0xFF2040C0, 0xFFF0C020, 0xFF10A060};
constexpr int kGradientStops[3] = {0, 128, 255};
constexpr double kRadialCx = 512, kRadialCy = 512, kRadialR = 450, kRadialFx = 380, kRadialFy = 430;

// Colours are straight 0xAARRGGBB.
struct Triangle {
    std::uint32_t argb;
    std::int32_t x[3], y[3];
};
struct Circle {
    std::uint32_t argb;
    std::int32_t x, y, d;  // bounding square, as fillOval takes it
};
struct Rect {
    std::uint32_t argb;
    std::int32_t x, y, w, h;
};
struct Polyline {
    std::uint32_t argb;
    std::int32_t x[kPolylinePoints], y[kPolylinePoints];
};

struct Shapes {
    std::vector<Triangle> triangles;  // 1,000, anti-aliased
    std::vector<Circle> circles;      // 500, anti-aliased
    std::vector<Rect> rects;          // 2,000 small, aliased
    std::vector<Polyline> polylines;  // 200, stroked 3 px wide
};

// The one generator (Java reads the shapes from it too).
Shapes makeShapes(std::uint64_t seed = 0x5EEDu);

enum Scene : int {
    SCENE_TRIANGLES,
    SCENE_CIRCLES,
    SCENE_RECTS,
    SCENE_POLYLINES,
    SCENE_DASHED,
    SCENE_FULL_FILL,
    SCENE_CLIPPED,
    SCENE_EXTRA_ALPHA,
    SCENE_FULL_FILL_AA,       // opaque, anti-aliasing on
    SCENE_TRANSLUCENT_FILL,   // src-over of kTranslucentFillColour, anti-aliasing on
    SCENE_MULTIPLY_FILL,      // kBlendFillColour, rule multiply
    SCENE_SCREEN_FILL,        // kBlendFillColour, rule screen
    SCENE_LINEAR_GRADIENT,
    SCENE_RADIAL_GRADIENT,
    SCENE_COUNT
};
const char* sceneName(int scene) noexcept;

// The clip circle as a path of four cubic arcs (segment types and coordinates
// as drawPath and setClip take them).
void clipCirclePath(std::vector<std::int8_t>& types, std::vector<double>& coords);

// Memory bandwidth of a large memcpy, in GB/s (best of a few copies).
double memcpyGBs(std::size_t mebibytes);

// Nanoseconds of one memset (kind 0) or memcpy (kind 1) of a canvas's worth
// of bytes, the limits of a fill and of a blend over the canvas.
long long canvasMemoryNs(int kind);

}  // namespace wyrbench
