// Loads the real wyr.dll, finds its entry points by the names a JVM looks up
// (decorated with the stdcall argument size on 32-bit Windows), draws a known
// picture through the project's JNIEnv double and copies it with the four
// display blits into memory DCs holding 32-, 24- and 16-bit DIB sections,
// then reads the sections back and compares every pixel with the layout the
// blits promise: the native image as a bottom-up bitmap shown upright, the
// Java arrays as top-down rows padded to 4 bytes, offsets and clipping as GDI
// applies them. On 32-bit Windows, drawing calls are also made with the stack
// aligned to 4 bytes only, as a 32-bit JVM may call them.
//   blit_under_wine.exe WYR_DLL
#include <windows.h>
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/FakeJni.h"
#include "wyr/jni/Natives.h"

namespace {

int gPassed = 0;
int gFailed = 0;

bool check(bool ok, const std::string& what) {
    (ok ? gPassed : gFailed)++;
    std::printf("%s %s\n", ok ? "PASS" : "FAIL", what.c_str());
    std::fflush(stdout);
    return ok;
}

HMODULE gDll = nullptr;
bool gMissing = false;

template <class F>
F entry(const char* name, int bytes) {
    char symbol[160];
#ifdef _WIN64
    (void)bytes;
    std::snprintf(symbol, sizeof symbol, "Java_com_brenk_wyr_internal_WYR_%s", name);
#else
    std::snprintf(symbol, sizeof symbol, "_Java_com_brenk_wyr_internal_WYR_%s@%d", name, bytes);
#endif
    FARPROC p = GetProcAddress(gDll, symbol);
    if (!p) {
        std::printf("# no export %s\n", symbol);
        gMissing = true;
    }
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}
#define ENTRY(name, bytes) entry<decltype(&Java_com_brenk_wyr_internal_WYR_##name)>(#name, bytes)

struct Wyr {
    decltype(&Java_com_brenk_wyr_internal_WYR_queryPerformanceFrequency) queryPerformanceFrequency;
    decltype(&Java_com_brenk_wyr_internal_WYR_createDataBuffer) createDataBuffer;
    decltype(&Java_com_brenk_wyr_internal_WYR_deleteDataBuffer) deleteDataBuffer;
    decltype(&Java_com_brenk_wyr_internal_WYR_createNativeImage) createNativeImage;
    decltype(&Java_com_brenk_wyr_internal_WYR_deleteNativeImage) deleteNativeImage;
    decltype(&Java_com_brenk_wyr_internal_WYR_createGraphics) createGraphics;
    decltype(&Java_com_brenk_wyr_internal_WYR_deleteGraphics) deleteGraphics;
    decltype(&Java_com_brenk_wyr_internal_WYR_setPaint) setPaint;
    decltype(&Java_com_brenk_wyr_internal_WYR_fillRect) fillRect;
    decltype(&Java_com_brenk_wyr_internal_WYR_fillOval) fillOval;
    decltype(&Java_com_brenk_wyr_internal_WYR_setGradient) setGradient;
    decltype(&Java_com_brenk_wyr_internal_WYR_gaussianBlur) gaussianBlur;
    decltype(&Java_com_brenk_wyr_internal_WYR_SetDIBitsToDevice) blitImage;
    decltype(&Java_com_brenk_wyr_internal_WYR_SetDIBitsToDeviceInt) blitInt;
    decltype(&Java_com_brenk_wyr_internal_WYR_SetDIBitsToDeviceByte) blitByte;
    decltype(&Java_com_brenk_wyr_internal_WYR_SetDIBitsToDeviceShort) blitShort;

    Wyr()
        : queryPerformanceFrequency(ENTRY(queryPerformanceFrequency, 8)),
          createDataBuffer(ENTRY(createDataBuffer, 20)),
          deleteDataBuffer(ENTRY(deleteDataBuffer, 12)),
          createNativeImage(ENTRY(createNativeImage, 12)),
          deleteNativeImage(ENTRY(deleteNativeImage, 12)),
          createGraphics(ENTRY(createGraphics, 12)),
          deleteGraphics(ENTRY(deleteGraphics, 12)),
          setPaint(ENTRY(setPaint, 16)),
          fillRect(ENTRY(fillRect, 28)),
          fillOval(ENTRY(fillOval, 28)),
          setGradient(ENTRY(setGradient, 36)),
          gaussianBlur(ENTRY(gaussianBlur, 36)),
          blitImage(ENTRY(SetDIBitsToDevice, 40)),
          blitInt(ENTRY(SetDIBitsToDeviceInt, 48)),
          blitByte(ENTRY(SetDIBitsToDeviceByte, 48)),
          blitShort(ENTRY(SetDIBitsToDeviceShort, 48)) {}
};

// A memory DC holding a top-down DIB section of one of the three device
// formats, every byte preset to a sentinel.
class Surface {
public:
    static constexpr std::uint8_t kSentinel = 0x5A;

