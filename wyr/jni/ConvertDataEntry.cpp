// SWT image data to top-down straight ARGB ints.
#include <memory>

#include "wyr/imageops/ImageDescriptor.h"
#include "wyr/imageops/RowReader.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

WYR_ENTRY(void, convertData)(JNIEnv* env, jclass, jintArray pixels, jintArray info, jbyteArray data,
                             jintArray palette, jbyteArray alphaData) noexcept {
    if (!pixels || !info || !data || !palette) return;
    PinnedArrays pins(env);
    const int iInfo = pins.add(info, 7);
    const int iPixels = pins.add(pixels, Access::Write);
    const int iData = pins.add(data);
    const int iPalette = pins.add(palette);
    const int iAlpha = pins.add(alphaData);
    if (!pins.pin()) return;

    ForeignImageArrays a;
    a.info = pins.data<std::int32_t>(iInfo);
    a.infoLength = pins.length(iInfo);
    a.data = pins.data<void>(iData);
    a.dataBytes = pins.length(iData);
    a.palette = pins.data<std::int32_t>(iPalette);
    a.paletteLength = pins.length(iPalette);
    a.alphaData = pins.data<std::uint8_t>(iAlpha);
    a.alphaDataLength = pins.length(iAlpha);

    ImageDescriptor d;
    if (!describeForeignImage(d, a, nullptr, true)) return;
    const std::uint64_t width = std::uint32_t(d.width), height = std::uint32_t(d.height);
    if (std::uint64_t(pins.length(iPixels)) < width * height) return;

    const std::unique_ptr<RowReader> reader(createRowReader(d));
    if (!reader) return;
    // Each row goes straight into the output array: row y at pixels + y * width.
    auto* out = reinterpret_cast<std::uint8_t*>(pins.data<std::int32_t>(iPixels));
    for (int y = 0; y < d.height; ++y) reader->convertRow(y, out + 4 * width * std::uint64_t(y), d);
}
