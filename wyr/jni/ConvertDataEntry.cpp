// SWT image data to top-down straight ARGB ints.
#include <memory>
#include <new>

#include "wyr/imageops/ImageDescriptor.h"
#include "wyr/imageops/RowReader.h"
#include "wyr/imageops/StreamingCopy.h"
#include "wyr/jni/EntryPoint.h"

using namespace wyr;

namespace {
// Output size from which rows are streamed past the caches.
constexpr std::size_t kStreamedOutputBytes = std::size_t(2) << 20;
}  // namespace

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
    // Row y at pixels + y * width. An output larger than the caches is
    // converted a row at a time into a buffer that stays in the cache and
    // streamed out from there, so its lines are not read before being
    // written; a smaller one, or when the buffer cannot be had, directly.
    auto* out = reinterpret_cast<std::uint8_t*>(pins.data<std::int32_t>(iPixels));
    const std::size_t rowBytes = 4 * std::size_t(width);
    std::unique_ptr<std::uint8_t[]> row;
    if (rowBytes * height >= kStreamedOutputBytes) row.reset(new (std::nothrow) std::uint8_t[rowBytes]);
    for (int y = 0; y < d.height; ++y) {
        std::uint8_t* dst = out + rowBytes * std::uint64_t(y);
        if (!row) {
            reader->convertRow(y, dst, d);
            continue;
        }
        reader->convertRow(y, row.get(), d);
        streamingCopy(dst, row.get(), rowBytes);
    }
    if (row) streamingCopyDone();
}