    Surface(int bits, int width, int height) : bits_(bits), width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bits);
        info.bmiHeader.biCompression = BI_RGB;
        void* memory = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        memory_ = static_cast<std::uint8_t*>(memory);
        old_ = SelectObject(dc_, bitmap_);
        clear();
    }
    ~Surface() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    bool ok() const { return dc_ && bitmap_ && memory_; }
    jint hdc() const { return static_cast<jint>(reinterpret_cast<INT_PTR>(dc_)); }
    int bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void clear() {
        GdiFlush();
        if (memory_) std::memset(memory_, kSentinel, std::size_t(stride()) * height_);
    }
    // The pixel as its format stores it: 0xRRGGBB for 32 and 24 bits (the
    // fourth byte of 32 is not part of the colour), the 5-5-5 word for 16.
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        const std::uint8_t* p = memory_ + std::size_t(y) * stride() + std::size_t(x) * (bits_ / 8);
        if (bits_ == 16) return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
    std::uint32_t sentinel() const {
        return bits_ == 16 ? 0x5A5Au : 0x5A5A5Au;
    }

private:
    int stride() const { return (width_ * bits_ / 8 + 3) / 4 * 4; }

    int bits_, width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint8_t* memory_ = nullptr;
};

// What a surface of the given format holds after a source colour (0xRRGGBB,
// or a 5-5-5 word when the source is 16-bit) was copied into it. Conversions
// between formats are GDI's: the test colours have channels that are
// multiples of 8, so 8 -> 5 bits is exact, and a 5-bit source is compared by
// the five top bits of the device's channels.
struct Expect {
    int sourceBits;
    std::uint32_t value;
};

std::uint32_t to555(std::uint32_t rgb) {
    return ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F);
}

bool matches(const Surface& s, std::uint32_t got, const Expect& e) {
    if (e.sourceBits != 16) return got == (s.bits() == 16 ? to555(e.value) : e.value);
    if (s.bits() == 16) return (got & 0x7FFF) == e.value;  // bit 15 is not part of the colour
    return to555(got & 0xF8F8F8u) == e.value;
}

// The colour of source pixel (x, y): distinct in every format, channels
// multiples of 8.
std::uint32_t colourAt(int x, int y) {
    const std::uint32_t r = 8u * (x + 1), g = 8u * (y + 2), b = 8u * ((x * 3 + y * 5) % 32);
    return r << 16 | g << 8 | b;
}

struct Rect {
    int x, y, width, height, srcX, srcY;
};

std::string describe(const char* what, int bits, const Rect& r) {
    char text[200];
    std::snprintf(text, sizeof text, "%s into a %d-bit DIB section: %dx%d from (%d,%d) at (%d,%d)", what, bits,
                  r.width, r.height, r.srcX, r.srcY, r.x, r.y);
    return text;
}

// Compares every surface pixel: inside the destination rectangle and over a
// source pixel it shows that pixel, everywhere else the sentinel.
template <class Source>
void compare(const Surface& s, const Rect& r, int sourceWidth, int sourceHeight, Source source,
             const std::string& what) {
    int wrong = 0;
    std::string first;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const int i = x - r.x, j = y - r.y, sx = r.srcX + i, sy = r.srcY + j;
            const bool inside = i >= 0 && i < r.width && j >= 0 && j < r.height && sx >= 0 && sx < sourceWidth &&
                                sy >= 0 && sy < sourceHeight;
            const std::uint32_t got = s.at(x, y);
            const bool ok = inside ? matches(s, got, source(sx, sy)) : got == s.sentinel();
            if (!ok && wrong++ == 0) {
                char text[120];
                std::snprintf(text, sizeof text, " (first at %d,%d: got 0x%06X, %s)", x, y, unsigned(got),
                              inside ? "expected the source pixel" : "expected untouched");
                first = text;
            }
        }
    check(wrong == 0, what + (wrong ? first + ", " + std::to_string(wrong) + " wrong" : std::string()));
}

