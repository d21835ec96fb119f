// The streamed copy writes exactly memcpy's bytes at every alignment and
// length, and nothing outside the destination range.
#include <gtest/gtest.h>

#include <vector>

#include "wyr/imageops/StreamingCopy.h"

TEST(StreamingCopy, SameBytesAsMemcpyAtEveryAlignment) {
    std::vector<std::uint8_t> src(300);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = std::uint8_t(i * 7 + 1);
    for (std::size_t offset = 0; offset < 32; ++offset)
        for (std::size_t bytes : {0, 1, 15, 16, 17, 31, 32, 33, 100, 255}) {
            std::vector<std::uint8_t> dst(offset + bytes + 16, 0xEE);
            wyr::streamingCopy(dst.data() + offset, src.data() + 3, bytes);
            wyr::streamingCopyDone();
            for (std::size_t i = 0; i < dst.size(); ++i) {
                const bool inside = i >= offset && i < offset + bytes;
                ASSERT_EQ(dst[i], inside ? src[3 + i - offset] : 0xEE) << offset << " " << bytes << " " << i;
            }
        }
}
