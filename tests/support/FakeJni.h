#pragma once

#include <jni.h>

#include <deque>
#include <vector>

namespace wyrtest {

// A JNIEnv with a hand-made function table: the array functions the library
// uses, recording every pin and release with its mode. Any JNI call made while
// an array is pinned counts as a violation; pins and releases must balance.
class FakeJni {
public:
    struct Event {
        enum Kind { Length, Pin, Release } kind;
        jarray array;
        jint mode;
    };

    FakeJni();
    FakeJni(const FakeJni&) = delete;
    FakeJni& operator=(const FakeJni&) = delete;

    JNIEnv* env() noexcept { return &env_; }

    // A Java array over storage (which must outlive its use).
    template <class T>
    jarray array(std::vector<T>& storage) {
        arrays_.push_back({storage.data(), static_cast<jsize>(storage.size())});
        return reinterpret_cast<jarray>(&arrays_.back());
    }
    jintArray ints(std::vector<jint>& v) { return static_cast<jintArray>(array(v)); }
    jdoubleArray doubles(std::vector<jdouble>& v) { return static_cast<jdoubleArray>(array(v)); }
    jbyteArray bytes(std::vector<jbyte>& v) { return static_cast<jbyteArray>(array(v)); }
    jshortArray shorts(std::vector<jshort>& v) { return static_cast<jshortArray>(array(v)); }
    jfloatArray floats(std::vector<jfloat>& v) { return static_cast<jfloatArray>(array(v)); }

    // Makes the k-th pin from now (0-based) fail.
    void failPin(int k) noexcept { failPinAt_ = pins_ + k; }

    int pins() const noexcept { return pins_; }
    int releases() const noexcept { return releases_; }
    int pinnedNow() const noexcept { return pinned_; }
    int violations() const noexcept { return violations_; }
    bool balanced() const noexcept { return pinned_ == 0 && violations_ == 0; }
    const std::vector<Event>& events() const noexcept { return events_; }
    // Room for n more events, so that recording them allocates nothing.
    void reserveEvents(std::size_t n) { events_.reserve(events_.size() + n); }

private:
    struct FakeArray {
        void* data;
        jsize length;
    };

    static FakeJni& self(JNIEnv* env) noexcept { return *reinterpret_cast<FakeJni*>(env); }
    static jsize JNICALL getArrayLength(JNIEnv* env, jarray a);
    static void* JNICALL getCritical(JNIEnv* env, jarray a, jboolean* isCopy);
    static void JNICALL releaseCritical(JNIEnv* env, jarray a, void* data, jint mode);

    JNIEnv env_;  // first member: the env pointer is the object's address
    JNINativeInterface_ table_;
    std::deque<FakeArray> arrays_;
    std::vector<Event> events_;
    int pins_ = 0;
    int releases_ = 0;
    int pinned_ = 0;
    int violations_ = 0;
    int failPinAt_ = -1;
};

}  // namespace wyrtest
