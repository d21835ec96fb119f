/*
 * Imitates the Windows module loader and activation-context functions on other systems, with a
 * Script deciding what exists and what fails. A caller gets a module from loadLibrary, asks
 * procAddress for a function and calls it through the pointer; these calls are logged as text for
 * later inspection. All of them share one State under gMutex, whereas script() and calls() hand
 * out references into it without locking. reset() installs a new script and ends the life of
 * earlier context handles.
 */
#ifndef _WIN32

#include "platform/SystemStandIn.h"

#include <strings.h>

#include <deque>
#include <mutex>
#include <string_view>

namespace platform::standin {

namespace {

enum class Which { UxTheme, Comctl32, Kernel32, Library };

struct ModuleRecord {
    Which which;
    const char* name;
};

// Module handles are the addresses of these records.
ModuleRecord gUxTheme{Which::UxTheme, "UxTheme"};
ModuleRecord gComctl32{Which::Comctl32, "Comctl32"};
ModuleRecord gKernel32{Which::Kernel32, "Kernel32"};
// Stands for the program's own library: loadLibrary does not find it, freeLibrary refuses it, and
// it is the one module with a file name.
ModuleRecord gLibrary{Which::Library, "library"};

// references holds one for the creator and one per live activation. A context that drops to 0
// stays in the deque until reset, so its number and address remain valid.
struct Context {
    int number;
    int references;
};

struct Activation {
    Context* context;
    ActCtxCookie cookie;
};

struct State {
    Script script;
    std::vector<std::string> calls;
    std::deque<Context> contexts;  // stable addresses: they are the handles
    // One stack for the whole process, whereas Windows keeps one per thread.
    std::vector<Activation> stack;
    ActCtxCookie nextCookie = 0x1000;
    // A total over the modules, not a count for each.
    int modulesLoaded = 0;
};

// Not recursive: a function holding it must not call another that takes it. Helpers that receive a
// State& rely on the caller's lock.
std::mutex gMutex;

State& state() {
    static State s;
    return s;
}

// Logging must not throw into a caller that is noexcept.
void log(State& s, std::string line) noexcept {
    try {
        s.calls.push_back(std::move(line));
    } catch (...) {
    }
}

// Digits come out lowest first and are inserted at the front: 0x2f yields f, then 2f. The do loop
// makes zero print as 0x0.
std::string hex(std::uintptr_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return "0x" + out;
}

// Windows finds modules by name without regard to case, ".dll" optional.
bool sameModuleName(std::string_view asked, const char* name) {
    if (asked.size() > 4 && strncasecmp(asked.data() + asked.size() - 4, ".dll", 4) == 0)
        asked.remove_suffix(4);
    // The lengths must agree, since strncasecmp alone would accept the prefix "Kernel" for
    // Kernel32. "KERNEL32.DLL" loses its suffix above and matches.
    return asked.size() == std::string_view(name).size() && strncasecmp(asked.data(), name, asked.size()) == 0;
}

// Compares addresses without dereferencing, so an arbitrary pointer can be asked about.
const ModuleRecord* recordOf(Module module) {
    for (const ModuleRecord* r : {&gUxTheme, &gComctl32, &gKernel32, &gLibrary})
        if (module == r) return r;
    return nullptr;
}

std::string nameOf(Module module) {
    if (!module) return "null";
    const ModuleRecord* r = recordOf(module);
    return r ? r->name : "unknown";
}

Context* contextOf(State& s, ActCtxHandle handle) {
    for (Context& c : s.contexts)
        if (&c == handle) return &c;
    return nullptr;
}

std::string contextName(State& s, ActCtxHandle handle) {
    Context* c = contextOf(s, handle);
    if (c) return "#" + std::to_string(c->number);
    return handle == ActCtxInvalid() ? "invalid" : "unknown";
}

// Keeps the low byte of each unit, so only ASCII text is sure to survive in the log; null gives an
// empty string.
template <class Char>
std::string narrow(const Char* text) {
    std::string out;
    if (text)
        for (; *text; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

// The procedures handed out by GetProcAddress.

std::int32_t PLATFORM_STDCALL dllGetVersion(DllVersionInfo* info) {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    // Taken before the fields are filled in, so the log shows whether the caller had cleared them.
    const bool zeroed = info->dwMajorVersion == 0 && info->dwMinorVersion == 0 && info->dwBuildNumber == 0 &&
                        info->dwPlatformID == 0;
    log(s, "DllGetVersion size=" + std::to_string(info->cbSize) + (zeroed ? " zeroed" : " dirty"));
    // A negative HRESULT means failure and leaves the caller's version fields as they were.
    if (s.script.dllGetVersionResult >= 0) {
        info->dwMajorVersion = s.script.comctlMajor;
        info->dwMinorVersion = s.script.comctlMinor;
        info->dwBuildNumber = 0;
        info->dwPlatformID = 2;
    }
    return s.script.dllGetVersionResult;
}

template <class Char>
ActCtxHandle createActCtx(const ActCtxOf<Char>* ctx, const char* function) {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    const bool restZero = ctx->wProcessorArchitecture == 0 && ctx->wLangId == 0 && !ctx->lpAssemblyDirectory &&
                          !ctx->lpApplicationName && !ctx->hModule;
    // A value below 0x10000 is an integer identifier made by resourceId, not an address, and must
    // not be read as text: identifier 2 is logged as 2.
    const auto resource = reinterpret_cast<std::uintptr_t>(ctx->lpResourceName);
    log(s, std::string(function) + " size=" + std::to_string(ctx->cbSize) + " flags=" + std::to_string(ctx->dwFlags) +
               " resource=" + (resource < 0x10000 ? std::to_string(resource) : narrow(ctx->lpResourceName)) +
               " rest=" + (restZero ? "0" : "set") + " source=" + narrow(ctx->lpSource));
    if (s.script.createFails) return ActCtxInvalid();
    // Numbers start at 1 and equal the index plus one, which contextNumber relies on. Growing a
    // deque at its end leaves the existing elements, and so the handles, in place.
    s.contexts.push_back({static_cast<int>(s.contexts.size()) + 1, 1});
    return &s.contexts.back();
}

ActCtxHandle PLATFORM_STDCALL createActCtxW(const ActCtxW* ctx) { return createActCtx(ctx, "CreateActCtxW"); }
ActCtxHandle PLATFORM_STDCALL createActCtxA(const ActCtxA* ctx) { return createActCtx(ctx, "CreateActCtxA"); }

int PLATFORM_STDCALL activateActCtx(ActCtxHandle handle, ActCtxCookie* cookie) {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    log(s, "ActivateActCtx " + contextName(s, handle));
    Context* c = contextOf(s, handle);
    // A context whose references are used up cannot be activated again, although its record still
    // exists.
    if (s.script.activateFails || !c || c->references == 0 || !cookie) return 0;
    ++c->references;  // the activation holds the context
    *cookie = s.nextCookie++;
    s.stack.push_back({c, *cookie});
    return 1;
}

int PLATFORM_STDCALL deactivateActCtx(std::uint32_t flags, ActCtxCookie cookie) {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    log(s, "DeactivateActCtx " + std::to_string(flags) + " " + hex(cookie));
    // Activations are undone in reverse order only.
    if (s.stack.empty() || s.stack.back().cookie != cookie) return 0;
    // Gives back the reference taken by activateActCtx. This has to precede pop_back, which
    // destroys the entry holding the pointer.
    --s.stack.back().context->references;
    s.stack.pop_back();
    return 1;
}

void PLATFORM_STDCALL releaseActCtx(ActCtxHandle handle) {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    log(s, "ReleaseActCtx " + contextName(s, handle));
    // Releasing an active context does not end it: create gives 1, activate 2, release 1, and
    // deactivation brings 0.
    if (Context* c = contextOf(s, handle); c && c->references > 0) --c->references;
}

template <class Char>
std::uint32_t fileName(Module module, Char* buffer, std::uint32_t size, const char* function) noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    log(s, std::string(function) + " " + nameOf(module) + " " + std::to_string(size));
    if (module != &gLibrary) return 0;
    const std::string& name = s.script.libraryFileName;
    if (size == 0) return 0;
    // As Windows does: a name that does not fit is cut, terminated, and the
    // buffer size returned.
    const std::size_t n = name.size() < size ? name.size() : size - 1;
    // Going through unsigned char stops sign extension: byte 0xE9 becomes the unit 0x00E9, not
    // 0xFFE9.
    for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<Char>(static_cast<unsigned char>(name[i]));
    buffer[n] = 0;
    // With size 10, a name of 9 characters fits and returns 9; one of 10 is cut to 9 plus the
    // terminator and returns 10.
    return name.size() < size ? static_cast<std::uint32_t>(name.size()) : size;
}

}  // namespace

// Contexts and stack are cleared under the same lock because the stack points into the contexts.
// Restarting the cookies makes logged values repeat from run to run.
void reset(const Script& script) {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    s.script = script;
    s.calls.clear();
    s.contexts.clear();
    s.stack.clear();
    s.nextCookie = 0x1000;
    s.modulesLoaded = 0;
}

// Returned without the lock, so change it only while no other thread is calling in.
Script& script() { return state().script; }

// The reference follows later calls: new lines appear in the same vector, and reset empties it.
const std::vector<std::string>& calls() { return state().calls; }

Module libraryModule() noexcept { return &gLibrary; }

// n counts from 1 in order of creation; out of range gives null.
ActCtxHandle contextNumber(int n) noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    if (n < 1 || n > static_cast<int>(s.contexts.size())) return nullptr;
    return &s.contexts[n - 1];
}

// 0 means either an unknown number or a context with no references left.
int contextReferences(int n) noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    if (n < 1 || n > static_cast<int>(s.contexts.size())) return 0;
    return s.contexts[n - 1].references;
}

