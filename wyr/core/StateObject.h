#pragma once

#include <new>

namespace wyr {

// Shared by an object and all weak references to it; outlives the object
// until the last weak reference lets go.
struct LifeToken {
    int refCount = 0;
    bool alive = true;

    void addRef() noexcept { ++refCount; }
    void release() noexcept {
        if (--refCount <= 0) delete this;
    }
};

// Reference-counted base of buffers, images and the state objects. Counts are
// plain integers: the Java caller serialises all calls touching one image.
class StateObject {
public:
    StateObject() = default;
    StateObject(const StateObject&) = delete;
    StateObject& operator=(const StateObject&) = delete;
    virtual ~StateObject() {
        if (lifeToken_) {
            lifeToken_->alive = false;
            lifeToken_->release();
        }
    }

    void addRef() noexcept { ++refCount_; }
    void release() noexcept {
        if (--refCount_ <= 0) delete this;
    }
    int refCount() const noexcept { return refCount_; }
    bool hasLifeToken() const noexcept { return lifeToken_ != nullptr; }

    // Created on first use; null only if it could not be allocated.
    LifeToken* lifeToken() noexcept {
        if (!lifeToken_) {
            lifeToken_ = new (std::nothrow) LifeToken;
            if (lifeToken_) lifeToken_->addRef();
        }
        return lifeToken_;
    }

private:
    int refCount_ = 0;
    LifeToken* lifeToken_ = nullptr;
};

// A reference that does not keep its target alive and reads as null once the
// target has been destroyed.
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

    T* get() noexcept {
        if (target_ && !token_->alive) {
            dropToken();
            target_ = nullptr;
        }
        return target_;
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

// Owning counted reference for temporary holds (a draw in progress keeps its
// target buffer). Takes a reference that the caller already added.
template <class T>
class Counted {
public:
    Counted() = default;
    explicit Counted(T* adopted) noexcept : p_(adopted) {}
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

}  // namespace wyr
