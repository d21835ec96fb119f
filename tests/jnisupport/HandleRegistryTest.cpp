/*
 * Checks a registry that hands out positive 32-bit integers in place of object pointers. Each
 * handle is issued under a kind, and lookup and retire take a mask of accepted kinds, giving the
 * pointer back or null. Most tests follow one handle from issue through lookup to retire, then
 * show that a stale, altered or wrongly typed handle finds nothing. The last one runs the same
 * cycle on several threads sharing one registry.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "jnisupport/HandleRegistry.h"

using wyr::HandleRegistry;

namespace {
constexpr HandleRegistry::Kind A = 1, B = 2;
const unsigned kA = HandleRegistry::bit(A), kB = HandleRegistry::bit(B);
}  // namespace

TEST(HandleRegistry, IssuedHandleFindsItsObjectOnlyUnderItsKind) {
    auto reg = std::make_unique<HandleRegistry>();
    int x = 0, y = 0;
    const std::int32_t hx = reg->issue(A, &x);
    const std::int32_t hy = reg->issue(B, &y);
    ASSERT_GT(hx, 0);
    ASSERT_GT(hy, 0);
    EXPECT_NE(hx, hy);
    EXPECT_EQ(reg->lookup(hx, kA), &x);
    EXPECT_EQ(reg->lookup(hy, kB), &y);
    EXPECT_EQ(reg->lookup(hx, kB), nullptr);
    EXPECT_EQ(reg->lookup(hy, kA), nullptr);
    EXPECT_EQ(reg->lookup(hy, kA | kB), &y);
}

TEST(HandleRegistry, ZeroNegativeAndNeverIssuedHandlesFindNothing) {
    auto reg = std::make_unique<HandleRegistry>();
    int x = 0;
    const std::int32_t h = reg->issue(A, &x);
    // The last three are near misses of a live handle: the next slot number, the same slot with
    // the lowest bit above its 20 slot bits flipped, and the slot bits alone.
    for (std::int32_t bad : {0, -1, INT32_MIN, INT32_MAX, h + 1, h ^ (1 << 20), h & 0xFFFFF}) {
        // A handle whose bits above the slot are all zero would equal its own masked form, which
        // is then valid and must not be tested as bad.
        if (bad == h) continue;
        EXPECT_EQ(reg->lookup(bad, kA | kB), nullptr) << bad;
        EXPECT_EQ(reg->retire(bad, kA | kB), nullptr) << bad;
    }
    EXPECT_EQ(reg->lookup(h, kA), &x);
}

TEST(HandleRegistry, RetiredHandleIsDeadEvenAfterItsSlotIsReused) {
    auto reg = std::make_unique<HandleRegistry>();
    int x = 0, y = 0;
    const std::int32_t h = reg->issue(A, &x);
    EXPECT_EQ(reg->retire(h, kA), &x);
    EXPECT_EQ(reg->lookup(h, kA), nullptr);
    EXPECT_EQ(reg->retire(h, kA), nullptr);  // a second delete does nothing
    // Reuse the same slot (only one free slot exists): new generation.
    const std::int32_t h2 = reg->issue(A, &y);
    EXPECT_NE(h2, h);
    // The low 20 bits name the slot, so equal low bits prove the reuse and the difference must lie
    // in the bits above.
    EXPECT_EQ(h2 & 0xFFFFF, h & 0xFFFFF);
    EXPECT_EQ(reg->lookup(h, kA), nullptr);
    EXPECT_EQ(reg->lookup(h2, kA), &y);
}

TEST(HandleRegistry, WrongKindCanNotRetire) {
    auto reg = std::make_unique<HandleRegistry>();
    int x = 0;
    const std::int32_t h = reg->issue(A, &x);
    EXPECT_EQ(reg->retire(h, kB), nullptr);
    EXPECT_EQ(reg->lookup(h, kA), &x);
}

TEST(HandleRegistry, ManyLiveHandlesAreDistinct) {
    auto reg = std::make_unique<HandleRegistry>();
    std::vector<int> objects(5000);
    std::set<std::int32_t> seen;
    for (int& o : objects) {
        const std::int32_t h = reg->issue(A, &o);
        ASSERT_GT(h, 0);
        ASSERT_TRUE(seen.insert(h).second);
        ASSERT_EQ(reg->lookup(h, kA), &o);
    }
}

// Up to 8 x 64 = 512 handles are live at once. Every thread owns its objects, so a handle mixed up
// between threads shows as a foreign pointer.
TEST(HandleRegistry, ConcurrentIssueLookupRetireStayConsistent) {
    auto reg = std::make_unique<HandleRegistry>();
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::vector<int> objs(64);
            for (int round = 0; round < 300; ++round) {
                std::vector<std::int32_t> hs;
                for (int& o : objs) hs.push_back(reg->issue(t % 2 ? A : B, &o));
                for (size_t i = 0; i < hs.size(); ++i)
                    if (reg->lookup(hs[i], kA | kB) != &objs[i]) ++errors;
                for (size_t i = 0; i < hs.size(); ++i)
                    if (reg->retire(hs[i], kA | kB) != &objs[i]) ++errors;
                for (std::int32_t h : hs)
                    if (reg->lookup(h, kA | kB) == nullptr) continue;  // may name a newer object of another thread
            }
        });
    }
    // The threads use the registry and the counter by reference, so they must end before either is
    // read or destroyed.
    for (auto& th : threads) th.join();
    EXPECT_EQ(errors.load(), 0);
}
