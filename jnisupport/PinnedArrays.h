#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>

namespace wyr {

enum class Access { Read, Write };

// Pins Java arrays for one call, in the order they were added, and releases
// them in reverse order: JNI_ABORT for arrays that are only read, 0 (copy
// back) for arrays the call writes. Lengths are read when an array is added,
// before anything is pinned, because no other JNI call may be made while an
// array is pinned.
class PinnedArrays {
public:
    static constexpr int kMax = 8;

    explicit PinnedArrays(JNIEnv* env) noexcept : env_(env) {}
    PinnedArrays(const PinnedArrays&) = delete;
    PinnedArrays& operator=(const PinnedArrays&) = delete;
    ~PinnedArrays() { releaseAll(false); }

    // Registers an array (null allowed: it is then absent, of length 0).
    int add(jarray array, Access access = Access::Read) noexcept { return add(array, 0, access); }

    // The same for an array the call reads at least minLength elements of: a
    // non-null array shorter than that makes pin() fail, so the call does
    // nothing. A null array is still only absent; the caller decides whether
    // it may be.
    int add(jarray array, std::int64_t minLength, Access access = Access::Read) noexcept {
        if (count_ >= kMax) {
            tooShort_ = true;
            return -1;
        }
        Entry& e = entries_[count_];
        e.array = array;
        e.access = access;
        e.length = array ? env_->GetArrayLength(array) : 0;
        if (array && e.length < minLength) tooShort_ = true;
        return count_++;
    }

    // Whether every non-null array holds its minimum length.
    bool longEnough() const noexcept { return !tooShort_; }

    // Pins every non-null array. False when one is shorter than its minimum
    // (nothing is pinned) or could not be pinned: those already pinned are
    // released and nothing is left pinned.
    bool pin() noexcept {
        if (tooShort_) return false;
        for (int i = 0; i < count_; ++i) {
            Entry& e = entries_[i];
            if (!e.array) continue;
            e.data = env_->GetPrimitiveArrayCritical(e.array, nullptr);
            if (!e.data) {
                releaseAll(true);
                return false;
            }
        }
        return true;
    }

    bool present(int i) const noexcept { return i >= 0 && entries_[i].array != nullptr; }
    jsize length(int i) const noexcept { return i >= 0 ? entries_[i].length : 0; }
    template <class T>
    T* data(int i) const noexcept {
        return i >= 0 ? static_cast<T*>(entries_[i].data) : nullptr;
    }

private:
    struct Entry {
        jarray array = nullptr;
        Access access = Access::Read;
        jsize length = 0;
        void* data = nullptr;
    };

    void releaseAll(bool aborting) noexcept {
        for (int i = count_ - 1; i >= 0; --i) {
            Entry& e = entries_[i];
            if (!e.data) continue;
            const jint mode = (e.access == Access::Write && !aborting) ? 0 : JNI_ABORT;
            env_->ReleasePrimitiveArrayCritical(e.array, e.data, mode);
            e.data = nullptr;
        }
    }

    JNIEnv* env_;
    Entry entries_[kMax];
    int count_ = 0;
    bool tooShort_ = false;
};

}  // namespace wyr
