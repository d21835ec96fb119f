/*
 * Checks how deactivation turns the two ints from an activation back into a cookie and a context,
 * and undoes that activation once. Only the matching pair from one activation does anything; other
 * pairs return true without a single system call. A pair is used up by a deactivation that reaches
 * Kernel32, even if functions are missing there, but survives when Kernel32 cannot be loaded.
 */
#include <vector>

#include "ThemeFixture.h"

namespace brenktest {
namespace {

TEST_F(ThemeTest, DeactivationUsesTheStoredCookieAndReleasesTheStoredContext) {
    std::vector<jint> handles = activated();
    EXPECT_EQ(standin::contextReferences(1), 2) << "created, and held by the activation";
    const std::size_t from = standin::calls().size();
    EXPECT_TRUE(deactivate(handles[0], handles[1]));
    // Kernel32 is loaded afresh because activation freed it. The context leaves the stack before
    // its own reference is released, so the count goes from 2 to 0.
    EXPECT_EQ(callsSince(from), (Calls{"LoadLibraryA Kernel32", "GetProcAddress Kernel32 DeactivateActCtx",
                                       "DeactivateActCtx 0 0x1000", "GetProcAddress Kernel32 ReleaseActCtx",
                                       "ReleaseActCtx #1", "FreeLibrary Kernel32"}));
    EXPECT_EQ(standin::currentContext(), nullptr);
    EXPECT_EQ(standin::contextReferences(1), 0);
}

// The second call must find the pair gone; otherwise the same context would be deactivated and
// released twice.
TEST_F(ThemeTest, CellsAreGivenBackOnlyOnce) {
    std::vector<jint> handles = activated();
    EXPECT_TRUE(deactivate(handles[0], handles[1]));
    const std::size_t from = standin::calls().size();
    EXPECT_TRUE(deactivate(handles[0], handles[1]));
    EXPECT_TRUE(callsSince(from).empty());
    EXPECT_EQ(standin::contextReferences(1), 0);
}

TEST_F(ThemeTest, CellsNeverIssuedAreIgnored) {
    std::vector<jint> handles = activated();
    // Flipping bit 20 leaves the other bits as issued, so a check of the low bits alone would
    // mistake these values for the live cells.
    const jint staleGeneration = 1 << 20;
    const jint unknown[][2] = {
        {0, handles[1]},
        {0, 0},
        {0x7FFFFFFF, 0x7FFFFFFF},
        {-1, -1},
        {handles[1], handles[0]},  // kinds swapped
        {handles[0], 0},
        {handles[0], handles[0]},
        {handles[0] ^ staleGeneration, handles[1] ^ staleGeneration},
    };
    const std::size_t from = standin::calls().size();
    for (const auto& pair : unknown) EXPECT_TRUE(deactivate(pair[0], pair[1]));
    EXPECT_TRUE(callsSince(from).empty());
    EXPECT_EQ(standin::currentContext(), standin::contextNumber(1));
    // The real pair still works after every refusal, so a refused call uses up neither cell, even
    // when one of the two was genuine.
    EXPECT_TRUE(deactivate(handles[0], handles[1]));
    EXPECT_EQ(standin::currentContext(), nullptr);
}

TEST_F(ThemeTest, CellsOfTwoActivationsDoNotPair) {
    // Copied rather than bound by reference: the second activation refills the same fixture
    // vector, and a reference would then show the second pair under both names.
    std::vector<jint> first = activated();
    std::vector<jint> second = activated();
    const std::size_t from = standin::calls().size();
    EXPECT_TRUE(deactivate(first[0], second[1]));
    EXPECT_TRUE(deactivate(second[0], first[1]));
    EXPECT_TRUE(callsSince(from).empty());
    // Undone in reverse order, each with its own cookie and context.
    EXPECT_TRUE(deactivate(second[0], second[1]));
    EXPECT_TRUE(called("DeactivateActCtx 0 0x1001"));
    EXPECT_TRUE(called("ReleaseActCtx #2"));
    EXPECT_EQ(standin::currentContext(), standin::contextNumber(1));
    EXPECT_TRUE(deactivate(first[0], first[1]));
    EXPECT_TRUE(called("DeactivateActCtx 0 0x1000"));
    EXPECT_EQ(standin::currentContext(), nullptr);
    EXPECT_EQ(standin::contextReferences(1), 0);
    EXPECT_EQ(standin::contextReferences(2), 0);
}

TEST_F(ThemeTest, WithoutKernel32DeactivationFailsAndKeepsTheCells) {
    std::vector<jint> handles = activated();
    script().kernel32 = false;
    // False tells the caller that nothing was undone. The same pair succeeds below once Kernel32
    // can be loaded again.
    EXPECT_FALSE(deactivate(handles[0], handles[1]));
    EXPECT_EQ(standin::currentContext(), standin::contextNumber(1));
    script().kernel32 = true;
    EXPECT_TRUE(deactivate(handles[0], handles[1]));
    EXPECT_EQ(standin::currentContext(), nullptr);
    EXPECT_EQ(standin::contextReferences(1), 0);
}

TEST_F(ThemeTest, MissingDeactivationFunctionsAreSkippedAndTheCellsFreed) {
    struct Case {
        bool deactivateFound, releaseFound;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.deactivateFound) + std::to_string(c.releaseFound));
        // Starts each round afresh, since a round without DeactivateActCtx or ReleaseActCtx leaves
        // its context active or still referenced.
        standin::reset(standin::Script::fullSystem());
        std::vector<jint> handles = activated();
        script().deactivateActCtx = c.deactivateFound;
        script().releaseActCtx = c.releaseFound;
        EXPECT_TRUE(deactivate(handles[0], handles[1]));
        // The two functions are independent: a missing one is skipped and the other is still
        // called.
        EXPECT_EQ(countOf("DeactivateActCtx "), c.deactivateFound ? 1u : 0u);
        EXPECT_EQ(countOf("ReleaseActCtx "), c.releaseFound ? 1u : 0u);
        // The cells are gone all the same.
        const std::size_t from = standin::calls().size();
        EXPECT_TRUE(deactivate(handles[0], handles[1]));
        EXPECT_TRUE(callsSince(from).empty());
        EXPECT_EQ(standin::modulesLoaded(), 0);
    }
}

}  // namespace
}  // namespace brenktest
