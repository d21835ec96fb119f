#pragma once

#include <cstddef>
#include <cstdint>

#include "wyr/core/NativeImage.h"
#include "wyr/core/StateObject.h"

namespace wyr {

// Pixel layout codes of an ImageDescriptor. 1 to 9 are the image-type numbers
// of AWT's BufferedImage; 14 is this library's own image.
enum : int {
    IMAGE_SWT = 0,              // SWT image data: depth bits per pixel, direct or indexed palette
    IMAGE_INT_RGB = 1,          // int 0x??RRGGBB, opaque
    IMAGE_INT_ARGB = 2,         // int 0xAARRGGBB
    IMAGE_INT_ARGB_PRE = 3,     // int 0xAARRGGBB, premultiplied when alphaMode is 1
    IMAGE_INT_BGR = 4,          // int 0x??BBGGRR, opaque
    IMAGE_3BYTE_BGR = 5,        // bytes B, G, R, opaque
    IMAGE_4BYTE_ABGR = 6,       // bytes A, B, G, R
    IMAGE_4BYTE_ABGR_PRE = 7,   // bytes A, B, G, R, premultiplied when alphaMode is 1
    IMAGE_USHORT_565 = 8,       // 16-bit 5-6-5, opaque
    IMAGE_USHORT_555 = 9,       // 16-bit 5-5-5, opaque
    IMAGE_NATIVE = 14,          // bytes B, G, R, A, premultiplied, rows bottom-up (a NativeImage)
};

// The longest side of foreign image data: the same limit as a data buffer's,
// which keeps every coordinate the drawing pipeline derives inside an int.
inline constexpr std::int32_t kMaxImageSide = std::int32_t(DataBuffer::kMaxSide);

// What a row reader needs to know about pixels stored somewhere else: their
// layout, size, palette and alpha, plus the transform they are drawn with.
// Only `owner` is owned: destroying a descriptor releases that reference and
// nothing else (data, palette and alpha data are borrowed, usually pinned Java
// arrays that live for one call).
struct ImageDescriptor {
    int kind = IMAGE_SWT;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;     // distance between the starts of two rows of data
    int depth = 0;            // bits per pixel, SWT data only
    bool isDirect = false;    // SWT: masks and shifts (true) or an indexed palette
    int alphaMode = -1;       // SWT: global alpha (-1 none, else its low 8 bits); others: 1 = premultiplied
    int transparentPixel = -1;  // SWT: raw pixel value (direct) or index (indexed) drawn transparent
    int redMask = 0, greenMask = 0, blueMask = 0;     // SWT direct
    int redShift = 0, greenShift = 0, blueShift = 0;  // negative: shift right by -shift
    double transform[6] = {1, 0, 0, 1, 0, 0};         // image to user space: sx, shy, shx, sy, tx, ty
    const std::uint8_t* data = nullptr;
    const std::uint8_t* alphaData = nullptr;  // SWT: width bytes per row, rows packed; null for none
    const std::int32_t* palette = nullptr;    // SWT: 6 ints (direct) or 0x??RRGGBB entries (indexed)
    int paletteLength = 0;                    // ints at palette; indexes beyond it read black
    Counted<NativeImage> owner;               // kind 14: the described image, released with the descriptor

    ImageDescriptor() = default;
    ImageDescriptor(const ImageDescriptor&) = delete;
    ImageDescriptor& operator=(const ImageDescriptor&) = delete;
};

// Fills a descriptor from the seven ints of an `info` array, exactly as they
// come: {direct flag, width, height, depth, bytesPerLine, alphaMode,
// transparentPixel (SWT) or kind (AWT)}. For direct SWT data the masks and
// shifts come from the descriptor's palette, which the caller stored before
// (at least 6 ints). A null transform leaves the descriptor's as it is.
// Checks nothing: data from Java goes through describeForeignImage.
void describeImageData(ImageDescriptor& d, const std::int32_t info[7], const double* transform, bool swt) noexcept;

// Foreign image data as a drawing entry point or convertData has it pinned:
// each array's address with its length, read before pinning. A null array has
// length 0.
struct ForeignImageArrays {
    const std::int32_t* info = nullptr;
    std::int64_t infoLength = 0;           // ints
    const void* data = nullptr;
    std::int64_t dataBytes = 0;            // elements x element size (byte[] 1, int[] 4, short[] 2)
    const std::int32_t* palette = nullptr;  // SWT only
    std::int64_t paletteLength = 0;        // ints
    const std::uint8_t* alphaData = nullptr;  // SWT only, null for none
    std::int64_t alphaDataLength = 0;      // bytes
};

// Bytes one row of pixels of this layout occupies, in 64 bits: ceil(width *
// depth / 8) for SWT data, width x bytes per pixel for AWT kinds 1 to 9 and
// for kind 14; 0 for any other kind or SWT depth.
std::int64_t imageRowBytes(int kind, int depth, std::int64_t width) noexcept;

// How a foreign-image entry point describes Java's arrays:
//
//   PinnedArrays pins(env);                       // lengths are read here
//   int iInfo = pins.add(info), iT = pins.add(transform), iData = pins.add(data), ...;
//   if (!pins.pin()) return;
//   ForeignImageArrays a;
//   a.info = pins.data<jint>(iInfo);      a.infoLength = pins.length(iInfo);
//   a.data = pins.data<void>(iData);      a.dataBytes = std::int64_t(pins.length(iData)) * sizeof(jint);
//   a.palette / a.alphaData likewise (SWT only);
//   ImageDescriptor d;
//   if (!describeForeignImage(d, a, transformOrNull, swt)) return;   // draws nothing
//   graphics->drawImage(d);
//
// Validates in 64-bit arithmetic before any pixel is read, then fills the
// descriptor (describeImageData plus data, palette and alpha data). False,
// and nothing may be drawn or converted, unless: info holds at least 7 ints;
// width and height are in 1 ... kMaxImageSide; the layout has a reader
// (SWT: depth 1, 2, 4, 8, 16, 24 or 32; AWT: kinds 1 to 9 only, never 14,
// which reads a native image's rows and comes only from a NativeImage);
// bytesPerLine is at least imageRowBytes; data holds at least
// (height - 1) x bytesPerLine + imageRowBytes bytes; an SWT palette is
// present and, when direct, at least 6 ints (an indexed one may be short:
// missing entries read black); alpha data, when present, holds at least
// width x height bytes. The transform, when not null, is 6 doubles; whether
// they are finite is the drawing code's concern.
bool describeForeignImage(ImageDescriptor& d, const ForeignImageArrays& arrays, const double* transform,
                          bool swt) noexcept;

}  // namespace wyr
