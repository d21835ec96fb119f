/*
 * Generates the benchmark images and matrices once from fixed seeds, then draws the numbered
 * scenes from them through two engines: wyr, called at its JNI functions, and Cairo. Both canvas
 * classes copy the shared sources into their own engine's images when constructed, so a later draw
 * pays only for drawing. The scene number picks the interpolation hint, and the Cairo filter is
 * derived from that same hint. Drawing state lives on between calls: the wyr methods that change
 * the composite put back src-over at full alpha, which the next draw relies on.
 */
#include "ImageScenes.h"

#include <cmath>
#include <cstring>
#include <deque>

#include "support/Entries.h"
#include "wyr/jni/Handles.h"

// WYR(fillRect) pastes into the full name of the exported JNI function, so it is called as plain
// C++. The nullptr after env fills the place where a JVM would pass the class or object.
#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

namespace wyrbench {

// The table follows the order of the ImageScene enum, so a scene added in the middle needs its
// string at the same position. A scene added without a string would leave a null entry, which the
// range check doesn't catch.
const char* imageSceneName(int scene) noexcept {
    static const char* names[IMAGE_SCENE_COUNT] = {
        "image 1:1 1024x1024",
        "image 1:1, extra alpha 0.5",
        "image 17 deg x1.3, nearest",
        "image 17 deg x1.3, bilinear",
        "image 17 deg x1.3, Catmull-Rom",
        "image 17 deg x1.3, Bessel",
        "texture repeat, full canvas",
        "texture reflect, full canvas",
        "10000 icons 16x16 rotated, bilinear",
    };
    return scene >= 0 && scene < IMAGE_SCENE_COUNT ? names[scene] : "?";
}

// The 1:1 scenes, both textures and numbers outside the enum fall to 0, the same hint as the
// nearest scene.
int imageSceneHint(int scene) noexcept {
    switch (scene) {
        case IMAGE_ROTATED_BILINEAR:
        case IMAGE_ICONS:
            return 1;
        case IMAGE_ROTATED_CATROM:
            return 10;
        case IMAGE_ROTATED_BESSEL:
            return 12;
        default:
            return 0;
    }
}

namespace {
// Adding 127 before dividing by 255 rounds to nearest: c = 200 at a = 128 gives 25727 / 255 = 100,
// and a = 255 leaves c unchanged. Nothing is masked, so each argument must stay within 0..255 or
// it spills into the neighbouring channel.
std::uint32_t premultiplied(unsigned a, unsigned r, unsigned g, unsigned b) {
    auto m = [a](unsigned c) { return (c * a + 127) / 255; };
    return a << 24 | m(r) << 16 | m(g) << 8 | m(b);
}
}  // namespace

const ImageSources& imageSources() {
    // The static local is built on the first call and lives until the program ends, so callers may
    // hold the reference. Call it before timing starts, as the canvas constructors do.
    static const ImageSources s = [] {
        ImageSources s;
        const int n = kCanvasSize;
        s.picture.resize(std::size_t(n) * n);
        std::uint64_t state = 0x1234567;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // A linear congruential step that wraps modulo 2^64. With its fixed seed the
                // picture is identical in every run.
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                // The top five bits, a value from 0 to 31.
                const unsigned noise = unsigned(state >> 59);
                // The mask wraps the sum: in the last column the ramp is 255, so a noise of 10
                // gives 265 & 0xFF = 9.
                const unsigned r = (unsigned(x) * 255 / (n - 1) + noise) & 0xFF;
                const unsigned g = (unsigned(y) * 255 / (n - 1)) ^ ((x / 32 + y / 32) % 2 ? 0x40 : 0);
                // The product of sine and cosine stays within -1..1, so the value stays within
                // 1..255 and never goes negative before the conversion to unsigned.
                const unsigned b = unsigned(128 + 127 * std::sin(x * 0.05) * std::cos(y * 0.03));
                s.picture[std::size_t(y) * n + x] = premultiplied(255, r, g, b);
            }
        s.tile.resize(std::size_t(kTileW) * kTileH);
        for (int y = 0; y < kTileH; ++y)
            for (int x = 0; x < kTileW; ++x)
                s.tile[std::size_t(y) * kTileW + x] = premultiplied(255, x * 255 / kTileW, y * 255 / kTileH, (x ^ y) & 0xFF);
        s.icon.resize(kIconSize * kIconSize);
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x) {
                const double dx = x - 7.5, dy = y - 7.5, d = std::sqrt(dx * dx + dy * dy);
                // Opaque inside radius 6, then a linear fall to zero at radius 8: d = 7 gives 255
                // * 1 / 2, cut to 127.
                const unsigned a = d < 6 ? 255 : (d < 8 ? unsigned(255 * (8 - d) / 2) : 0);
                s.icon[std::size_t(y) * kIconSize + x] = premultiplied(a, 40 + x * 12, 200 - y * 10, 90);
            }
        const double pi = 3.14159265358979323846, a = 17 * pi / 180, k = 1.3, c = n / 2.0;
        // Scale and rotate about the canvas centre.
        s.rotated[0] = k * std::cos(a);
        s.rotated[1] = k * std::sin(a);
        s.rotated[2] = -k * std::sin(a);
        s.rotated[3] = k * std::cos(a);
        // Chosen so that (c, c) maps to itself. It reads the four linear entries, so they have to
        // be filled in first.
        s.rotated[4] = c - (s.rotated[0] * c + s.rotated[2] * c);
        s.rotated[5] = c - (s.rotated[1] * c + s.rotated[3] * c);
        std::uint64_t r = 0x5EED;
        auto next = [&r] {
            // Shifting out 11 bits leaves 53, which a double holds exactly, so the result lies in
            // [0, 1) and never reaches 1.
            r = r * 6364136223846793005ull + 1442695040888963407ull;
            return double(r >> 11) / double(1ull << 53);
        };
        for (int i = 0; i < kIconCount; ++i) {
            // The declarators are evaluated left to right, which fixes the order of the three
            // draws; reordering them would move every icon. The range keeps a turned icon on the
            // canvas: its centre x + 8 is at least 12 from either side, and half its diagonal is
            // about 11.3.
            const double t = next() * 2 * pi, x = next() * (n - 24) + 4, y = next() * (n - 24) + 4;
            // The translation makes the icon turn about its own centre: (8, 8) lands on (x + 8, y
            // + 8) whatever the angle.
            const double m[6] = {std::cos(t), std::sin(t), -std::sin(t), std::cos(t), x + 8 - 8 * std::cos(t) + 8 * std::sin(t),
                                 y + 8 - 8 * std::sin(t) - 8 * std::cos(t)};
            s.icons.insert(s.icons.end(), m, m + 6);
        }
        return s;
    }();
    return s;
}