const Rect kRects[] = {
    {0, 0, 16, 12, 0, 0},    // the whole image
    {0, 0, 10, 10, 0, 0},    // its top-left corner, upright
    {5, 7, 4, 3, 3, 2},      // a piece of it, moved
    {-2, -3, 16, 12, 0, 0},  // clipped by the surface's top-left edges
    {14, 13, 16, 12, 0, 0},  // and by its right and bottom edges
    {1, 1, 10, 10, 10, 8},   // clipped by the source's right and bottom edges
    {4, 4, 6, 6, -3, -2},    // and by its left and top edges
};

void nativeImageBlits(Wyr& wyr) {
    wyrtest::FakeJni jni;
    JNIEnv* env = jni.env();
    constexpr int W = 16, H = 12;
    const jint buffer = wyr.createDataBuffer(env, nullptr, W, H, 0);
    const jint image = wyr.createNativeImage(env, nullptr, buffer);
    const jint graphics = wyr.createGraphics(env, nullptr, image);
    if (!check(buffer && image && graphics, "a 16x12 native image and its graphics are created")) return;

    {
        // Nothing drawn yet: the buffer has no pixel memory and is not shown.
        Surface s(32, 24, 20);
        wyr.blitImage(env, nullptr, s.hdc(), image, 0, 0, W, H, 0, 0);
        compare(s, Rect{0, 0, 0, 0, 0, 0}, W, H, [](int, int) { return Expect{32, 0}; },
                "an image without pixel memory is not shown");
    }

    // One opaque 1x1 rectangle per pixel, the last pixel translucent: it is
    // stored premultiplied (0x80 of 0xFF is 0x80 for any rounding) and shown
    // as stored, alpha ignored.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool translucent = x == W - 1 && y == H - 1;
            wyr.setPaint(env, nullptr, graphics,
                         static_cast<jint>(translucent ? 0x80FF0000u : 0xFF000000u | colourAt(x, y)));
            wyr.fillRect(env, nullptr, graphics, x, y, 1, 1);
        }
    auto source = [](int x, int y) {
        return Expect{32, x == W - 1 && y == H - 1 ? 0x800000u : colourAt(x, y)};
    };
    for (int bits : {32, 24, 16}) {
        Surface s(bits, 24, 20);
        if (!check(s.ok(), "a " + std::to_string(bits) + "-bit DIB section in a memory DC")) continue;
        for (const Rect& r : kRects) {
            s.clear();
            wyr.blitImage(env, nullptr, s.hdc(), image, r.x, r.y, r.width, r.height, r.srcX, r.srcY);
            compare(s, r, W, H, source, describe("native image", bits, r));
        }
    }
    {
        Surface s(32, 24, 20);
        wyr.blitImage(env, nullptr, 0, image, 0, 0, W, H, 0, 0);
        wyr.blitImage(env, nullptr, s.hdc(), 0, 0, 0, W, H, 0, 0);
        wyr.blitImage(env, nullptr, s.hdc(), image + (1 << 20), 0, 0, W, H, 0, 0);
        compare(s, Rect{0, 0, 0, 0, 0, 0}, W, H, source, "a zero DC, a zero or unknown image draw nothing");
    }
    check(jni.balanced() && jni.pins() == 0, "the native-image blit pins no array");
    wyr.deleteGraphics(env, nullptr, graphics);
    wyr.deleteNativeImage(env, nullptr, image);
    wyr.deleteDataBuffer(env, nullptr, buffer);
}

