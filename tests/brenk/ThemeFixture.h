#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "platform/SystemStandIn.h"
#include "support/FakeJni.h"

extern "C" {
jboolean JNICALL Java_com_brenk_internal_win32_Theme_activeTheming(JNIEnv*, jclass, jboolean, jintArray) noexcept;
jboolean JNICALL Java_com_brenk_internal_win32_Theme_deactiveTheming(JNIEnv*, jclass, jint, jint) noexcept;
}

namespace brenktest {

namespace standin = platform::standin;
using Calls = std::vector<std::string>;

// A scripted system (everything present, common controls at 5.81 unless a
// test says otherwise) and a JNIEnv double for the handles array.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(standin::Script::fullSystem()); }
    void TearDown() override {
        EXPECT_TRUE(fake.balanced());
        EXPECT_EQ(standin::modulesLoaded(), 0) << "every library loaded is freed again";
    }

    standin::Script& script() { return standin::script(); }

    bool activate(bool unicode, jintArray handles) {
        return Java_com_brenk_internal_win32_Theme_activeTheming(fake.env(), nullptr, unicode ? JNI_TRUE : JNI_FALSE,
                                                                 handles) == JNI_TRUE;
    }
    bool deactivate(jint context, jint cookie) {
        return Java_com_brenk_internal_win32_Theme_deactiveTheming(fake.env(), nullptr, context, cookie) == JNI_TRUE;
    }
    // Activates with a fresh int[2] and returns it.
    std::vector<jint>& activated(bool unicode = true) {
        // The vector is shared by the whole test, so another call overwrites the values behind a
        // reference returned earlier.
        cells = {0, 0};
        EXPECT_TRUE(activate(unicode, fake.ints(cells)));
        return cells;
    }

    static Calls callsSince(std::size_t from) {
        const Calls& all = standin::calls();
        // The clamp turns a start beyond the end into an empty list instead of an invalid range.
        return Calls(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    static bool called(const std::string& line) {
        for (const std::string& c : standin::calls())
            if (c == line) return true;
        return false;
    }
    static std::size_t countOf(const std::string& prefix) {
        std::size_t n = 0;
        // Searching backwards from position 0 can match only at the start of the line; each match
        // adds 1.
        for (const std::string& c : standin::calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    wyrtest::FakeJni fake;
    std::vector<jint> cells;
};

// The calls that find the common controls below version 6.
inline Calls probeCalls() {
    // DllGetVersion expects its structure's size to be filled in first: five 4-byte fields make
    // 20.
    return {"LoadLibraryA UxTheme", "FreeLibrary UxTheme",         "LoadLibraryA Comctl32",
            "GetProcAddress Comctl32 DllGetVersion", "DllGetVersion size=20 zeroed", "FreeLibrary Comctl32"};
}

inline Calls concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::string createLine(const char* function, const std::string& source) {
    // The wide structure's size is used for both functions, so ANSI lines match only while the two
    // structures are equally large.
    return std::string(function) + " size=" + std::to_string(sizeof(platform::ActCtxW)) +
           " flags=8 resource=101 rest=0 source=" + source;
}

}  // namespace brenktest
