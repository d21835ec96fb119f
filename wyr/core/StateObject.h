#pragma once

#include <atomic>
#include <new>

namespace wyr {

// Shared by an object and all weak references to it; outlives the object
// until the last weak reference lets go. A weak reference's upgrade works on
// the token alone: the object may be in its destructor on another thread (a
// toolkit's disposal thread deleting an image a context is drawing into), so
// nothing of it may be read, not even through a member call, before a count
// is held. The lock orders the upgrade against the object's last release.
struct LifeToken {
    std::atomic<int> refCount{0};
    std::atomic<bool> alive{true};
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    // The object's own count, reached only under the lock while alive.
    std::atomic<int>* strongCount = nullptr;

    void addRef() noexcept { refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete this;
    }
    void acquireLock() noexcept {
        while (lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    void releaseLock() noexcept { lock.clear(std::memory_order_release); }

    // One more count on the object, unless it is gone or going (its count
    // already reached 0: that release is destroying it and a count taken now
    // would not stop it). While the lock is held and alive reads true, the
    // last release has not yet passed its own locked section, so the object
    // and its count still exist.
    bool hold() noexcept {
        acquireLock();
        bool ok = alive.load(std::memory_order_acquire) && strongCount;
        if (ok) {
            int n = strongCount->load(std::memory_order_acquire);
            do {
                ok = n > 0;
            } while (ok && !strongCount->compare_exchange_weak(n, n + 1, std::memory_order_acq_rel));
        }
        releaseLock();
        return ok;
    }

    // Called once by the object's last release before it destroys itself:
    // after this no upgrade can reach it.
    void markGone() noexcept {
        acquireLock();
        alive.store(false, std::memory_order_release);
        strongCount = nullptr;
        releaseLock();
    }
};

// Reference-counted base of buffers, images and the state objects. Java
// serialises the calls that touch one image, but an image and its buffer can
// still be let go on one thread while a draw on another holds them, so counts
// are atomic.
class StateObject {
public:
    StateObject() = default;
    StateObject(const StateObject&) = delete;
    StateObject& operator=(const StateObject&) = delete;
    virtual ~StateObject() {
        // An object destroyed other than by its last release (one that was
        // never counted) goes through the same locked step.
        if (LifeToken* t = lifeToken_.load(std::memory_order_acquire)) {
            if (t->alive.load(std::memory_order_acquire)) t->markGone();
            t->release();
        }
    }

    void addRef() noexcept { refCount_.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (refCount_.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
        // The last reference. An upgrade never raises a count from 0, so
        // nothing can take the object back; once the token says gone, no
        // upgrade will look at it any more.
        if (LifeToken* t = lifeToken_.load(std::memory_order_acquire)) t->markGone();
        delete this;
    }
    int refCount() const noexcept { return refCount_.load(std::memory_order_relaxed); }
    bool hasLifeToken() const noexcept { return lifeToken_.load(std::memory_order_acquire) != nullptr; }

    // Created on first use; null only if it could not be allocated. Called
    // by the thread that owns the object's calls (creating a context).
    LifeToken* lifeToken() noexcept {
        LifeToken* t = lifeToken_.load(std::memory_order_acquire);
        if (!t) {
            t = new (std::nothrow) LifeToken;
            if (t) {
                t->strongCount = &refCount_;
                t->addRef();
            }
            lifeToken_.store(t, std::memory_order_release);
        }
        return t;
    }

private:
    std::atomic<int> refCount_{0};
    std::atomic<LifeToken*> lifeToken_{nullptr};
};

// Owning counted reference for temporary holds (a draw in progress keeps its
// target image and buffer). Takes a reference that the caller already added.
template <class T>
class Counted {
public:
    Counted() = default;
    explicit Counted(T* adopted) noexcept : p_(adopted) {}
    Counted(Counted&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    ~Counted() {
        if (p_) p_->release();
    }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    T*& out() noexcept { return p_; }

private:
    T* p_ = nullptr;
};

// A reference that does not keep its target alive and reads as null once the
// target has been destroyed. The reference itself belongs to one thread at a
// time; its target may be let go on another.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(const WeakRef&) = delete;
    WeakRef& operator=(const WeakRef&) = delete;
    ~WeakRef() { dropToken(); }

    // False when the target's token could not be allocated: the reference
    // then stays empty.
    bool assign(T* object) noexcept {
        if (!object) {
            dropToken();
            target_ = nullptr;
            return true;
        }
        LifeToken* t = object->lifeToken();
        if (!t) {
            dropToken();
            target_ = nullptr;
            return false;
        }
        if (t != token_) {
            dropToken();
            token_ = t;
            token_->addRef();
        }
        target_ = object;
        return true;
    }

    // The target, or null once it is gone. Only safe to use while something
    // holds the target (see lock()).
    T* get() noexcept {
        if (target_ && !token_->alive.load(std::memory_order_acquire)) {
            dropToken();
            target_ = nullptr;
        }
        return target_;
    }

    // The target held for as long as the result lives, or empty when it is
    // gone (or going: its last reference has been let go). Only the token is
    // touched until the count is held; the target pointer is then safe.
    Counted<T> lock() noexcept {
        if (!target_) return Counted<T>();
        if (!token_->hold()) {
            dropToken();
            target_ = nullptr;
            return Counted<T>();
        }
        return Counted<T>(target_);
    }

private:
    void dropToken() noexcept {
        if (token_) {
            token_->release();
            token_ = nullptr;
        }
    }

    LifeToken* token_ = nullptr;
    T* target_ = nullptr;
};

}  // namespace wyr