void arrayBlits(Wyr& wyr) {
    wyrtest::FakeJni jni;
    JNIEnv* env = jni.env();
    // An odd width, so that the 24- and 16-bit rows carry padding (filled
    // with bytes that must not be shown).
    constexpr int SW = 7, SL = 5;
    std::vector<jint> ints(SW * SL);
    for (int y = 0; y < SL; ++y)
        for (int x = 0; x < SW; ++x) ints[y * SW + x] = static_cast<jint>(0xA5000000u | colourAt(x, y));
    constexpr int byteStride = (3 * SW + 3) / 4 * 4, shortStride = (2 * SW + 3) / 4 * 4;
    std::vector<jbyte> bytes(byteStride * SL, static_cast<jbyte>(0xEE));
    std::vector<jshort> shorts(shortStride / 2 * SL, static_cast<jshort>(0x7BDE));
    for (int y = 0; y < SL; ++y)
        for (int x = 0; x < SW; ++x) {
            const std::uint32_t c = colourAt(x, y);
            for (int k = 0; k < 3; ++k) bytes[y * byteStride + 3 * x + k] = static_cast<jbyte>(c >> (8 * k));
            shorts[y * shortStride / 2 + x] = static_cast<jshort>(to555(c) ^ (x == 0 ? 0x8000 : 0));
        }
    auto rgb = [](int x, int y) { return Expect{32, colourAt(x, y)}; };
    auto word = [](int x, int y) { return Expect{16, to555(colourAt(x, y))}; };
    const Rect rects[] = {
        {0, 0, SW, SL, 0, 0}, {3, 2, 4, 3, 2, 1}, {-2, 1, SW, SL, 0, 0}, {1, 1, 6, 6, 4, 3}, {2, 3, 4, 4, -1, -2},
    };
    for (int bits : {32, 24, 16}) {
        Surface s(bits, 12, 10);
        if (!s.ok()) continue;
        for (const Rect& r : rects) {
            s.clear();
            wyr.blitInt(env, nullptr, s.hdc(), r.x, r.y, r.width, r.height, r.srcX, r.srcY, jni.ints(ints), SW, SL);
            compare(s, r, SW, SL, rgb, describe("int[] of 32-bit rows", bits, r));
            s.clear();
            wyr.blitByte(env, nullptr, s.hdc(), r.x, r.y, r.width, r.height, r.srcX, r.srcY, jni.bytes(bytes), SW,
                         SL);
            compare(s, r, SW, SL, rgb, describe("byte[] of 24-bit rows", bits, r));
            s.clear();
            wyr.blitShort(env, nullptr, s.hdc(), r.x, r.y, r.width, r.height, r.srcX, r.srcY, jni.shorts(shorts),
                          SW, SL);
            compare(s, r, SW, SL, word, describe("short[] of 5-5-5 rows", bits, r));
        }
    }
    {
        Surface s(32, 12, 10);
        wyr.blitInt(env, nullptr, s.hdc(), 0, 0, SW, SL, 0, 0, nullptr, SW, SL);
        wyr.blitByte(env, nullptr, s.hdc(), 0, 0, SW, SL, 0, 0, nullptr, SW, SL);
        wyr.blitShort(env, nullptr, s.hdc(), 0, 0, SW, SL, 0, 0, nullptr, SW, SL);
        // An array shorter than scanLines rows: GDI would read past it.
        std::vector<jint> tooShort(ints.begin(), ints.end() - 1);
        wyr.blitInt(env, nullptr, s.hdc(), 0, 0, SW, SL, 0, 0, jni.ints(tooShort), SW, SL);
        std::vector<jbyte> tooShortBytes(bytes.begin(), bytes.end() - 1);
        wyr.blitByte(env, nullptr, s.hdc(), 0, 0, SW, SL, 0, 0, jni.bytes(tooShortBytes), SW, SL);
        jni.failPin(0);
        wyr.blitInt(env, nullptr, s.hdc(), 0, 0, SW, SL, 0, 0, jni.ints(ints), SW, SL);
        wyr.blitInt(env, nullptr, 0, 0, 0, SW, SL, 0, 0, jni.ints(ints), SW, SL);
        compare(s, Rect{0, 0, 0, 0, 0, 0}, SW, SL, rgb,
                "a null, short or unpinnable array, or a zero DC, draws nothing");
    }
    bool modes = jni.balanced();
    for (const auto& e : jni.events())
        if (e.kind == wyrtest::FakeJni::Event::Release && e.mode != JNI_ABORT) modes = false;
    check(modes, "every pinned array is released once, without copying back");
}

#if defined(__i386__)
// Calls a stdcall function with its argument words pushed on a stack whose
// pointer is skew bytes below a 16-byte boundary before the pushes: a 32-bit
// JVM promises only 4-byte alignment, so SSE spills and aligned locals inside
// the library must not rely on more.
__attribute__((noinline)) void callSkewed(const void* fn, const std::uint32_t* args, int words, int skew) {
    asm volatile(
        "movl %%esp, %%edi\n\t"
        "movl %[words], %%ecx\n\t"
        "movl %[skew], %%edx\n\t"
        "andl $-16, %%esp\n\t"
        "subl %%edx, %%esp\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%[args],%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "call *%[fn]\n\t"
        "movl %%edi, %%esp\n\t"
        :
        : [fn] "r"(fn), [args] "r"(args), [words] "g"(words), [skew] "g"(skew)
        : "eax", "ecx", "edx", "edi", "memory", "cc");
}

