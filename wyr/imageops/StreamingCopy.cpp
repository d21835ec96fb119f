#include "wyr/imageops/StreamingCopy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

void streamingCopy(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes) noexcept {
#if defined(__SSE2__)
    // Plain stores up to the first 16-byte boundary of the destination, then
    // whole lines streamed, then the rest plain.
    const std::size_t head = std::min<std::size_t>(bytes, (16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) & 15);
    std::memcpy(dst, src, head);
    std::size_t i = head;
    for (; i + 16 <= bytes; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    std::memcpy(dst + i, src + i, bytes - i);
#else
    std::memcpy(dst, src, bytes);
#endif
}

void streamingCopyDone() noexcept {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace wyr
