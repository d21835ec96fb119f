// Loads the real brenk.dll (32- or 64-bit) and checks theme activation against the
// system's own activation contexts:
//   theme_under_wine.exe BRENK_DLL [COPY_OF_BRENK_DLL_ON_A_LONG_PATH]
// The activation-context functions that brenk looks up are watched by
// replacing GetProcAddress in brenk's import table: the test sees which
// context was created, the cookie of the activation and what was released,
// while every call still reaches the system.
#include <windows.h>
#include <jni.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The names a JVM looks up: decorated with the stdcall argument size on
// 32-bit Windows, plain on 64-bit.
#ifdef _WIN64
#define THEME_ENTRY(name, bytes) "Java_com_brenk_internal_win32_Theme_" name
#else
#define THEME_ENTRY(name, bytes) "_Java_com_brenk_internal_win32_Theme_" name "@" bytes
#endif

namespace {

int gPassed = 0;
int gFailed = 0;

// A failed check is counted and the run goes on, so one run reports every failure it reaches.
void check(bool ok, const char* what, const std::string& detail = std::string()) {
    (ok ? gPassed : gFailed)++;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
    // Flushed at once so that the lines so far survive if a later call into the library crashes.
    std::fflush(stdout);
}

// Characters outside ASCII become question marks and null gives an empty string. The library's
// file name and the wide context source both pass through here, so they stay comparable.
std::string narrow(const wchar_t* text) {
    std::string out;
    if (text)
        for (; *text; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
    return out;
}

// A JNIEnv of the three array functions brenk uses, over int arrays the test
// owns.
class FakeEnv {
public:
    // The address of an Array serves as the jintArray itself, so it must outlive the calls it is
    // passed to.
    struct Array {
        jint* data;
        jsize length;
    };

    FakeEnv() {
        // Functions not set below stay null: a call to any other JNI function crashes instead of
        // going unnoticed.
        std::memset(&table_, 0, sizeof table_);
        table_.GetArrayLength = &getArrayLength;
        table_.GetPrimitiveArrayCritical = &getCritical;
        table_.ReleasePrimitiveArrayCritical = &releaseCritical;
        env_.functions = &table_;
    }
    JNIEnv* env() { return &env_; }
    jintArray ints(Array& a) { return reinterpret_cast<jintArray>(&a); }
    // Holds for one pin only; getCritical clears the flag as it fails.
    void failNextPin() { failPin_ = true; }

    int pinned() const { return pinned_; }
    int releases() const { return releases_; }
    int lastMode() const { return lastMode_; }
    int violations() const { return violations_; }  // JNI calls made while an array was pinned
    int lengths() const { return lengths_; }

private:
    static FakeEnv& self(JNIEnv* env) { return *reinterpret_cast<FakeEnv*>(env); }
    static jsize JNICALL getArrayLength(JNIEnv* env, jarray a) {
        FakeEnv& f = self(env);
        if (f.pinned_) ++f.violations_;
        ++f.lengths_;
        return reinterpret_cast<Array*>(a)->length;
    }
    static void* JNICALL getCritical(JNIEnv* env, jarray a, jboolean* isCopy) {
        FakeEnv& f = self(env);
        if (isCopy) *isCopy = JNI_FALSE;
        // A failed pin returns before the count goes up, because the caller has nothing to
        // release.
        if (f.failPin_) {
            f.failPin_ = false;
            return nullptr;
        }
        ++f.pinned_;
        return reinterpret_cast<Array*>(a)->data;
    }
    static void JNICALL releaseCritical(JNIEnv* env, jarray, void*, jint mode) {
        FakeEnv& f = self(env);
        --f.pinned_;
        ++f.releases_;
        f.lastMode_ = mode;
    }

    JNIEnv env_;  // first member: the env pointer is the object's address
    JNINativeInterface_ table_;
    bool failPin_ = false;
    int pinned_ = 0;
    int releases_ = 0;
    // No release yet; -1 is none of the JNI release modes 0, JNI_COMMIT and JNI_ABORT.
    int lastMode_ = -1;
    int violations_ = 0;
    int lengths_ = 0;
};

// What brenk did through the activation-context functions.
struct Watch {
    int creates = 0;
    bool wide = false;
    DWORD flags = 0;
    // A resource named by number travels as a small integer in the name pointer, so it is kept as
    // a number and never read as text.
    ULONG_PTR resource = 0;
    std::string source;
    HANDLE created = nullptr;
    int activations = 0;
    ULONG_PTR cookie = 0;
    int deactivations = 0;
    ULONG_PTR deactivatedCookie = 0;
    int releases = 0;
    HANDLE released = nullptr;
};
// Shared by all the watchers, which have the system's signatures and so no room for a context
// argument. Each scenario assigns a fresh Watch first, so its counts start at zero.
Watch gWatch;

// The system's own functions. watchedGetProcAddress fills each slot before it hands out the
// matching watcher, so no watcher handed out there can run with an empty slot.
decltype(&CreateActCtxW) gCreateW;
decltype(&CreateActCtxA) gCreateA;
decltype(&ActivateActCtx) gActivate;
decltype(&DeactivateActCtx) gDeactivate;
decltype(&ReleaseActCtx) gRelease;

HANDLE WINAPI watchCreateW(PCACTCTXW ctx) {
    // The request is noted before the call, so it can be checked even when creation fails; created
    // then holds INVALID_HANDLE_VALUE.
    ++gWatch.creates;
    gWatch.wide = true;
    gWatch.flags = ctx->dwFlags;
    gWatch.resource = reinterpret_cast<ULONG_PTR>(ctx->lpResourceName);
    gWatch.source = narrow(ctx->lpSource);
    return gWatch.created = gCreateW(ctx);
}
HANDLE WINAPI watchCreateA(PCACTCTXA ctx) {
    ++gWatch.creates;
    gWatch.wide = false;
    gWatch.flags = ctx->dwFlags;
    gWatch.resource = reinterpret_cast<ULONG_PTR>(ctx->lpResourceName);
    gWatch.source = ctx->lpSource ? ctx->lpSource : "";
    return gWatch.created = gCreateA(ctx);
}
BOOL WINAPI watchActivate(HANDLE context, ULONG_PTR* cookie) {
    ++gWatch.activations;
    const BOOL ok = gActivate(context, cookie);
    // The cookie is read only after a successful activation, which is when the system has set it.
    if (ok) gWatch.cookie = *cookie;
    return ok;
}
BOOL WINAPI watchDeactivate(DWORD flags, ULONG_PTR cookie) {
    ++gWatch.deactivations;
    gWatch.deactivatedCookie = cookie;
    return gDeactivate(flags, cookie);
}
void WINAPI watchRelease(HANDLE context) {
    ++gWatch.releases;
    gWatch.released = context;
    gRelease(context);
}

FARPROC WINAPI watchedGetProcAddress(HMODULE module, LPCSTR name) {
    FARPROC real = GetProcAddress(module, name);
    // A value below 0x10000 is an ordinal and not a pointer to text, so it must not become a
    // string. A function the system lacks stays null, and brenk sees it as missing.
    if (!real || reinterpret_cast<ULONG_PTR>(name) < 0x10000) return real;
    const std::string n = name;
    // Going through void (*)() is the form GCC accepts without a warning about casts between
    // unlike function types.
    auto as = [](auto f) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f)); };
    auto from = [&](auto& slot) { slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
                                      reinterpret_cast<void (*)()>(real)); };
    // The comma first saves the real address in its slot and then yields the watcher, which brenk
    // receives in its place.
    if (n == "CreateActCtxW") return from(gCreateW), as(&watchCreateW);
    if (n == "CreateActCtxA") return from(gCreateA), as(&watchCreateA);
    if (n == "ActivateActCtx") return from(gActivate), as(&watchActivate);
    if (n == "DeactivateActCtx") return from(gDeactivate), as(&watchDeactivate);
    if (n == "ReleaseActCtx") return from(gRelease), as(&watchRelease);
    return real;
}