// Each handle is made from the one before: buffer, image, graphics. The matrices then go into
// arrays_ at fixed places that the drawing methods index directly: 0 identity, 1 the rotated
// picture, 2 the tile anchor, and 3 + i for icon i.
WyrImageCanvas::WyrImageCanvas() {
    buffer_ = WYR(createDataBuffer)(env(), nullptr, kCanvasSize, kCanvasSize, jint(kBackground));
    target_ = WYR(createNativeImage)(env(), nullptr, buffer_);
    g_ = WYR(createGraphics)(env(), nullptr, target_);
    const ImageSources& s = imageSources();
    picture_ = image(s.picture, kCanvasSize, kCanvasSize);
    tile_ = image(s.tile, kTileW, kTileH);
    icon_ = image(s.icon, kIconSize, kIconSize);
    // Every matrix the scenes pass, as Java arrays made once.
    matrices_.reserve(4 + kIconCount);
    matrices_.push_back({1, 0, 0, 1, 0, 0});
    matrices_.push_back(std::vector<jdouble>(s.rotated, s.rotated + 6));
    matrices_.push_back({1, 0, 0, 1, kTileAnchorX, kTileAnchorY});
    for (int i = 0; i < kIconCount; ++i) matrices_.emplace_back(s.icons.begin() + 6 * i, s.icons.begin() + 6 * i + 6);
    for (auto& m : matrices_) arrays_.push_back(jni_.doubles(m));
}

