// Drawing images: this library's own, and SWT and AWT image data from Java.
#include <cstdint>
#include <cstring>

#include "wyr/imageops/ImageDescriptor.h"
#include "wyr/jni/EntryPoint.h"
#include "wyr/paint/image/ImageDescription.h"

using namespace wyr;

// Both handles are resolved before the guarded part, so a dead one ends the call before any array
// is touched. A null transform is accepted.
WYR_ENTRY(void, drawImage)(JNIEnv* env, jclass, jint graphics, jint image, jdoubleArray transform) noexcept {
    Graphics* g = graphicsFrom(graphics);
    NativeImage* source = nativeImageFrom(image);
    if (!g || !source) return;
    guardedDraw(g, [&] {
        PinnedArrays pins(env);
        const int t = pins.add(transform, 6);
        if (!pins.pin()) return;
        ImageDescriptor d;
        describeNativeImage(d, source);
        // This has to follow describeNativeImage, since it overwrites the transform in the
        // descriptor; without a Java transform, the one left by that call stays.
        if (pins.present(t)) std::memcpy(d.transform, pins.data<jdouble>(t), sizeof d.transform);
        g->drawImage(d);
    });
}

namespace {

// The foreign-image calls: the arrays pinned in parameter order, checked
// against the layout they claim, then drawn. elementSize: bytes per element
// of data's Java type.
void drawForeignImage(JNIEnv* env, jint graphics, jintArray info, jdoubleArray transform, jarray data,
                      int elementSize, jintArray palette, jbyteArray alphaData, bool swt) noexcept {
    Graphics* g = graphicsFrom(graphics);
    // The palette is compulsory for SWT data only; transform and alphaData may be null.
    if (!g || !info || !data || (swt && !palette)) return;
    guardedDraw(g, [&] {
        PinnedArrays pins(env);
        // Info, data, palette and alpha are added without a minimum length. Their real lengths go
        // into ForeignImageArrays instead, for describeForeignImage to check against the layout
        // that info claims.
        const int iInfo = pins.add(info);
        const int iTransform = pins.add(transform, 6);
        const int iData = pins.add(data);
        // The -1 is a placeholder for AWT calls and is never used as an index, because the later
        // reads sit behind the same swt test.
        const int iPalette = swt ? pins.add(palette) : -1;
        const int iAlpha = swt ? pins.add(alphaData) : -1;
        if (!pins.pin()) return;
        ForeignImageArrays a;
        a.info = pins.data<const std::int32_t>(iInfo);
        a.infoLength = pins.length(iInfo);
        a.data = pins.data<const void>(iData);
        // Widened to 64 bits before multiplying: 1,000,000,000 ints make 4,000,000,000 bytes, more
        // than a 32-bit int holds.
        a.dataBytes = std::int64_t(pins.length(iData)) * elementSize;
        if (swt) {
            a.palette = pins.data<const std::int32_t>(iPalette);
            a.paletteLength = pins.length(iPalette);
            a.alphaData = pins.data<const std::uint8_t>(iAlpha);
            a.alphaDataLength = pins.length(iAlpha);
        }
        ImageDescriptor d;
        const double* t = pins.present(iTransform) ? pins.data<const double>(iTransform) : nullptr;
        // A refused description draws nothing. Drawing happens inside this lambda, so the arrays
        // are still pinned while drawImage runs.
        if (!describeForeignImage(d, a, t, swt)) return;
        g->drawImage(d);
    });
}

}  // namespace

WYR_ENTRY(void, drawSWTImage)(JNIEnv* env, jclass, jint graphics, jintArray info, jdoubleArray transform,
                              jbyteArray data, jintArray palette, jbyteArray alphaData) noexcept {
    drawForeignImage(env, graphics, info, transform, data, 1, palette, alphaData, true);
}

// JNI adds the argument signature to the name of an overloaded native, with _3 standing for an
// opening square bracket; the suffix must match the Java parameter types or the method will not
// link.
WYR_ENTRY(void, drawAWTImage__I_3I_3D_3B)(JNIEnv* env, jclass, jint graphics, jintArray info,
                                          jdoubleArray transform, jbyteArray data) noexcept {
    drawForeignImage(env, graphics, info, transform, data, 1, nullptr, nullptr, false);
}

WYR_ENTRY(void, drawAWTImage__I_3I_3D_3I)(JNIEnv* env, jclass, jint graphics, jintArray info,
                                          jdoubleArray transform, jintArray data) noexcept {
    drawForeignImage(env, graphics, info, transform, data, 4, nullptr, nullptr, false);
}

WYR_ENTRY(void, drawAWTImage__I_3I_3D_3S)(JNIEnv* env, jclass, jint graphics, jintArray info,
                                          jdoubleArray transform, jshortArray data) noexcept {
    drawForeignImage(env, graphics, info, transform, data, 2, nullptr, nullptr, false);
}
