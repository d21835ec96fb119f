#pragma once

// The smallest JNIEnv that the library's entry points accept: Java arrays are
// views of native vectors, pinning hands out their storage. Nothing is
// recorded, so a benchmark pays only for what the JVM itself would do at
// least: a length query and a pin and a release per array.
#include <jni.h>

#include <cstring>
#include <deque>
#include <vector>

namespace wyrbench {

class BenchJni {
public:
    BenchJni() {
        std::memset(&table_, 0, sizeof table_);
        table_.GetArrayLength = [](JNIEnv*, jarray a) -> jsize { return view(a).length; };
        table_.GetPrimitiveArrayCritical = [](JNIEnv*, jarray a, jboolean* isCopy) -> void* {
            if (isCopy) *isCopy = JNI_FALSE;
            static char empty;
            return view(a).data ? view(a).data : &empty;
        };
        table_.ReleasePrimitiveArrayCritical = [](JNIEnv*, jarray, void*, jint) {};
        env_.functions = &table_;
    }
    BenchJni(const BenchJni&) = delete;
    BenchJni& operator=(const BenchJni&) = delete;

    JNIEnv* env() noexcept { return &env_; }

    // A Java array over storage, which must outlive its use and keep its size.
    template <class T>
    jarray array(std::vector<T>& storage) {
        views_.push_back({storage.data(), static_cast<jsize>(storage.size())});
        return reinterpret_cast<jarray>(&views_.back());
    }
    jintArray ints(std::vector<jint>& v) { return static_cast<jintArray>(array(v)); }
    jdoubleArray doubles(std::vector<jdouble>& v) { return static_cast<jdoubleArray>(array(v)); }
    jbyteArray bytes(std::vector<jbyte>& v) { return static_cast<jbyteArray>(array(v)); }
    jfloatArray floats(std::vector<jfloat>& v) { return static_cast<jfloatArray>(array(v)); }

private:
    struct View {
        void* data;
        jsize length;
    };
    static View& view(jarray a) noexcept { return *reinterpret_cast<View*>(a); }

    JNIEnv env_;
    JNINativeInterface_ table_;
    std::deque<View> views_;
};

}  // namespace wyrbench