// Uploads pixels by drawing them into a new image through a temporary graphics. The buffer and
// image handles are recorded in images_ for the destructor; the caller only gets the image.
jint WyrImageCanvas::image(const std::vector<std::uint32_t>& px, int w, int h) {
    const jint b = WYR(createDataBuffer)(env(), nullptr, w, h, 0);
    const jint img = WYR(createNativeImage)(env(), nullptr, b);
    const jint g = WYR(createGraphics)(env(), nullptr, img);
    // The pixels as premultiplied AWT ints, copied with the src rule.
    static std::deque<std::vector<jint>> keep;
    // Two entries go in per image, pixels first and then the info array, so back() is the info and
    // size() - 2 the pixels. Appending to a deque leaves references to earlier entries valid, and
    // the static keeps them until the program ends.
    keep.emplace_back(px.begin(), px.end());
    keep.push_back({0, w, h, 32, 4 * w, 1, 3});
    // Rule 2 replaces the destination, so translucent icon edges arrive with their exact values
    // instead of being blended.
    WYR(setComposite)(env(), nullptr, g, 2, 1.0f);
    WYR(drawAWTImage__I_3I_3D_3I)(env(), nullptr, g, jni_.ints(keep.back()), nullptr, jni_.ints(keep[keep.size() - 2]));
    WYR(deleteGraphics)(env(), nullptr, g);
    images_.insert(images_.end(), {b, img});
    return img;
}

// Releases in reverse order of creation: graphics, image, buffer. The jni_ member is destroyed
// only after this body, so env() still works here.
WyrImageCanvas::~WyrImageCanvas() {
    WYR(deleteGraphics)(env(), nullptr, g_);
    WYR(deleteNativeImage)(env(), nullptr, target_);
    WYR(deleteDataBuffer)(env(), nullptr, buffer_);
    for (std::size_t i = 0; i + 1 < images_.size(); i += 2) {
        WYR(deleteNativeImage)(env(), nullptr, images_[i + 1]);
        WYR(deleteDataBuffer)(env(), nullptr, images_[i]);
    }
}

void WyrImageCanvas::clear(std::uint32_t argb) { WYR(clearDataBuffer)(env(), nullptr, buffer_, jint(argb)); }

// Goes row by row through row_ptr, so the result is tightly packed whatever the buffer's stride.
// The caller supplies room for kCanvasSize * kCanvasSize pixels.
void WyrImageCanvas::pixels(std::uint32_t* out) const {
    wyr::DataBuffer* b = wyr::dataBufferFrom(buffer_);
    for (int y = 0; y < kCanvasSize; ++y)
        std::memcpy(out + std::size_t(y) * kCanvasSize, b->renderingBuffer().row_ptr(y), 4 * kCanvasSize);
}

// The matrix passes through jni_.doubles on every call, where draw() uses a ready entry of
// arrays_. The hint stays set afterwards, but the composite goes back to src-over at full alpha.
void WyrImageCanvas::drawPicture(const double* m, int hint, float extraAlpha) {
    std::vector<jdouble> v(m, m + 6);
    WYR(setHintValue)(env(), nullptr, g_, 0xF800, hint);
    WYR(setComposite)(env(), nullptr, g_, 3, extraAlpha);
    WYR(drawImage)(env(), nullptr, g_, picture_, jni_.doubles(v));
    WYR(setComposite)(env(), nullptr, g_, 3, 1.0f);
}

