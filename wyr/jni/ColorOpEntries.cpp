// Per-pixel colour filters on regions of a buffer.
#include "wyr/core/LookupTables.h"
#include "wyr/imageops/AlphaFilter.h"
#include "wyr/imageops/ChannelLookup.h"
#include "wyr/imageops/ColorMatrix.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/jni/RegionPixels.h"

using namespace wyr;

namespace {

// The region of a buffer that already has pixels; colour filters never
// allocate.
bool regionOfFilledBuffer(JNIEnv* env, jint buffer, jintArray region, Region& out) noexcept {
    DataBuffer* b = dataBufferFrom(buffer);
    // Checked before the region array is read, so a buffer without pixels is left untouched.
    if (!b || !region || !b->hasPixels()) return false;
    int r[6];
    // The fields must be read before they can be checked against the buffer; out is only
    // meaningful when this returns true.
    return readRegion(env, region, r) && regionInBuffer(r, *b, out);
}

}  // namespace

WYR_ENTRY(void, colorMatrix)(JNIEnv* env, jclass, jint buffer, jintArray region, jfloatArray matrix,
                             jboolean premultiplied) noexcept {
    if (!matrix) return;
    Region reg;
    if (!regionOfFilledBuffer(env, buffer, region, reg)) return;
    float entries[20];
    {
        // Copied, so the array is not held while the region is rewritten.
        PinnedArrays pins(env);
        // Asks for the 20 entries that the loop below reads; add() returns the index by which
        // data() finds the array.
        const int m = pins.add(matrix, 20);
        if (!pins.pin()) return;
        for (int i = 0; i < 20; ++i) entries[i] = pins.data<const float>(m)[i];
    }
    const ColorMatrix cm(entries);
    cm.apply(reg, isTrue(premultiplied));
}

WYR_ENTRY(void, applyLut)(JNIEnv* env, jclass, jint buffer, jintArray region, jboolean toSrgb,
                          jboolean premultiplied) noexcept {
    Region reg;
    if (!regionOfFilledBuffer(env, buffer, region, reg)) return;
    // One table serves all three colour channels, and alpha is given none. These tables are not
    // Java arrays, so nothing needs pinning.
    const std::uint8_t* t = isTrue(toSrgb) ? linearToSrgbTable : srgbToLinearTable;
    lookupRegion(reg, ChannelTables{t, t, t, nullptr}, isTrue(premultiplied));
}

WYR_ENTRY(void, transColor)(JNIEnv* env, jclass, jint buffer, jintArray region, jbyteArray red, jbyteArray green,
                            jbyteArray blue, jbyteArray alpha, jboolean premultiplied) noexcept {
    Region reg;
    // Done before the tables are pinned, because reading the region array goes through env as
    // well.
    if (!regionOfFilledBuffer(env, buffer, region, reg)) return;
    PinnedArrays pins(env);
    // 256 entries, one for each value a byte can take, so no channel value can index past the end.
    const int r = pins.add(red, 256), g = pins.add(green, 256), b = pins.add(blue, 256), a = pins.add(alpha, 256);
    if (!pins.pin()) return;
    // Java bytes are signed; read as unsigned, a stored -56 is 200. The pointers lead into the
    // pinned arrays, not to copies as in colorMatrix, so pins has to outlive the lookup.
    const ChannelTables t{pins.data<const std::uint8_t>(r), pins.data<const std::uint8_t>(g),
                          pins.data<const std::uint8_t>(b), pins.data<const std::uint8_t>(a)};
    lookupRegion(reg, t, isTrue(premultiplied));
}

WYR_ENTRY(void, filterAlpha)(JNIEnv* env, jclass, jint buffer, jintArray region) noexcept {
    Region reg;
    // An unusable handle, a null region or one outside the buffer ends the call silently, with no
    // exception raised here.
    if (!regionOfFilledBuffer(env, buffer, region, reg)) return;
    filterAlphaRegion(reg);
}
