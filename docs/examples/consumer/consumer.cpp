// Calls the renderer's entry points directly, as the benchmarks do: no JVM is
// needed for the calls that take no Java arrays.
#include <wyr/Natives.h>

#include <cstdio>

int main() {
    const jint buffer = Java_com_brenk_wyr_internal_WYR_createDataBuffer(nullptr, nullptr, 64, 32, 0xFFFFFFFF);
    const jint image = Java_com_brenk_wyr_internal_WYR_createNativeImage(nullptr, nullptr, buffer);
    const jint g = Java_com_brenk_wyr_internal_WYR_createGraphics(nullptr, nullptr, image);
    Java_com_brenk_wyr_internal_WYR_fillOval(nullptr, nullptr, g, 4, 4, 24, 24);
    std::printf("wyr: %d entry points, buffer %d, image %d, graphics %d\n", wyr::kEntryPointCount, buffer, image, g);
    Java_com_brenk_wyr_internal_WYR_deleteGraphics(nullptr, nullptr, g);
    Java_com_brenk_wyr_internal_WYR_deleteNativeImage(nullptr, nullptr, image);
    Java_com_brenk_wyr_internal_WYR_deleteDataBuffer(nullptr, nullptr, buffer);
    return buffer != 0 && image != 0 && g != 0 ? 0 : 1;
}
