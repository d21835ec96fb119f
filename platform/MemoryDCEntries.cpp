// Natives of com.brenk.wyr.platform.MemoryDC: create, read and drop memory
// device contexts from Java.
#include <jni.h>

#include <cstring>

#include "platform/MemoryDeviceContext.h"
#include "jnisupport/PinnedArrays.h"

#define MDC_ENTRY(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_brenk_wyr_platform_MemoryDC_##name

MDC_ENTRY(jint, create)(JNIEnv*, jclass, jint width, jint height) noexcept {
    return platform::createMemoryDC(width, height);
}

MDC_ENTRY(void, delete)(JNIEnv*, jclass, jint hdc) noexcept { platform::deleteMemoryDC(hdc); }

MDC_ENTRY(void, fill)(JNIEnv*, jclass, jint hdc, jint rgb) noexcept {
    if (auto* dc = platform::memoryDCFrom(hdc)) dc->fill(static_cast<std::uint32_t>(rgb));
}

// Copies the pixels, top-down 0x00RRGGBB, into out; false when hdc is unknown
// or out is too short.
MDC_ENTRY(jboolean, read)(JNIEnv* env, jclass, jint hdc, jintArray out) noexcept {
    auto* dc = platform::memoryDCFrom(hdc);
    if (!dc || !out) return JNI_FALSE;
    wyr::PinnedArrays pins(env);
    const int o = pins.add(out, wyr::Access::Write);
    const std::size_t n = std::size_t(dc->width()) * dc->height();
    if (std::size_t(pins.length(o)) < n || !pins.pin()) return JNI_FALSE;
    std::memcpy(pins.data<jint>(o), dc->pixels(), n * 4);
    return JNI_TRUE;
}

// The last SetDIBitsToDevice arguments: xDest, yDest, width, height, xSrc,
// ySrc, startScan, scanLines, biWidth, biHeight, biBitCount, bits present,
// number of calls.
MDC_ENTRY(jboolean, lastCall)(JNIEnv* env, jclass, jint hdc, jintArray out) noexcept {
    auto* dc = platform::memoryDCFrom(hdc);
    if (!dc || !out) return JNI_FALSE;
    wyr::PinnedArrays pins(env);
    const int o = pins.add(out, wyr::Access::Write);
    if (pins.length(o) < 13 || !pins.pin()) return JNI_FALSE;
    const auto& c = dc->lastCall();
    const jint v[13] = {c.xDest,
                        c.yDest,
                        jint(c.width),
                        jint(c.height),
                        c.xSrc,
                        c.ySrc,
                        jint(c.startScan),
                        jint(c.scanLines),
                        c.info.bmiHeader.biWidth,
                        c.info.bmiHeader.biHeight,
                        c.info.bmiHeader.biBitCount,
                        c.bitsPresent ? 1 : 0,
                        c.calls};
    std::memcpy(pins.data<jint>(o), v, sizeof v);
    return JNI_TRUE;
}
