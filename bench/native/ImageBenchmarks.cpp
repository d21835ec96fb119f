// Row readers on 1024-pixel rows, each beside a memcpy of the same output
// bytes measured in the same run: the copy is the floor any conversion that
// writes 4 KiB per row can reach.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "wyr/imageops/ImageDescriptor.h"
#include "wyr/imageops/RowKernels.h"
#include "wyr/imageops/RowReader.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kRows = 16;  // 64 KiB of output: stays in the caches, like a row cache's window
constexpr int kImageRows = 1024;  // the image those rows belong to (readers may size their tables by it)

struct Layout {
    const char* name;
    int kind, depth;
    bool direct;
    int alphaMode, transparentPixel;
    bool alphaData;
    int paletteSize = 256;
};

const Layout kLayouts[] = {
    {"swt 1-bit indexed", 0, 1, false, -1, -1, false},
    {"swt 2-bit indexed", 0, 2, false, -1, -1, false},
    {"swt 4-bit indexed", 0, 4, false, -1, -1, false},
    {"swt 8-bit indexed", 0, 8, false, -1, -1, false},
    {"swt 8-bit indexed + alpha data", 0, 8, false, -1, 3, true},
    {"swt 8-bit direct", 0, 8, true, -1, -1, false},
    {"swt 16-bit direct", 0, 16, true, -1, -1, false},
    {"swt 16-bit indexed", 0, 16, false, -1, -1, false},
    {"swt 16-bit indexed, 65536 entries", 0, 16, false, -1, -1, false, 65536},
    {"swt 24-bit direct", 0, 24, true, -1, -1, false},
    {"swt 24-bit direct + alpha data", 0, 24, true, -1, -1, true},
    {"swt 24-bit indexed", 0, 24, false, -1, -1, false},
    {"swt 32-bit direct", 0, 32, true, -1, -1, false},
    {"swt 32-bit indexed", 0, 32, false, -1, -1, false},
    {"swt 24-bit indexed, values inside", 0, 24, false, -1, -1, false, -256},
    {"1 int rgb", 1, 32, false, 0, -1, false},
    {"2 int argb", 2, 32, false, 0, -1, false},
    {"4 int bgr", 4, 32, false, 0, -1, false},
    {"5 3-byte bgr", 5, 24, false, 0, -1, false},
    {"6 4-byte abgr", 6, 32, false, 0, -1, false},
    {"8 ushort 565", 8, 16, false, 0, -1, false},
    {"9 ushort 555", 9, 16, false, 0, -1, false},
    {"14 native", 14, 32, false, 1, -1, false},
};

int bytesPerPixelTimes8(const Layout& l) {
    if (l.kind == 0) return l.depth;
    return int(wyr::imageRowBytes(l.kind, 0, 1)) * 8;
}

// Range 0: the layout; range 1: the loops (RowKernels: 0 the reference
// loops, 2 the fastest this CPU has, clamped to it).
void BM_RowReader(benchmark::State& state) {
    const Layout& l = kLayouts[state.range(0)];
    const wyr::RowKernels level = wyr::setRowKernels(wyr::RowKernels(state.range(1)));
    const int bytesPerLine = (kWidth * bytesPerPixelTimes8(l) / 8 + 3) & ~3;
    const std::size_t used = std::size_t(bytesPerLine) * kRows;
    std::vector<std::uint8_t> data(std::size_t(bytesPerLine) * kImageRows), alpha(std::size_t(kWidth) * kImageRows);
    std::mt19937 rng(1);
    for (std::size_t i = 0; i < used; ++i) data[i] = std::uint8_t(rng());
    for (std::size_t i = 0; i < std::size_t(kWidth) * kRows; ++i) alpha[i] = std::uint8_t(rng());
    // Indexed palettes cover 256 entries unless the layout says otherwise; wider values mostly fall past the end (black).
    // A negative size: 256 entries, every value of the data made to fall inside.
    std::vector<std::int32_t> palette(std::size_t(l.paletteSize < 0 ? -l.paletteSize : l.paletteSize));
    for (auto& p : palette) p = std::int32_t(rng());
    if (l.paletteSize < 0)
        for (std::size_t i = 0; i < used; ++i) if (i % 3 != 2) data[i] = 0;
    const std::vector<std::int32_t> masks = l.depth == 16 ? std::vector<std::int32_t>{0x7C00, -7, 0x03E0, -2, 0x1F, 3}
                                                          : std::vector<std::int32_t>{0xFF0000, -16, 0xFF00, -8, 0xFF, 0};
    wyr::ImageDescriptor d;
    const std::int32_t info[7] = {l.direct ? 1 : 0, kWidth, kImageRows, l.depth, bytesPerLine, l.alphaMode,
                                  l.kind == 0 ? l.transparentPixel : l.kind};
    d.palette = l.direct ? masks.data() : palette.data();
    d.paletteLength = int(l.direct ? masks.size() : palette.size());
    d.data = data.data();
    d.alphaData = l.alphaData ? alpha.data() : nullptr;
    wyr::describeImageData(d, info, nullptr, l.kind == 0);
    std::unique_ptr<wyr::RowReader> reader(wyr::createRowReader(d));
    std::vector<std::uint8_t> out(reader->rowBytes(d) * kRows);
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y) reader->convertRow(y, out.data() + std::size_t(y) * 4 * kWidth, d);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kRows * 4 * kWidth);
    static const char* const kLevels[] = {"reference", "portable", "avx2"};
    state.SetLabel(std::string(l.name) + ", " + kLevels[int(level)] + " loops");
    wyr::setRowKernels(wyr::supportedRowKernels());
}
BENCHMARK(BM_RowReader)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(sizeof(kLayouts) / sizeof(kLayouts[0])) - 1, 1), {2, 1, 0}});