// Points module's import of kernel32's GetProcAddress at the watcher.
bool watchImports(HMODULE module) {
    // A module handle is the address where its image is mapped, and the offsets in the headers
    // count from there. Only lookups made after the patch are seen, so the test relies on brenk
    // looking the functions up when it is called and not while it loads.
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    // The import descriptors have no count; one with a zero Name ends the list.
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<char*>(base + imp->Name), "kernel32.dll") != 0) continue;
        // Two parallel tables: the first still holds the imported names, while the loader has
        // overwritten the second with addresses. The name found at one index therefore tells which
        // slot to patch at the same index.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), "GetProcAddress") != 0) continue;
            DWORD old;
            // The slot may lie in read-only memory once the module is loaded, so it is made
            // writable for the one store and then given its former protection back.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&watchedGetProcAddress);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

HANDLE currentContext() {
    HANDLE h = nullptr;
    // A failed query gives INVALID_HANDLE_VALUE, to keep it apart from null, which means that no
    // context is active.
    if (!GetCurrentActCtx(&h)) return INVALID_HANDLE_VALUE;
    if (h) ReleaseActCtx(h);  // GetCurrentActCtx added a reference; only the value is compared
    return h;
}

// The encoded identities of the assemblies in a context.
std::vector<std::string> assembliesOf(HANDLE context) {
    std::vector<std::string> out;
    SIZE_T needed = 0;
    // Asked twice, as is usual for this function: without a buffer it only reports the size
    // needed, and the second call fills a buffer of that size.
    QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, nullptr, 0, &needed);
    if (!needed) return out;
    std::vector<BYTE> buffer(needed);
    if (!QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, buffer.data(), buffer.size(),
                      &needed))
        return out;
    const DWORD count = reinterpret_cast<ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(buffer.data())->ulAssemblyCount;
    // Assembly indexes start at 1, so the loop runs up to and including count.
    for (DWORD i = 1; i <= count; ++i) {
        DWORD index = i;
        // Cleared so that a failed size query cannot leave the size of the assembly before.
        needed = 0;
        QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
        if (!needed) continue;
        std::vector<BYTE> info(needed);
        if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, info.data(),
                          info.size(), &needed))
            continue;
        const auto* a = reinterpret_cast<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(info.data());
        // The identity text lies inside info, so it is copied out before that buffer goes.
        out.push_back(narrow(a->lpAssemblyEncodedAssemblyIdentity));
    }
    return out;
}

