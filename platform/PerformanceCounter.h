#pragma once

#include <cstdint>

namespace platform {

// The high-resolution counter. False when it is not available.
bool QueryPerformanceCounter(std::int64_t* count) noexcept;
bool QueryPerformanceFrequency(std::int64_t* frequency) noexcept;

}  // namespace platform
