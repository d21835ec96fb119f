#include <string>
#include <vector>

#include "ThemeFixture.h"

namespace brenktest {
namespace {

using Ev = wyrtest::FakeJni::Event;

// The failed load is the only call: there is no module to free and no later probe. The empty event
// list shows that not even the array's length was read.
TEST_F(ThemeTest, WithoutUxThemeActivationFailsAndTouchesNothing) {
    script().uxTheme = false;
    std::vector<jint> handles{7, 7};
    EXPECT_FALSE(activate(true, fake.ints(handles)));
    EXPECT_EQ(standin::calls(), Calls{"LoadLibraryA UxTheme"});
    EXPECT_EQ(handles, (std::vector<jint>{7, 7}));
    EXPECT_TRUE(fake.events().empty());
}

// The calls match the version probe exactly, so Kernel32 is never loaded and no context exists.
// Success therefore leaves the array as it was, and a caller that started with 0, 0 passes 0, 0
// back, which deactivation must accept as nothing to undo.
TEST_F(ThemeTest, CommonControlsAtVersion6NeedNoContextAndLeaveHandlesAlone) {
    script().comctlMajor = 6;
    script().comctlMinor = 10;
    std::vector<jint> handles{7, 7};
    EXPECT_TRUE(activate(true, fake.ints(handles)));
    EXPECT_EQ(standin::calls(), probeCalls());
    EXPECT_EQ(handles, (std::vector<jint>{7, 7}));
    EXPECT_TRUE(fake.events().empty());
    EXPECT_EQ(standin::currentContext(), nullptr);
    const std::size_t before = standin::calls().size();
    EXPECT_TRUE(deactivate(0, 0));
    EXPECT_EQ(standin::calls().size(), before) << "deactiveTheming(0, 0) calls nothing";
}

// Only a successful DllGetVersion reporting at least 6 ends the call early.
TEST_F(ThemeTest, VersionProbeFallsThroughToCreationUnlessVersion6IsReported) {
    struct Case {
        const char* what;
        bool comctl32;
        bool dllGetVersion;
        std::int32_t result;
        std::uint32_t major;
        bool early;
    };
    // The result column is an HRESULT, where only negative values are failures. The 7.0 row
    // returns 1 to show that success means not negative rather than equal to 0. The last three
    // rows keep major version 6, so that only the failed call or the missing piece can send them
    // on to creation.
    const Case cases[] = {
        {"5.81", true, true, 0, 5, false},
        {"6.0", true, true, 0, 6, true},
        {"7.0", true, true, 1, 7, true},
        {"6.0 but the call failed", true, true, -2147467259, 6, false},
        {"no DllGetVersion", true, false, 0, 6, false},
        {"no common controls", false, true, 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::Script s = standin::Script::fullSystem();
        s.comctl32 = c.comctl32;
        s.dllGetVersion = c.dllGetVersion;
        s.dllGetVersionResult = c.result;
        s.comctlMajor = c.major;
        standin::reset(s);
        std::vector<jint> handles{0, 0};
        EXPECT_TRUE(activate(true, fake.ints(handles)));
        EXPECT_EQ(called("LoadLibraryA Kernel32"), !c.early);
        // The first cell starts at 0 and becomes nonzero only if a context was created, so it must
        // agree with the Kernel32 load checked above.
        EXPECT_EQ(handles[0] != 0, !c.early);
        if (!c.early) {
            EXPECT_TRUE(deactivate(handles[0], handles[1]));
        }
        // Checked in every round because the next reset clears the modules, so the check in
        // TearDown would see only the last case.
        EXPECT_EQ(standin::modulesLoaded(), 0);
    }
}

// Pins the whole order: both functions are looked up before the file name is read, and Kernel32 is
// freed only after the context is active.
TEST_F(ThemeTest, FullActivationCreatesFromOwnManifestAndHandsBackTheCells) {
    std::vector<jint>& handles = activated(true);
    const Calls expected = concat(probeCalls(), {
        "LoadLibraryA Kernel32",
        "GetProcAddress Kernel32 ActivateActCtx",
        "GetProcAddress Kernel32 CreateActCtxW",
        "GetModuleFileNameW library 260",
        createLine("CreateActCtxW", "/opt/brenk/lib/libbrenk.so"),
        "ActivateActCtx #1",
        "FreeLibrary Kernel32",
    });
    EXPECT_EQ(standin::calls(), expected);
    EXPECT_NE(handles[0], 0);
    EXPECT_NE(handles[1], 0);
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_EQ(standin::currentContext(), standin::contextNumber(1));
    // One length read, one pin, one release with copy-back.
    ASSERT_EQ(fake.events().size(), 3u);
    EXPECT_EQ(fake.events()[0].kind, Ev::Length);
    EXPECT_EQ(fake.events()[1].kind, Ev::Pin);
    EXPECT_EQ(fake.events()[2].kind, Ev::Release);
    // Mode 0 is what makes JNI copy the two values back into the Java array; JNI_ABORT would drop
    // them.
    EXPECT_EQ(fake.events()[2].mode, 0);
    EXPECT_TRUE(deactivate(handles[0], handles[1]));
}

TEST_F(ThemeTest, AnsiActivationUsesTheAnsiFunctions) {
    std::vector<jint>& handles = activated(false);
    EXPECT_TRUE(called("GetProcAddress Kernel32 CreateActCtxA"));
    EXPECT_TRUE(called("GetModuleFileNameA library 260"));
    EXPECT_TRUE(called(createLine("CreateActCtxA", "/opt/brenk/lib/libbrenk.so")));
    // countOf matches the start of a line, so this counts calls to the function itself and not
    // lookups, which begin with GetProcAddress.
    EXPECT_EQ(countOf("CreateActCtxW"), 0u);
    EXPECT_EQ(countOf("GetModuleFileNameW"), 0u);
    EXPECT_TRUE(deactivate(handles[0], handles[1]));
}

// The name is read into 260 characters first and the buffer grows by 260
// while the name comes back cut.
TEST_F(ThemeTest, LongFileNamesAreReadThroughTheGrowingBuffer) {
    struct Case {
        std::size_t length;
        std::vector<int> sizes;
    };
    // A name needs one more place for its terminator. 259 characters just fit in 260, while 260
    // characters come back cut and need the second read. For 600, both 260 and 520 are too small
    // and 780 is enough.
    const Case cases[] = {
        {259, {260}},
        {260, {260, 520}},
        {261, {260, 520}},
        {600, {260, 520, 780}},
    };
    for (bool unicode : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.length) + (unicode ? " wide" : " ansi"));
            standin::Script s = standin::Script::fullSystem();
            std::string name = "/very/deep/";
            // Pads the name to the exact length. The start has 11 characters and the ending 10, so
            // a length of 259 takes 238 letters in between.
            name += std::string(c.length - name.size() - 10, 'd');
            name += "/brenk.dll";
            ASSERT_EQ(name.size(), c.length);
            s.libraryFileName = name;
            standin::reset(s);
            std::vector<jint> handles{0, 0};
            ASSERT_TRUE(activate(unicode, fake.ints(handles)));
            const char* getName = unicode ? "GetModuleFileNameW" : "GetModuleFileNameA";
            Calls reads;
            for (const std::string& line : standin::calls())
                if (line.rfind(getName, 0) == 0) reads.push_back(line);
            Calls expected;
            for (int size : c.sizes) expected.push_back(std::string(getName) + " library " + std::to_string(size));
            EXPECT_EQ(reads, expected);
            // The source must be the full name, which shows that a cut result from an earlier read
            // is not what reaches creation.
            EXPECT_TRUE(called(createLine(unicode ? "CreateActCtxW" : "CreateActCtxA", name)));
            EXPECT_TRUE(deactivate(handles[0], handles[1]));
        }
    }
}