bool listsCommonControls6(const std::vector<std::string>& assemblies) {
    // Both parts must occur in the same identity. The version is matched by its start, so any 6.0
    // build counts.
    for (const std::string& a : assemblies)
        if (a.find("Microsoft.Windows.Common-Controls") != std::string::npos &&
            a.find("version=\"6.0") != std::string::npos)
            return true;
    return false;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : " | ") + s;
    return out;
}

// Major version reported by the common controls that load now, 0 if none.
DWORD commonControlsMajor(DWORD* minor = nullptr) {
    // Loaded afresh by bare name at each call, because the activation context current at that
    // moment decides which version the name binds to. The matching FreeLibrary gives the reference
    // back.
    HMODULE comctl = LoadLibraryA("comctl32.dll");
    if (!comctl) return 0;
    DLLVERSIONINFO info{};
    // DllGetVersion tells the structure's layout from its size, so this must be set before the
    // call.
    info.cbSize = sizeof info;
    auto get = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void (*)()>(GetProcAddress(comctl, "DllGetVersion")));
    DWORD major = 0;
    if (get && get(&info) >= 0) {
        major = info.dwMajorVersion;
        if (minor) *minor = info.dwMinorVersion;
    }
    FreeLibrary(comctl);
    return major;
}

using Activate = jboolean(JNICALL*)(JNIEnv*, jclass, jboolean, jintArray);
using Deactivate = jboolean(JNICALL*)(JNIEnv*, jclass, jint, jint);

struct Brenk {
    HMODULE module = nullptr;
    Activate activate = nullptr;
    Deactivate deactivate = nullptr;
    std::string fileName;
};

bool load(const char* path, Brenk& b) {
    std::wstring wide(path, path + std::strlen(path));
    b.module = LoadLibraryW(wide.c_str());
    if (!b.module) return false;
    b.activate = reinterpret_cast<Activate>(reinterpret_cast<void (*)()>(
        GetProcAddress(b.module, THEME_ENTRY("activeTheming", "16"))));
    b.deactivate = reinterpret_cast<Deactivate>(reinterpret_cast<void (*)()>(
        GetProcAddress(b.module, THEME_ENTRY("deactiveTheming", "16"))));
    std::vector<wchar_t> name(40000);
    const DWORD n = GetModuleFileNameW(b.module, name.data(), static_cast<DWORD>(name.size()));
    b.fileName = narrow(std::wstring(name.data(), n).c_str());
    return b.activate && b.deactivate && watchImports(b.module);
}

