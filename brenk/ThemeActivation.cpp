#include "brenk/ThemeActivation.h"

#include <cstdlib>
#include <memory>

#include "brenk/ContextCells.h"
#include "brenk/ModuleHandle.h"
#include "platform/ActivationContext.h"
#include "platform/ModuleLoader.h"
#include "jnisupport/PinnedArrays.h"

namespace brenk {

namespace {

constexpr std::uint16_t MANIFEST_RESOURCE_ID = 101;
// The file name buffer grows by this many characters at a time, up to past
// the longest path Windows knows (32767), so a loader that keeps reporting a
// cut name cannot make this loop for ever.
constexpr std::uint32_t NAME_STEP = platform::MAX_PATH_CHARS;
constexpr std::uint32_t NAME_LIMIT = 32768 + NAME_STEP;

// A library loaded for the length of one call.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* name) noexcept : module_(platform::LoadLibraryA(name)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary() { free(); }

    explicit operator bool() const noexcept { return module_ != nullptr; }

    template <class Proc>
    Proc find(const char* name) const noexcept {
        return reinterpret_cast<Proc>(platform::GetProcAddress(module_, name));
    }

    void free() noexcept {
        if (module_) platform::FreeLibrary(module_);
        module_ = nullptr;
    }

private:
    platform::Module module_;
};

struct CellsOwner {
    void operator()(ContextCells* cells) const noexcept { freeCells(cells); }
};
using OwnedCells = std::unique_ptr<ContextCells, CellsOwner>;

struct MallocOwner {
    void operator()(void* p) const noexcept { std::free(p); }
};

// The common controls already bind version 6 in this process.
bool commonControlsAtVersion6() noexcept {
    LoadedLibrary comctl("Comctl32");
    if (!comctl) return false;
    auto getVersion = comctl.find<platform::DllGetVersionProc>("DllGetVersion");
    if (!getVersion) return false;
    platform::DllVersionInfo info{};
    info.cbSize = sizeof info;
    return getVersion(&info) >= 0 && info.dwMajorVersion >= 6;
}

// Reads the library's file name, growing the buffer while the name is cut,
// and creates a context from the manifest resource in that file. Returns
// ActCtxInvalid() when the name cannot be read or the context not created.
template <class Char, class Create>
platform::ActCtxHandle createFromOwnManifest(Create create,
                                             std::uint32_t (*fileName)(platform::Module, Char*, std::uint32_t)) noexcept {
    Char first[NAME_STEP];
    std::unique_ptr<Char, MallocOwner> grown;
    Char* name = first;
    std::uint32_t size = NAME_STEP;
    std::uint32_t length = fileName(moduleHandle(), name, size);
    while (length >= size) {
        grown.reset();
        if (size >= NAME_LIMIT) return platform::ActCtxInvalid();
        size += NAME_STEP;
        grown.reset(static_cast<Char*>(std::malloc(std::size_t(size) * sizeof(Char))));
        if (!grown) return platform::ActCtxInvalid();
        name = grown.get();
        length = fileName(moduleHandle(), name, size);
    }
    if (length == 0) return platform::ActCtxInvalid();
    platform::ActCtxOf<Char> request{};
    request.cbSize = sizeof request;
    request.dwFlags = platform::ACTCTX_FROM_RESOURCE;
    request.lpSource = name;
    request.lpResourceName = platform::resourceId<Char>(MANIFEST_RESOURCE_ID);
    return create(&request);
}

// Hands the cells to Java through handles; false when it cannot take them
// (null, shorter than two, not pinnable, or no handles left).
bool handOver(JNIEnv* env, jintArray handles, ContextCells* cells) noexcept {
    if (!handles) return false;
    wyr::PinnedArrays pins(env);
    const int out = pins.add(handles, wyr::Access::Write);
    if (pins.length(out) < 2) return false;
    CellHandles issued;
    if (!issueHandles(cells, issued)) return false;
    if (!pins.pin()) {
        withdrawHandles(issued);
        return false;
    }
    jint* elements = pins.data<jint>(out);
    elements[0] = issued.context;
    elements[1] = issued.cookie;
    return true;  // released with copy-back as pins goes out of scope
}

}  // namespace

bool activateTheming(JNIEnv* env, bool unicode, jintArray handles) noexcept {
    {
        LoadedLibrary uxTheme("UxTheme");
        if (!uxTheme) return false;
    }
    if (commonControlsAtVersion6()) return true;

    LoadedLibrary kernel("Kernel32");
    if (!kernel) return false;
    OwnedCells cells(allocateCells());
    if (!cells) return false;

    auto activate = kernel.find<platform::ActivateActCtxProc>("ActivateActCtx");
    if (!activate) return false;
    if (unicode) {
        if (auto create = kernel.find<platform::CreateActCtxWProc>("CreateActCtxW"))
            cells->context = createFromOwnManifest<platform::WideChar>(create, &platform::GetModuleFileNameW);
    } else {
        if (auto create = kernel.find<platform::CreateActCtxAProc>("CreateActCtxA"))
            cells->context = createFromOwnManifest<char>(create, &platform::GetModuleFileNameA);
    }
    if (cells->context == platform::ActCtxInvalid()) return false;

    if (activate(cells->context, &cells->cookie)) {
        // Java that cannot take the cells cannot deactivate either; the
        // context stays active for the thread and the cells are not needed.
        if (handOver(env, handles, cells.get())) cells.release();
        return true;
    }
    if (auto release = kernel.find<platform::ReleaseActCtxProc>("ReleaseActCtx")) release(cells->context);
    return false;
}

bool deactivateTheming(jint contextCell, jint cookieCell) noexcept {
    if (contextCell == 0) return true;
    if (!cellsFrom(contextCell, cookieCell)) return true;
    LoadedLibrary kernel("Kernel32");
    if (!kernel) return false;
    OwnedCells cells(retireHandles(contextCell, cookieCell));
    if (!cells) return true;
    if (auto deactivate = kernel.find<platform::DeactivateActCtxProc>("DeactivateActCtx"))
        deactivate(0, cells->cookie);
    if (auto release = kernel.find<platform::ReleaseActCtxProc>("ReleaseActCtx")) release(cells->context);
    kernel.free();
    return true;
}

}  // namespace brenk