ActCtxHandle currentContext() noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    return s.stack.empty() ? nullptr : s.stack.back().context;
}

int modulesLoaded() noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    return state().modulesLoaded;
}

// A module switched off in the script is logged and then reported as missing. A null name is
// treated as empty and matches nothing.
Module loadLibrary(const char* name) noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    const std::string_view asked = name ? name : "";
    log(s, "LoadLibraryA " + std::string(asked));
    ModuleRecord* found = nullptr;
    if (sameModuleName(asked, gUxTheme.name) && s.script.uxTheme) found = &gUxTheme;
    if (sameModuleName(asked, gComctl32.name) && s.script.comctl32) found = &gComctl32;
    if (sameModuleName(asked, gKernel32.name) && s.script.kernel32) found = &gKernel32;
    // Repeated loads return the same handle but count each time, so each needs its own
    // freeLibrary.
    if (found) ++s.modulesLoaded;
    return found;
}

// Procedure names must match exactly, case included, unlike module names. A procedure disabled in
// the script gives null, as does an unknown one.
Procedure procAddress(Module module, const char* name) noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    const std::string_view asked = name ? name : "";
    log(s, "GetProcAddress " + nameOf(module) + " " + std::string(asked));
    const Script& sc = s.script;
    if (module == &gComctl32) {
        if (asked == "DllGetVersion" && sc.dllGetVersion) return reinterpret_cast<Procedure>(&dllGetVersion);
    } else if (module == &gKernel32) {
        if (asked == "CreateActCtxW" && sc.createActCtxW) return reinterpret_cast<Procedure>(&createActCtxW);
        if (asked == "CreateActCtxA" && sc.createActCtxA) return reinterpret_cast<Procedure>(&createActCtxA);
        if (asked == "ActivateActCtx" && sc.activateActCtx) return reinterpret_cast<Procedure>(&activateActCtx);
        if (asked == "DeactivateActCtx" && sc.deactivateActCtx)
            return reinterpret_cast<Procedure>(&deactivateActCtx);
        if (asked == "ReleaseActCtx" && sc.releaseActCtx) return reinterpret_cast<Procedure>(&releaseActCtx);
    }
    return nullptr;
}

bool freeLibrary(Module module) noexcept {
    std::lock_guard<std::mutex> lock(gMutex);
    State& s = state();
    log(s, "FreeLibrary " + nameOf(module));
    const ModuleRecord* r = recordOf(module);
    // Fails for null, unknown pointers and the library itself, and once the shared count has
    // reached zero.
    if (!r || r == &gLibrary || s.modulesLoaded == 0) return false;
    --s.modulesLoaded;
    return true;
}

std::uint32_t moduleFileName(Module module, WideChar* buffer, std::uint32_t size) noexcept {
    return fileName(module, buffer, size, "GetModuleFileNameW");
}

std::uint32_t moduleFileName(Module module, char* buffer, std::uint32_t size) noexcept {
    return fileName(module, buffer, size, "GetModuleFileNameA");
}

}  // namespace platform::standin

#endif