// The same output bytes copied: 16 rows of 4 KiB.
void BM_RowReaderMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> in(std::size_t(4) * kWidth * kRows, 7), out(in.size());
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y)
            std::memcpy(out.data() + std::size_t(y) * 4 * kWidth, in.data() + std::size_t(y) * 4 * kWidth, 4 * kWidth);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kRows * 4 * kWidth);
    state.SetLabel("memcpy of the output");
}
BENCHMARK(BM_RowReaderMemcpy);

}  // namespace

// convertData through the entry point on a 1024 x 1024 image (4 MiB of
// output, larger than a core's caches), beside the floors of writing that
// output in the same run: memset, memcpy from another 4 MiB, and one cached
// row streamed to every row (what the streamed path does besides converting).
#include "BenchJni.h"
#include "support/Entries.h"
#include "wyr/imageops/StreamingCopy.h"

namespace {

constexpr int kSide = 1024;
constexpr std::int64_t kImageBytes = std::int64_t(kSide) * kSide * 4;

struct ConvertLayout {
    const char* name;
    int depth;
    bool direct, alphaData;
};
const ConvertLayout kConvertLayouts[] = {
    {"8-bit indexed", 8, false, false},
    {"8-bit indexed + alpha data", 8, false, true},
    {"1-bit indexed", 1, false, false},
    {"24-bit direct", 24, true, false},
    {"32-bit indexed", 32, false, false},
};

void BM_ConvertData(benchmark::State& state) {
    const ConvertLayout& l = kConvertLayouts[state.range(0)];
    wyrbench::BenchJni jni;
    const int bpl = ((kSide * l.depth + 7) / 8 + 3) & ~3;
    std::vector<jbyte> data(std::size_t(bpl) * kSide), alpha(l.alphaData ? std::size_t(kSide) * kSide : 0);
    std::mt19937 rng(3);
    for (auto& b : data) b = jbyte(rng());
    for (auto& b : alpha) b = jbyte(rng());
    if (l.depth == 32)  // every value inside the 256-entry palette
        for (std::size_t i = 0; i < data.size(); ++i) if (i % 4 != 3) data[i] = 0;
    std::vector<jint> palette = l.direct ? std::vector<jint>{0xFF0000, -16, 0xFF00, -8, 0xFF, 0} : std::vector<jint>(256);
    if (!l.direct) for (auto& p : palette) p = jint(rng() & 0xFFFFFF);
    std::vector<jint> info = {l.direct ? 1 : 0, kSide, kSide, l.depth, bpl, -1, -1};
    std::vector<jint> pixels(std::size_t(kSide) * kSide);
    jintArray jPixels = jni.ints(pixels), jInfo = jni.ints(info), jPalette = jni.ints(palette);
    jbyteArray jData = jni.bytes(data), jAlpha = l.alphaData ? jni.bytes(alpha) : nullptr;
    for (auto _ : state) {
        Java_com_brenk_wyr_internal_WYR_convertData(jni.env(), nullptr, jPixels, jInfo, jData, jPalette, jAlpha);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBytes);
    state.SetLabel(std::string(l.name) + ", 1024 x 1024");
}
BENCHMARK(BM_ConvertData)->DenseRange(0, int(sizeof(kConvertLayouts) / sizeof(kConvertLayouts[0])) - 1)
    ->Unit(benchmark::kMicrosecond);

// Range 0: 0 memset, 1 memcpy from another 4 MiB, 2 one 4 KiB row streamed to every row.
void BM_ConvertDataFloor(benchmark::State& state) {
    std::vector<std::uint8_t> out(kImageBytes), in(kImageBytes, 7), row(4 * kSide, 9);
    const int how = int(state.range(0));
    for (auto _ : state) {
        if (how == 0) std::memset(out.data(), int(state.iterations() & 0x7F), out.size());
        if (how == 1) std::memcpy(out.data(), in.data(), out.size());
        if (how == 2) {
            for (int y = 0; y < kSide; ++y) wyr::streamingCopy(out.data() + std::size_t(y) * row.size(), row.data(), row.size());
            wyr::streamingCopyDone();
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBytes);
    static const char* const kHow[] = {"memset of the output", "memcpy of the output", "a cached row streamed out"};
    state.SetLabel(std::string(kHow[how]) + ", 4 MiB");
}
BENCHMARK(BM_ConvertDataFloor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
