/*
 * Gives activation an int array that is null, too short or cannot be pinned, and a library file
 * name that is empty or far too long. A bad array does not undo the activation: the call returns
 * true and the context stays active. A bad name fails the call before a context is created.
 */
#include <string>
#include <vector>

#include "ThemeFixture.h"

namespace brenktest {
namespace {

using Ev = wyrtest::FakeJni::Event;

// Activation succeeded but Java cannot take the cells: true, the context
// stays active, and no cells are left behind (the sanitizer build sees leaks).
TEST_F(ThemeTest, NullHandlesStillActivate) {
    EXPECT_TRUE(activate(true, nullptr));
    EXPECT_EQ(standin::currentContext(), standin::contextNumber(1));
    EXPECT_TRUE(fake.events().empty());
}

TEST_F(ThemeTest, ShortHandlesAreNotWritten) {
    for (std::size_t length : {0u, 1u}) {
        SCOPED_TRACE(length);
        std::vector<jint> handles(length, 7);
        // Events pile up over both rounds, so each round is measured from its own start.
        const std::size_t events = fake.events().size();
        EXPECT_TRUE(activate(true, fake.ints(handles)));
        EXPECT_EQ(handles, std::vector<jint>(length, 7));
        ASSERT_EQ(fake.events().size(), events + 1);
        EXPECT_EQ(fake.events().back().kind, Ev::Length) << "read, never pinned";
    }
}

TEST_F(ThemeTest, UnpinnableHandlesAreNotWritten) {
    std::vector<jint> handles{7, 7};
    fake.failPin(0);
    EXPECT_TRUE(activate(true, fake.ints(handles)));
    EXPECT_EQ(handles, (std::vector<jint>{7, 7}));
    EXPECT_EQ(fake.pins(), 1);
    // A failed pin yields no elements, so there is nothing to release.
    EXPECT_EQ(fake.releases(), 0);
    EXPECT_EQ(standin::currentContext(), standin::contextNumber(1));
}

TEST_F(ThemeTest, EmptyModuleFileNameCreatesNothing) {
    script().libraryFileName = "";
    for (bool unicode : {true, false}) {
        std::vector<jint> handles{7, 7};
        EXPECT_FALSE(activate(unicode, fake.ints(handles)));
        EXPECT_EQ(handles, (std::vector<jint>{7, 7}));
        EXPECT_EQ(standin::calls().back(), "FreeLibrary Kernel32");
    }
    // The prefix covers the wide and the ANSI function, and the calls of both rounds are still
    // recorded here.
    EXPECT_EQ(countOf("CreateActCtx"), 0u);
    EXPECT_EQ(countOf("ActivateActCtx"), 0u);
}

// Past the longest Windows path the buffer stops growing.
TEST_F(ThemeTest, FileNameBeyondTheLongestPathCreatesNothing) {
    script().libraryFileName = std::string(40000, 'n');
    std::vector<jint> handles{7, 7};
    EXPECT_FALSE(activate(true, fake.ints(handles)));
    EXPECT_EQ(countOf("GetModuleFileNameW"), 128u);
    const Calls& calls = standin::calls();
    // The 128 reads grow by 260 each, and 128 * 260 = 33280, still short of the 40000-character
    // name.
    EXPECT_EQ(calls[calls.size() - 2], "GetModuleFileNameW library 33280");
    EXPECT_EQ(countOf("CreateActCtx"), 0u);
}

}  // namespace
}  // namespace brenktest