void WyrImageCanvas::drawPictureWithRule(int rule) {
    WYR(setHintValue)(env(), nullptr, g_, 0xF800, 0);
    WYR(setComposite)(env(), nullptr, g_, rule, 1.0f);
    WYR(drawImage)(env(), nullptr, g_, picture_, arrays_[0]);
    WYR(setComposite)(env(), nullptr, g_, 3, 1.0f);
}

// Unlike draw(), this leaves the texture set as the paint. The repeat codes used are 0x0101 for
// repeat and 0x0202 for reflect.
void WyrImageCanvas::fillTexture(int repeat, const double* anchor, int hint) {
    std::vector<jdouble> v(anchor, anchor + 6);
    WYR(setHintValue)(env(), nullptr, g_, 0xF800, hint);
    WYR(setTexture)(env(), nullptr, g_, tile_, jni_.doubles(v), repeat);
    WYR(fillRect)(env(), nullptr, g_, 0, 0, kCanvasSize, kCanvasSize);
}

// Sets no hint, so the caller sets one beforehand. The index isn't checked and must be within
// 0..kIconCount - 1.
void WyrImageCanvas::drawIcon(int i) {
    WYR(drawImage)(env(), nullptr, g_, icon_, arrays_[3 + std::size_t(i)]);
}

void WyrImageCanvas::draw(int scene) {
    WYR(setHintValue)(env(), nullptr, g_, 0xF800, imageSceneHint(scene));
    switch (scene) {
        case IMAGE_ONE_TO_ONE:
            WYR(drawImage)(env(), nullptr, g_, picture_, arrays_[0]);
            break;
        case IMAGE_ONE_TO_ONE_ALPHA:
            WYR(setComposite)(env(), nullptr, g_, 3, 0.5f);
            WYR(drawImage)(env(), nullptr, g_, picture_, arrays_[0]);
            WYR(setComposite)(env(), nullptr, g_, 3, 1.0f);
            break;
        case IMAGE_ROTATED_NEAREST:
        case IMAGE_ROTATED_BILINEAR:
        case IMAGE_ROTATED_CATROM:
        case IMAGE_ROTATED_BESSEL:
            WYR(drawImage)(env(), nullptr, g_, picture_, arrays_[1]);
            break;
        case IMAGE_TEXTURE_REPEAT:
        case IMAGE_TEXTURE_REFLECT:
            WYR(setTexture)(env(), nullptr, g_, tile_, arrays_[2], scene == IMAGE_TEXTURE_REPEAT ? 0x0101 : 0x0202);
            WYR(fillRect)(env(), nullptr, g_, 0, 0, kCanvasSize, kCanvasSize);
            // Replaces the texture with opaque black so that it doesn't remain the paint after the
            // scene.
            WYR(setPaint)(env(), nullptr, g_, jint(0xFF000000u));
            break;
        case IMAGE_ICONS:
            for (int i = 0; i < kIconCount; ++i) WYR(drawImage)(env(), nullptr, g_, icon_, arrays_[3 + std::size_t(i)]);
            break;
        default:
            break;
    }
}

namespace {
// Cairo requires a flush before its pixels are touched directly and mark_dirty after. ARGB32 is
// premultiplied in native byte order, so rows copy unchanged, but the stride is Cairo's choice and
// may exceed 4 * w. The caller owns the surface.
cairo_surface_t* cairoImage(const std::vector<std::uint32_t>& px, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) std::memcpy(d + std::size_t(y) * stride, px.data() + std::size_t(y) * w, 4 * std::size_t(w));
    cairo_surface_mark_dirty(s);
    return s;
}
cairo_filter_t cairoFilter(int scene) {
    switch (imageSceneHint(scene)) {
        case 0:
            return CAIRO_FILTER_NEAREST;
        case 1:
            return CAIRO_FILTER_BILINEAR;
        default:
            return CAIRO_FILTER_BEST;
    }
}
}  // namespace

