// Premultiplying, copying and filling regions of pixels.
#include "wyr/imageops/Premultiply.h"
#include "wyr/imageops/RegionCopy.h"
#include "wyr/imageops/RegionFill.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/jni/RegionPixels.h"

using namespace wyr;

namespace {

void coerce(const Region& r, jboolean premultiply) noexcept {
    if (isTrue(premultiply)) premultiplyRegion(r);
    else unpremultiplyRegion(r);
}

}  // namespace

WYR_ENTRY(void, coerceData___3I_3IZ)(JNIEnv* env, jclass, jintArray pixels, jintArray region,
                                     jboolean premultiply) noexcept {
    if (!pixels || !region) return;
    int r[6];
    if (!readRegion(env, region, r)) return;
    PinnedArrays pins(env);
    const int p = pins.add(pixels, Access::Write);
    // Checked against the array's length before it is pinned.
    if (!regionFits(r, std::uint64_t(pins.length(p))) || !pins.pin()) return;
    Region reg;
    if (!regionInStore(r, pins.data<std::uint32_t>(p), std::uint64_t(pins.length(p)), reg)) return;
    coerce(reg, premultiply);
}

WYR_ENTRY(void, coerceData__I_3IZ)(JNIEnv* env, jclass, jint buffer, jintArray region, jboolean premultiply) noexcept {
    DataBuffer* b = dataBufferFrom(buffer);
    if (!b || !region) return;
    int r[6];
    Region reg;
    if (!readRegion(env, region, r) || !regionInBuffer(r, *b, reg)) return;
    coerce(reg, premultiply);
}

WYR_ENTRY(void, copyData)(JNIEnv* env, jclass, jint srcBuffer, jint dstBuffer, jintArray srcRegion,
                          jintArray dstRegion) noexcept {
    DataBuffer* src = dataBufferFrom(srcBuffer);
    DataBuffer* dst = dataBufferFrom(dstBuffer);
    if (!src || !dst || !srcRegion || !dstRegion || src == dst) return;
    int rs[6], rd[6];
    if (!readRegion(env, srcRegion, rs) || !readRegion(env, dstRegion, rd)) return;
    // Both regions are checked before either buffer gets memory.
    if (!regionFits(rs, std::uint64_t(src->width()) * src->height()) ||
        !regionFits(rd, std::uint64_t(dst->width()) * dst->height()))
        return;
    Region from, to;
    if (!regionWithPixels(rs, *src, from) || !regionWithPixels(rd, *dst, to)) return;
    copyRegion(from, to);
}

WYR_ENTRY(void, setData)(JNIEnv* env, jclass, jint buffer, jintArray region, jint argb) noexcept {
    DataBuffer* b = dataBufferFrom(buffer);
    if (!b || !region) return;
    int r[6];
    if (!readRegion(env, region, r)) return;
    if (!regionFits(r, std::uint64_t(b->width()) * b->height())) return;
    // The whole buffer by its own size (a region that fits and is as wide and
    // high as the buffer has scan = width): the colour becomes the clear
    // colour, and fills the pixels if there are any.
    if (r[0] == 0 && r[1] == 0 && std::uint32_t(r[2]) == b->width() && std::uint32_t(r[3]) == b->height()) {
        b->setClearColor(colorFromArgb(argb));
        return;
    }
    // Memory yet to be allocated gets the clear colour anyway.
    const StraightColor c = b->clearColor();
    if (!b->hasPixels() && pixelValue(c.r, c.g, c.b, c.a) == std::uint32_t(argb)) return;
    Region reg;
    if (!regionWithPixels(r, *b, reg)) return;
    fillRegion(reg, std::uint32_t(argb));
}