// One activation and deactivation with every observable checked.
void activationCycle(const Brenk& b, bool unicode, const char* label) {
    std::printf("# %s\n", label);
    FakeEnv fake;
    jint cells[2] = {0, 0};
    FakeEnv::Array handles{cells, 2};
    gWatch = Watch{};
    const HANDLE before = currentContext();

    const bool active = b.activate(fake.env(), nullptr, unicode ? JNI_TRUE : JNI_FALSE, fake.ints(handles)) == JNI_TRUE;
    check(active, "activeTheming returns true");
    check(cells[0] != 0 && cells[1] != 0 && cells[0] != cells[1], "handles receives two cells",
          std::to_string(cells[0]) + ", " + std::to_string(cells[1]));
    check(fake.pinned() == 0 && fake.releases() == 1 && fake.lastMode() == 0 && fake.violations() == 0,
          "handles pinned once and released with copy-back",
          "pinned " + std::to_string(fake.pinned()) + ", releases " + std::to_string(fake.releases()) +
              ", mode " + std::to_string(fake.lastMode()) + ", lengths " + std::to_string(fake.lengths()));
    check(gWatch.creates == 1 && gWatch.wide == unicode, unicode ? "CreateActCtxW used" : "CreateActCtxA used");
    check(gWatch.flags == ACTCTX_FLAG_RESOURCE_NAME_VALID && gWatch.resource == 101,
          "context requested from resource 101 of the library",
          "flags " + std::to_string(gWatch.flags) + ", resource " + std::to_string(gWatch.resource));
    check(gWatch.source == b.fileName, "context source is the library's own file",
          gWatch.source + " (" + std::to_string(gWatch.source.size()) + " characters)");
    check(gWatch.created && gWatch.created != INVALID_HANDLE_VALUE && gWatch.activations == 1,
          "a context was created and activated");

    const HANDLE now = currentContext();
    check(now == gWatch.created && now != before, "the created context is the thread's current one");
    const std::vector<std::string> assemblies = assembliesOf(now);
    check(listsCommonControls6(assemblies), "the active context lists Microsoft.Windows.Common-Controls 6.0",
          join(assemblies));
    DWORD minor = 0;
    const DWORD major = commonControlsMajor(&minor);
    std::printf("# while active the common controls report %lu.%lu\n", major, minor);
    // The context names assemblies of the process's own architecture: one
    // naming x86 common controls leaves a 64-bit process with none at all.
    check(major > 0, "the common controls load while the context is active");

    const bool deactivated = b.deactivate(fake.env(), nullptr, cells[0], cells[1]) == JNI_TRUE;
    check(deactivated, "deactiveTheming returns true");
    check(gWatch.deactivations == 1 && gWatch.deactivatedCookie == gWatch.cookie,
          "deactivated with the cookie of the activation");
    check(gWatch.releases == 1 && gWatch.released == gWatch.created, "the created context is released");
    check(currentContext() == before, "the previous context is current again");

    gWatch = Watch{};
    check(b.deactivate(fake.env(), nullptr, cells[0], cells[1]) == JNI_TRUE && gWatch.deactivations == 0 &&
              gWatch.releases == 0,
          "cells given back twice: true, nothing done");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BRENK_DLL [LONG_PATH_COPY]\n", argv[0]);
        return 2;
    }
    Brenk b;
    check(load(argv[1], b), "brenk.dll loads and both entry points are found by the names a JVM looks up", b.fileName);
    if (!b.activate) {
        std::printf("%d passed, %d failed\n", gPassed, gFailed);
        return 1;
    }

    DWORD minor = 0;
    const DWORD major = commonControlsMajor(&minor);
    std::printf("# without an activation the common controls report %lu.%lu\n", major, minor);

    FakeEnv fake;
    check(b.deactivate(fake.env(), nullptr, 0, 0) == JNI_TRUE, "deactiveTheming(0, 0) returns true");
    check(b.deactivate(fake.env(), nullptr, 12345, 67890) == JNI_TRUE, "cells never issued are ignored");

    if (major >= 6) {
        // The system binds version 6 already: nothing is created.
        jint cells[2] = {7, 7};
        FakeEnv::Array handles{cells, 2};
        gWatch = Watch{};
        check(b.activate(fake.env(), nullptr, JNI_TRUE, fake.ints(handles)) == JNI_TRUE && cells[0] == 7 &&
                  cells[1] == 7 && gWatch.creates == 0,
              "common controls at version 6: true, handles untouched");
    } else {
        activationCycle(b, true, "wide");
        activationCycle(b, false, "ansi");

        // Java that cannot take the cells: still true, and the context stays
        // active; undone here by hand to leave the thread as it was.
        const HANDLE before = currentContext();
        gWatch = Watch{};
        jint cells[2] = {7, 7};
        FakeEnv::Array handles{cells, 2};
        fake.failNextPin();
        const bool active = b.activate(fake.env(), nullptr, JNI_TRUE, fake.ints(handles)) == JNI_TRUE;
        check(active && cells[0] == 7 && currentContext() == gWatch.created && fake.pinned() == 0,
              "unpinnable handles: true, context active, handles untouched");
        if (gWatch.activations == 1) {
            DeactivateActCtx(0, gWatch.cookie);
            ReleaseActCtx(gWatch.created);
        }
        check(currentContext() == before, "thread restored after the unpinnable case");

        if (argc >= 3) {
            Brenk deep;
            const bool loaded = load(argv[2], deep);
            check(loaded && deep.fileName.size() > 260, "a copy on a path over 260 characters loads",
                  std::to_string(deep.fileName.size()) + " characters");
            if (loaded) activationCycle(deep, true, "long path, wide");
            if (loaded) activationCycle(deep, false, "long path, ansi");
        }
    }

    std::printf("theme-under-wine: %d passed, %d failed\n", gPassed, gFailed);
    return gFailed ? 1 : 0;
}