CairoImageCanvas::CairoImageCanvas() {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize);
    cr_ = cairo_create(surface_);
    const ImageSources& s = imageSources();
    picture_ = cairoImage(s.picture, kCanvasSize, kCanvasSize);
    tile_ = cairoImage(s.tile, kTileW, kTileH);
    icon_ = cairoImage(s.icon, kIconSize, kIconSize);
}

// Each call drops one reference. The context holds its own on surface_, so the canvas memory goes
// once both are released.
CairoImageCanvas::~CairoImageCanvas() {
    cairo_surface_destroy(icon_);
    cairo_surface_destroy(tile_);
    cairo_surface_destroy(picture_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoImageCanvas::clear() {
    cairo_save(cr_);
    // SOURCE overwrites the old pixels instead of blending; the save and restore keep that
    // operator from reaching later draws.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, 1, 1, 1, 1);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoImageCanvas::pixels(std::uint32_t* out) {
    cairo_surface_flush(surface_);
    const unsigned char* d = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < kCanvasSize; ++y) std::memcpy(out + std::size_t(y) * kCanvasSize, d + std::size_t(y) * stride, 4 * kCanvasSize);
}

void CairoImageCanvas::draw(int scene) {
    const ImageSources& s = imageSources();
    // The transform comes first so that the source and the clip rectangle are both taken in image
    // coordinates. The filter belongs to the pattern that cairo_set_source_surface has just
    // created, so it must be set after that call, each time. The restore drops transform, clip and
    // source together; otherwise successive icons would compound their matrices.
    auto image = [&](cairo_surface_t* img, const double* m, int w, int h, double alpha) {
        cairo_save(cr_);
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m[0], m[1], m[2], m[3], m[4], m[5]);
        cairo_transform(cr_, &cm);
        cairo_set_source_surface(cr_, img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr_), cairoFilter(scene));
        cairo_rectangle(cr_, 0, 0, w, h);
        cairo_clip(cr_);
        if (alpha < 1) {
            cairo_paint_with_alpha(cr_, alpha);
        } else {
            cairo_paint(cr_);
        }
        cairo_restore(cr_);
    };
    static const double identity[6] = {1, 0, 0, 1, 0, 0};
    switch (scene) {
        case IMAGE_ONE_TO_ONE:
            image(picture_, identity, kCanvasSize, kCanvasSize, 1);
            break;
        case IMAGE_ONE_TO_ONE_ALPHA:
            image(picture_, identity, kCanvasSize, kCanvasSize, 0.5);
            break;
        case IMAGE_ROTATED_NEAREST:
        case IMAGE_ROTATED_BILINEAR:
        case IMAGE_ROTATED_CATROM:
        case IMAGE_ROTATED_BESSEL:
            image(picture_, s.rotated, kCanvasSize, kCanvasSize, 1);
            break;
        case IMAGE_TEXTURE_REPEAT:
        case IMAGE_TEXTURE_REFLECT: {
            cairo_pattern_t* p = cairo_pattern_create_for_surface(tile_);
            cairo_pattern_set_extend(p, scene == IMAGE_TEXTURE_REPEAT ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
            cairo_matrix_t m;
            // A pattern matrix maps canvas to tile, the inverse of the anchor passed to wyr, hence
            // the minus signs: canvas point (13, 7) reads tile pixel (0, 0).
            cairo_matrix_init_translate(&m, -kTileAnchorX, -kTileAnchorY);
            cairo_pattern_set_matrix(p, &m);
            cairo_set_source(cr_, p);
            cairo_rectangle(cr_, 0, 0, kCanvasSize, kCanvasSize);
            cairo_fill(cr_);
            // The context took its own reference in cairo_set_source, so this only gives up the
            // local one.
            cairo_pattern_destroy(p);
            break;
        }
        case IMAGE_ICONS:
            for (int i = 0; i < kIconCount; ++i) image(icon_, &s.icons[std::size_t(i) * 6], kIconSize, kIconSize, 1);
            break;
        default:
            break;
    }
}

}  // namespace wyrbench
