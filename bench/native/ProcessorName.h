#pragma once

// What a benchmark ran on, for the first lines of its output: the model
// name, the family and model numbers, and whether AVX2 runs at full width
// (one 256-bit operation per unit) or as two 128-bit halves, which decides
// how much the wide kernels can gain.
#include <cstdio>
#include <fstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace wyrbench {

inline std::string processorName() {
    std::string model = "unknown processor";
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) model = line.substr(colon + 2);
            break;
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    char vendor[13] = {};
    __get_cpuid(0, &a, &b, &c, &d);
    std::snprintf(vendor, sizeof vendor, "%.4s%.4s%.4s", reinterpret_cast<char*>(&b), reinterpret_cast<char*>(&d),
                  reinterpret_cast<char*>(&c));
    __get_cpuid(1, &a, &b, &c, &d);
    unsigned family = (a >> 8) & 0xF, mod = (a >> 4) & 0xF;
    if (family == 0xF) family += (a >> 20) & 0xFF;
    if (family == 0x6 || family >= 0xF) mod |= ((a >> 16) & 0xF) << 4;
    unsigned b7 = 0;
    if (__get_cpuid_max(0, nullptr) >= 7) {
        unsigned a7 = 0, c7 = 0, d7 = 0;
        __cpuid_count(7, 0, a7, b7, c7, d7);
    }
    const bool avx2 = (b7 >> 5) & 1, avx512 = (b7 >> 16) & 1;
    // AMD split 256-bit operations in two before Zen 2 (family 23, model 0x30
    // on); Intel processors with AVX2 run it at full width.
    const bool amd = std::string(vendor) == "AuthenticAMD";
    const bool halves = amd && (family < 0x17 || (family == 0x17 && mod < 0x30));
    char text[256];
    std::snprintf(text, sizeof text, "%s (%s family %u model 0x%x); AVX2 %s%s", model.c_str(), vendor, family, mod,
                  !avx2 ? "absent" : halves ? "as two 128-bit halves" : "at full width",
                  avx512 ? ", AVX-512 present" : "");
    return text;
#else
    return model;
#endif
}

}  // namespace wyrbench