TEST_F(ThemeTest, MissingKernelFunctionsMakeActivationFail) {
    struct Case {
        const char* what;
        bool kernel32, activate, createW, createA, unicode;
        const char* lastLookup;  // the last call before Kernel32 is freed, or null
    };
    // Each row removes one piece and leaves the rest in place. The last two keep the other
    // character form's creation function, so they also show that activation does not fall back
    // from wide to ANSI or the reverse.
    const Case cases[] = {
        {"no Kernel32", false, true, true, true, true, nullptr},
        {"no ActivateActCtx", true, false, true, true, true, "GetProcAddress Kernel32 ActivateActCtx"},
        {"no CreateActCtxW", true, true, false, true, true, "GetProcAddress Kernel32 CreateActCtxW"},
        {"no CreateActCtxA", true, true, true, false, false, "GetProcAddress Kernel32 CreateActCtxA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::Script s = standin::Script::fullSystem();
        s.kernel32 = c.kernel32;
        s.activateActCtx = c.activate;
        s.createActCtxW = c.createW;
        s.createActCtxA = c.createA;
        standin::reset(s);
        std::vector<jint> handles{7, 7};
        EXPECT_FALSE(activate(c.unicode, fake.ints(handles)));
        const Calls& calls = standin::calls();
        if (c.lastLookup) {
            ASSERT_GE(calls.size(), 2u);
            // Only the free follows the failed lookup, so the first missing function ends the
            // search, yet Kernel32 is still given back.
            EXPECT_EQ(calls[calls.size() - 2], c.lastLookup);
            EXPECT_EQ(calls.back(), "FreeLibrary Kernel32");
        } else {
            // The load itself failed, so there is no module and no FreeLibrary line may follow.
            EXPECT_EQ(calls.back(), "LoadLibraryA Kernel32");
        }
        EXPECT_EQ(countOf("GetModuleFileName"), 0u);
        EXPECT_EQ(countOf("ActivateActCtx"), 0u);
        EXPECT_EQ(handles, (std::vector<jint>{7, 7}));
        EXPECT_EQ(standin::modulesLoaded(), 0);
    }
}

// Creation is tried once and not repeated. With no context there is nothing to activate or
// release, but Kernel32 must still be freed.
TEST_F(ThemeTest, ContextThatCannotBeCreatedIsNotActivated) {
    script().createFails = true;
    std::vector<jint> handles{7, 7};
    EXPECT_FALSE(activate(true, fake.ints(handles)));
    EXPECT_EQ(countOf("CreateActCtxW"), 1u);
    EXPECT_EQ(countOf("ActivateActCtx"), 0u);
    EXPECT_EQ(countOf("ReleaseActCtx"), 0u);
    EXPECT_EQ(standin::calls().back(), "FreeLibrary Kernel32");
    EXPECT_EQ(handles, (std::vector<jint>{7, 7}));
}

TEST_F(ThemeTest, ContextThatCannotBeActivatedIsReleased) {
    script().activateFails = true;
    std::vector<jint> handles{7, 7};
    EXPECT_FALSE(activate(true, fake.ints(handles)));
    // The last four calls cover everything from the failed activation on. ReleaseActCtx is looked
    // up only here, when it is needed, and has to run before Kernel32 is freed.
    const Calls tail = callsSince(standin::calls().size() - 4);
    EXPECT_EQ(tail, (Calls{"ActivateActCtx #1", "GetProcAddress Kernel32 ReleaseActCtx", "ReleaseActCtx #1",
                           "FreeLibrary Kernel32"}));
    // Creation gave the context its one reference and the failed activation added none, so a
    // single release brings it to 0.
    EXPECT_EQ(standin::contextReferences(1), 0);
    EXPECT_EQ(standin::currentContext(), nullptr);
    EXPECT_EQ(handles, (std::vector<jint>{7, 7}));
    EXPECT_TRUE(fake.events().empty());
}

}  // namespace
}  // namespace brenktest
