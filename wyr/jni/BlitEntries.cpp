// Copies to a Windows device context.
#include <climits>

#include "wyr/core/DisplayBlit.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

WYR_ENTRY(void, SetDIBitsToDevice)(JNIEnv*, jclass, jint hdc, jint image, jint x, jint y, jint width, jint height,
                                   jint srcX, jint srcY) noexcept {
    // A zero context ends the call before the image handle is looked up.
    if (hdc == 0) return;
    blitNativeImage(hdc, nativeImageFrom(image), x, y, width, height, srcX, srcY);
}

namespace {
// The array blits: GDI reads scanLines rows of the described width from the
// array, so the array must hold them all; otherwise nothing is drawn.
void blitArray(JNIEnv* env, jint hdc, jint x, jint y, jint width, jint height, jint srcX, jint srcY, jarray pixels,
               jint scanWidth, jint scanLines, std::uint16_t bitCount, unsigned elementBytes) noexcept {
    // A negative height describes a top-down bitmap, first array row on top. INT_MIN has no
    // positive counterpart, so it is passed on unnegated.
    const platform::BitmapInfo info = bitmapInfo(scanWidth, scanLines == INT_MIN ? INT_MIN : -scanLines, bitCount);
    PinnedArrays pins(env);
    const int p = pins.add(pixels);
    if (pixels) {
        // Both must be positive before the row size is computed and divided by.
        if (scanWidth <= 0 || scanLines <= 0) return;
        // Compared by division: rows x row bytes can exceed 64 bits.
        const std::int64_t rowBytes = dibRowBytes(scanWidth, bitCount);
        // Array length counts Java elements, so it is scaled to bytes: 30 shorts are 60. GDI pads
        // rows to four bytes, so 5 pixels of 16 bits take 12 bytes, not 10, and those 60 bytes
        // hold 5 rows.
        const std::int64_t available = std::int64_t(pins.length(p)) * elementBytes;
        if (scanLines > available / rowBytes) return;
        // Pinned last, so a call rejected for its size never takes hold of the array.
        if (!pins.pin()) return;
    }
    // GDI counts the source row from the bottom, the caller from the top. With 100 lines, height
    // 20 and srcY 10, the lower edge is at 100 - 20 - 10 = 70. Worked out in 64 bits because the
    // three ints together can leave the int range.
    const std::int64_t sourceY = std::int64_t(scanLines) - height - srcY;
    if (sourceY < INT_MIN || sourceY > INT_MAX) return;
    platform::SetDIBitsToDevice(hdc, x, y, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                srcX, static_cast<int>(sourceY), 0, static_cast<std::uint32_t>(scanLines),
                                pins.data<void>(p), &info, platform::DIB_RGB_COLORS);
}
}  // namespace

WYR_ENTRY(void, SetDIBitsToDeviceInt)(JNIEnv* env, jclass, jint hdc, jint x, jint y, jint width, jint height,
                                      jint srcX, jint srcY, jintArray pixels, jint scanWidth, jint scanLines) noexcept {
    blitArray(env, hdc, x, y, width, height, srcX, srcY, pixels, scanWidth, scanLines, 32, 4);
}

WYR_ENTRY(void, SetDIBitsToDeviceByte)(JNIEnv* env, jclass, jint hdc, jint x, jint y, jint width, jint height,
                                       jint srcX, jint srcY, jbyteArray pixels, jint scanWidth,
                                       jint scanLines) noexcept {
    // Three array elements make one pixel here, yet scanWidth still counts pixels; the element
    // size of 1 only serves the length check.
    blitArray(env, hdc, x, y, width, height, srcX, srcY, pixels, scanWidth, scanLines, 24, 1);
}

WYR_ENTRY(void, SetDIBitsToDeviceShort)(JNIEnv* env, jclass, jint hdc, jint x, jint y, jint width, jint height,
                                        jint srcX, jint srcY, jshortArray pixels, jint scanWidth,
                                        jint scanLines) noexcept {
    blitArray(env, hdc, x, y, width, height, srcX, srcY, pixels, scanWidth, scanLines, 16, 2);
}
