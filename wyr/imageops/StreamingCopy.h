#pragma once

#include <cstddef>
#include <cstdint>

namespace wyr {

// Copies bytes that will not be read again soon (the rows of an image larger
// than the caches) past the caches where the CPU can: the destination's
// lines are written without being read first. Same result as memcpy; call
// streamingCopyDone() after the last copy of a batch, before the destination
// is handed back.
void streamingCopy(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes) noexcept;
void streamingCopyDone() noexcept;

}  // namespace wyr
