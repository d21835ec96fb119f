/*
 * Masks a region's pixels in place, row by row, four at a time where SSE2 is available.
 */
#include "wyr/imageops/AlphaFilter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

void filterAlphaRegion(const Region& r) noexcept {
    for (int j = 0; j < r.height; ++j) {
        std::uint32_t* p = r.row(j);
        const int n = r.width;
        int i = 0;
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi32(int(0xFF000000u));
        for (; i + 4 <= n; i += 4) {
            __m128i* q = reinterpret_cast<__m128i*>(p + i);
            _mm_storeu_si128(q, _mm_and_si128(_mm_loadu_si128(q), mask));
        }
#endif
        // Takes the last 0 to 3 pixels, or the whole row without SSE2.
        for (; i < n; ++i) p[i] &= 0xFF000000u;
    }
}

}  // namespace wyr
