#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#ifdef __MINGW32__
#include <thread>
#endif

namespace wyr {

#ifdef __MINGW32__
// mingw-w64's std::mutex has no constexpr constructor, and process-wide
// registries must be constant-initialised: a spin lock over the short
// critical sections of issue and retire serves instead.
class RegistryMutex {
public:
    constexpr RegistryMutex() noexcept = default;
    void lock() noexcept {
        while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() noexcept { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_;
};
#else
using RegistryMutex = std::mutex;
#endif

// Issues the int handles that Java holds for native objects: a 64-bit address
// does not fit a Java int. A handle encodes a slot index (bits 0-19, never 0)
// and the slot's generation (bits 20-30), so a deleted or never-issued handle
// is recognised, and so is a handle of another kind.
//
// Thread-safe: issuing and retiring take a mutex, lookups are lock-free and
// allocate nothing. Slots are reused oldest-first, which keeps a stale handle
// from matching a new object until its slot has been reused 2048 times.
class HandleRegistry {
public:
    using Kind = std::uint8_t;  // 1..8
    static constexpr unsigned kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t kGenerationMask = 0x7FF;
    static constexpr unsigned kChunkBits = 10;
    static constexpr unsigned kChunkSize = 1u << kChunkBits;
    static constexpr unsigned kChunks = (kIndexMask + 1) / kChunkSize;

    constexpr HandleRegistry() = default;
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;
    ~HandleRegistry() {
        for (auto& c : chunks_) delete[] c.load(std::memory_order_relaxed);
    }

    static constexpr unsigned bit(Kind k) noexcept { return 1u << k; }

    // A new handle for object, or 0 when no slot can be had.
    std::int32_t issue(Kind kind, void* object) noexcept {
        if (!object) return 0;
        std::lock_guard<RegistryMutex> lock(mutex_);
        std::uint32_t index;
        if (freeHead_ != 0) {
            index = freeHead_;
            Slot& s = slot(index);
            freeHead_ = s.nextFree;
            if (freeHead_ == 0) freeTail_ = 0;
        } else {
            if (nextFresh_ > kIndexMask) return 0;
            index = nextFresh_;
            auto& chunk = chunks_[index >> kChunkBits];
            if (!chunk.load(std::memory_order_relaxed)) {
                Slot* fresh = new (std::nothrow) Slot[kChunkSize];
                if (!fresh) return 0;
                chunk.store(fresh, std::memory_order_release);
            }
            ++nextFresh_;
        }
        Slot& s = slot(index);
        const std::uint32_t gen = generationOf(s.word.load(std::memory_order_relaxed));
        s.object.store(object, std::memory_order_relaxed);
        s.word.store(pack(gen, kind, true), std::memory_order_release);
        return static_cast<std::int32_t>((gen << kIndexBits) | index);
    }

    // The object behind handle if it is live and of one of the kinds in mask.
    void* lookup(std::int32_t handle, unsigned kindMask) const noexcept {
        Kind ignored;
        return lookup(handle, kindMask, ignored);
    }

    // Like lookup, and also tells the kind.
    void* lookup(std::int32_t handle, unsigned kindMask, Kind& kind) const noexcept {
        const Slot* s = find(handle);
        if (!s) return nullptr;
        const std::uint64_t w = s->word.load(std::memory_order_acquire);
        if (!matches(w, handle, kindMask)) return nullptr;
        void* object = s->object.load(std::memory_order_acquire);
        if (s->word.load(std::memory_order_acquire) != w) return nullptr;
        kind = kindOf(w);
        return object;
    }

    // Removes handle and returns its object (and kind), or null when it does
    // not name a live object of those kinds. Each handle retires once.
    void* retire(std::int32_t handle, unsigned kindMask, Kind* kindOut = nullptr) noexcept {
        std::lock_guard<RegistryMutex> lock(mutex_);
        Slot* s = const_cast<Slot*>(find(handle));
        if (!s) return nullptr;
        const std::uint64_t w = s->word.load(std::memory_order_relaxed);
        if (!matches(w, handle, kindMask)) return nullptr;
        void* object = s->object.load(std::memory_order_relaxed);
        if (kindOut) *kindOut = kindOf(w);
        s->word.store(pack((generationOf(w) + 1) & kGenerationMask, 0, false), std::memory_order_release);
        s->object.store(nullptr, std::memory_order_release);
        const std::uint32_t index = static_cast<std::uint32_t>(handle) & kIndexMask;
        s->nextFree = 0;
        if (freeTail_ != 0)
            slot(freeTail_).nextFree = index;
        else
            freeHead_ = index;
        freeTail_ = index;
        return object;
    }

private:
    struct Slot {
        std::atomic<std::uint64_t> word{0};  // generation << 16 | live << 8 | kind
        std::atomic<void*> object{nullptr};
        std::uint32_t nextFree = 0;  // guarded by mutex_
    };

    static constexpr std::uint64_t pack(std::uint32_t gen, Kind kind, bool live) noexcept {
        return (std::uint64_t(gen) << 16) | (std::uint64_t(live) << 8) | kind;
    }
    static constexpr std::uint32_t generationOf(std::uint64_t w) noexcept {
        return static_cast<std::uint32_t>(w >> 16) & kGenerationMask;
    }
    static constexpr Kind kindOf(std::uint64_t w) noexcept { return static_cast<Kind>(w & 0xFF); }
    static constexpr bool matches(std::uint64_t w, std::int32_t handle, unsigned kindMask) noexcept {
        const auto h = static_cast<std::uint32_t>(handle);
        return (w & 0x100) != 0 && generationOf(w) == ((h >> kIndexBits) & kGenerationMask) &&
               (kindMask & bit(kindOf(w))) != 0;
    }

    const Slot* find(std::int32_t handle) const noexcept {
        if (handle <= 0) return nullptr;
        const std::uint32_t index = static_cast<std::uint32_t>(handle) & kIndexMask;
        if (index == 0) return nullptr;
        const Slot* chunk = chunks_[index >> kChunkBits].load(std::memory_order_acquire);
        return chunk ? &chunk[index & (kChunkSize - 1)] : nullptr;
    }
    Slot& slot(std::uint32_t index) noexcept {
        return chunks_[index >> kChunkBits].load(std::memory_order_relaxed)[index & (kChunkSize - 1)];
    }

    std::atomic<Slot*> chunks_[kChunks] = {};
    RegistryMutex mutex_;
    std::uint32_t nextFresh_ = 1;
    std::uint32_t freeHead_ = 0;
    std::uint32_t freeTail_ = 0;
};

// A process-wide registry that is never destroyed: a late call during process
// exit must still find valid (if empty) slots.
class GlobalHandleRegistry {
public:
    constexpr GlobalHandleRegistry() : registry_() {}
    ~GlobalHandleRegistry() {}
    constexpr HandleRegistry& get() noexcept { return registry_; }

private:
    union {
        HandleRegistry registry_;
    };
};

}  // namespace wyr
