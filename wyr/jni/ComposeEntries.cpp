// Compositing one buffer's region onto another's, by rule or by weights.
#include "wyr/imageops/RuleCompose.h"
#include "wyr/imageops/WeightedCompose.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/jni/RegionPixels.h"

using namespace wyr;

namespace {

// Both buffers (different objects, whatever their handles) and their regions
// with pixel memory, allocated if need be.
struct ComposePair {
    DataBuffer* src = nullptr;
    DataBuffer* dst = nullptr;
    int rs[6] = {}, rd[6] = {};

    bool resolve(jint srcBuffer, jint dstBuffer, jintArray srcRegion, jintArray dstRegion) noexcept {
        src = dataBufferFrom(srcBuffer);
        dst = dataBufferFrom(dstBuffer);
        return src && dst && srcRegion && dstRegion && src != dst;
    }
    bool read(JNIEnv* env, jintArray srcRegion, jintArray dstRegion) noexcept {
        return readRegion(env, srcRegion, rs) && readRegion(env, dstRegion, rd);
    }
    bool regions(Region& from, Region& to) noexcept {
        // Both regions are checked before either buffer gets memory.
        if (!regionFits(rs, std::uint64_t(src->width()) * src->height()) ||
            !regionFits(rd, std::uint64_t(dst->width()) * dst->height()))
            return false;
        return regionWithPixels(rs, *src, from) && regionWithPixels(rd, *dst, to);
    }
};

}  // namespace

WYR_ENTRY(void, compose__III_3I_3I)(JNIEnv* env, jclass, jint rule, jint srcBuffer, jint dstBuffer,
                                    jintArray srcRegion, jintArray dstRegion) noexcept {
    ComposePair p;
    if (!p.resolve(srcBuffer, dstBuffer, srcRegion, dstRegion) || !p.read(env, srcRegion, dstRegion)) return;
    Region from, to;
    if (!p.regions(from, to)) return;
    composeRegions(compOpForRule(rule), from, to);
}

WYR_ENTRY(void, compose__II_3I_3I_3F)(JNIEnv* env, jclass, jint srcBuffer, jint dstBuffer, jintArray srcRegion,
                                      jintArray dstRegion, jfloatArray weights) noexcept {
    ComposePair p;
    if (!p.resolve(srcBuffer, dstBuffer, srcRegion, dstRegion) || !weights) return;
    if (!p.read(env, srcRegion, dstRegion)) return;
    float k[4];
    {
        // Copied and released before either buffer may allocate its memory.
        PinnedArrays pins(env);
        const int w = pins.add(weights, 4);
        if (!pins.pin()) return;
        for (int i = 0; i < 4; ++i) k[i] = pins.data<const float>(w)[i];
    }
    const WeightedCompose wc(k);
    Region from, to;
    if (!p.regions(from, to)) return;
    wc.apply(from, to);
}
