// Resident memory over millions of create / draw / delete cycles: every
// object a cycle makes is let go again, so memory stays flat.
//
//   wyr_leakcheck [--cycles N]
//
// Each cycle creates a buffer, an image and two contexts (one a clone), sets
// a dashed pen, a transform and a clip path, draws lines, arcs, polygons and
// paths, and deletes everything, in varying orders. Prints resident memory
// every tenth of the run and fails (exit 1) when it grew by more than 8 MB
// from the first tenth to the end.
#include <jni.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Entries.h"
#include "support/FakeJni.h"

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

namespace {

double residentMb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    long cycles = 200000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--cycles" && i + 1 < argc) {
            cycles = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: wyr_leakcheck [--cycles N]\n");
            return 2;
        }
    }
    // The JNI double records every pin: it is renewed every batch of cycles,
    // so that its records do not count as growth.
    constexpr long kBatch = 1000;
    std::vector<jfloat> dashes = {4, 2, 1, 2};
    std::vector<jdouble> shear = {1, 0.2, -0.3, 1, 5, 3};
    std::vector<jdouble> identity = {1, 0, 0, 1, 0, 0};
    std::vector<jint> xs = {3, 50, 20, 60, 5}, ys = {4, 10, 40, 55, 30};
    std::vector<jbyte> types = {0, 1, 2, 3, 4};  // move, line, quad, cubic, close
    std::vector<jdouble> coords = {5, 5, 40, 8, 50, 30, 20, 50, 10, 40, 0, 20};
    std::vector<jbyte> clipTypes = {0, 1, 1, 1, 4};
    std::vector<jdouble> clipCoords = {2, 2, 60, 4, 55, 58, 4, 50};

    const auto start = std::chrono::steady_clock::now();
    double base = 0;
    long calls = 0;
    bool balanced = true;
    for (long b = 0; b < cycles; b += kBatch) {
        wyrtest::FakeJni jni;
        JNIEnv* env = jni.env();
        jfloatArray jDashes = jni.floats(dashes);
        jdoubleArray jShear = jni.doubles(shear), jIdentity = jni.doubles(identity);
        jintArray jXs = jni.ints(xs), jYs = jni.ints(ys);
        jbyteArray jTypes = jni.bytes(types), jClipTypes = jni.bytes(clipTypes);
        jdoubleArray jCoords = jni.doubles(coords), jClipCoords = jni.doubles(clipCoords);
        jni.reserveEvents(16 * kBatch);
        for (long i = b; i < b + kBatch && i < cycles; ++i) {
            const jint w = jint(16 + i % 48), h = jint(16 + (i * 7) % 48);
            const jint buffer = WYR(createDataBuffer)(env, nullptr, w, h, jint(0xff000000u | unsigned(i)));
            const jint image = WYR(createNativeImage)(env, nullptr, buffer);
            const jint g = WYR(createGraphics)(env, nullptr, image);
            WYR(setHint)(env, nullptr, g, 1, jint(i & 1));  // anti-aliasing on and off
            WYR(setStroke)
            (env, nullptr, g, float(1 + i % 5), jint(i % 3), jint(i % 4), 10, (i & 2) ? jDashes : nullptr, 0.5f);
            WYR(setTransform)(env, nullptr, g, (i & 4) ? jShear : jIdentity);
            if (i & 8) WYR(setClip)(env, nullptr, g, 5, jClipTypes, jClipCoords, JNI_TRUE);
            const jint clone = WYR(cloneGraphics)(env, nullptr, g);
            WYR(drawLine)(env, nullptr, g, 0, 0, w, h);
            WYR(drawArc)(env, nullptr, clone, 2, 2, w - 4, h - 4, 30, 250);
            WYR(fillPolygon)(env, nullptr, g, 5, jXs, jYs);
            WYR(drawPath)(env, nullptr, clone, 5, jTypes, jCoords, JNI_TRUE, 0x22);
            WYR(fillOval)(env, nullptr, g, 1, 1, w / 2, h / 2);
            calls += 14;
            // Deleted in varying orders: an image may go before its contexts.
            if (i & 16) {
                WYR(deleteNativeImage)(env, nullptr, image);
                WYR(deleteGraphics)(env, nullptr, g);
                WYR(deleteDataBuffer)(env, nullptr, buffer);
                WYR(deleteGraphics)(env, nullptr, clone);
            } else {
                WYR(deleteGraphics)(env, nullptr, clone);
                WYR(deleteGraphics)(env, nullptr, g);
                WYR(deleteNativeImage)(env, nullptr, image);
                WYR(deleteDataBuffer)(env, nullptr, buffer);
            }
            calls += 4;
            if ((i + 1) % (cycles / 10 > 0 ? cycles / 10 : 1) == 0) {
                const double mb = residentMb();
                if (base == 0) base = mb;
                std::printf("cycle %ld: %ld calls, resident %.1f MB\n", i + 1, calls, mb);
                std::fflush(stdout);
            }
        }
        balanced = balanced && jni.balanced();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double growth = residentMb() - base;
    std::printf("%ld cycles, %ld calls in %.1f s (%.0f calls/s); resident grew %.1f MB after the first tenth\n", cycles,
                calls, seconds, double(calls) / seconds, growth);
    if (!balanced) {
        std::printf("pins and releases do not balance\n");
        return 1;
    }
    return growth > 8 ? 1 : 0;
}