std::uint32_t word(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// A radial gradient oval and a blur, drawn once with ordinary calls and once
// for each stack skew: every run must give the same pixels.
void skewedStackCalls(Wyr& wyr) {
    constexpr int W = 48, H = 36;
    std::vector<std::uint32_t> reference;
    for (int skew = -1; skew < 16; skew += (skew < 0 ? 1 : 4)) {
        wyrtest::FakeJni jni;
        JNIEnv* env = jni.env();
        const jint buffer = wyr.createDataBuffer(env, nullptr, W, H, static_cast<jint>(0xFFFFFFFFu));
        const jint image = wyr.createNativeImage(env, nullptr, buffer);
        const jint graphics = wyr.createGraphics(env, nullptr, image);
        std::vector<jdouble> radial = {24, 18, 20, 20, 14, 0};
        std::vector<jint> stops = {0, 100, 200, 255};
        std::vector<jint> colors = {jint(0xFF0000FF), jint(0x80FF0000), jint(0xFF00FF00), jint(0x40000000)};
        std::vector<jint> region = {0, 0, W, H, W, H};
        jdoubleArray radialArray = jni.doubles(radial);
        jintArray stopsArray = jni.ints(stops), colorsArray = jni.ints(colors), regionArray = jni.ints(region);
        const double sigma = 1.5;
        std::uint32_t sigmaWords[2];
        std::memcpy(sigmaWords, &sigma, 8);
        if (skew < 0) {
            wyr.setGradient(env, nullptr, graphics, 1, 1, radialArray, stopsArray, colorsArray, nullptr);
            wyr.fillOval(env, nullptr, graphics, 2, 3, 40, 30);
            wyr.gaussianBlur(env, nullptr, buffer, regionArray, sigma, sigma, JNI_FALSE);
        } else {
            const std::uint32_t gradient[] = {word(env), 0, std::uint32_t(graphics), 1, 1, word(radialArray),
                                              word(stopsArray), word(colorsArray), 0};
            callSkewed(reinterpret_cast<const void*>(wyr.setGradient), gradient, 9, skew);
            const std::uint32_t oval[] = {word(env), 0, std::uint32_t(graphics), 2, 3, 40, 30};
            callSkewed(reinterpret_cast<const void*>(wyr.fillOval), oval, 7, skew);
            const std::uint32_t blur[] = {word(env), 0, std::uint32_t(buffer), word(regionArray), sigmaWords[0],
                                          sigmaWords[1], sigmaWords[0], sigmaWords[1], JNI_FALSE};
            callSkewed(reinterpret_cast<const void*>(wyr.gaussianBlur), blur, 9, skew);
        }
        Surface s(32, W, H);
        wyr.blitImage(env, nullptr, s.hdc(), image, 0, 0, W, H, 0, 0);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels.push_back(s.at(x, y));
        if (skew < 0) {
            reference = pixels;
            int plain = 0;
            for (std::uint32_t p : pixels) plain += p == 0xFFFFFFu;
            check(plain < W * H / 2, "a blurred radial-gradient oval is drawn");
        } else {
            check(pixels == reference && jni.balanced(),
                  "the same pixels with the stack " + std::to_string(skew) + " bytes off 16-byte alignment");
        }
        wyr.deleteGraphics(env, nullptr, graphics);
        wyr.deleteNativeImage(env, nullptr, image);
        wyr.deleteDataBuffer(env, nullptr, buffer);
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: blit_under_wine.exe WYR_DLL\n");
        return 2;
    }
    gDll = LoadLibraryA(argv[1]);
    if (!check(gDll != nullptr, std::string("wyr.dll loads: ") + argv[1])) {
        std::printf("# LoadLibrary error %lu\n", GetLastError());
        return 1;
    }
    Wyr wyr;
    if (!check(!gMissing, "the entry points are found by the names a JVM looks up")) return 1;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const jlong frequency = wyr.queryPerformanceFrequency(nullptr, nullptr);
    check(frequency > 0 && frequency == f.QuadPart, "the counter frequency is the system's");
    nativeImageBlits(wyr);
    arrayBlits(wyr);
#if defined(__i386__)
    skewedStackCalls(wyr);
#endif
    FreeLibrary(gDll);
    std::printf("# %d passed, %d failed\n", gPassed, gFailed);
    return gFailed == 0 ? 0 : 1;
}
