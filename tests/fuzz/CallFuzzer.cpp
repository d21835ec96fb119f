// A seeded random-call fuzzer over every entry point, called as the JVM would
// through the JNIEnv double. Arguments are drawn by parameter name and type:
// mostly live handles of the right kind and plausible values, so that real
// drawing happens, and otherwise hostile ones (deleted, never issued or
// other-kind handles; null, short and long arrays; NaN, infinities, 1e300,
// subnormals, INT_MIN/INT_MAX; invalid path types, rules and dashes; singular
// and huge transforms).
//
//   wyr_fuzz [--seeds FIRST-LAST] [--calls N] [--slow-ms MS] [--verbose]
//
// Fails (exit 1) when a call takes longer than --slow-ms, when pins and
// releases do not balance or a JNI call is made while an array is pinned;
// the sanitizers abort the process on their own. Prints calls per second and
// the slowest calls it saw.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/Entries.h"
#include "support/FakeJni.h"
#include "wyr/jni/FuzzCalls.h"

namespace {

using Clock = std::chrono::steady_clock;

// The kinds of handle that have a pool of their own; Other stands for plain values.
enum class Role { Graphics, Image, Buffer, Other };

// Sorts a parameter by its name. Matching on "uffer" catches both a plain "buffer" and names that
// end in "Buffer"; a new handle parameter with another name would be treated as a number.
Role roleOf(const std::string& name) {
    if (name == "graphics") return Role::Graphics;
    if (name == "image") return Role::Image;
    if (name.find("uffer") != std::string::npos) return Role::Buffer;
    return Role::Other;
}

// Supplies the arguments for one seed's calls and tracks which handles they left alive. A call
// runs between begin() and end(): begin() forgets the previous picks, the value and array methods
// draw arguments, result_int() stores new handles, and end() retires deleted ones. The choices
// come from one generator, so adding or moving a draw changes everything after it for a given
// seed.
class Fuzz {
public:
    explicit Fuzz(unsigned seed) : rng_(seed), jni_(new wyrtest::FakeJni) {}

    JNIEnv* env() { return jni_->env(); }
    wyrtest::FakeJni& jni() { return *jni_; }

    // Must come before the arguments are drawn: a pick left from an earlier call would make end()
    // retire the wrong handle.
    void begin(const char* name) {
        name_ = name;
        picked_.clear();
        // About one call in 500 has a pin fail, at the first to the fourth pin it makes.
        if (chance(0.002)) jni_->failPin(int(pick(0, 3)));
    }
    // Keeps the pools in step with what the call created or deleted.
    void end() {
        const std::string n = name_;
        if (n == "deleteDataBuffer") retire(Role::Buffer);
        if (n == "deleteNativeImage") retire(Role::Image);
        if (n == "deleteGraphics") retire(Role::Graphics);
        // Replaces a failure the call did not reach, so that it can not hit the next call.
        jni_->failPin(-1000000);
        storage_.clear();
    }

    // Files a new handle under its kind and passes it through. Zero means that nothing was created
    // and is not kept.
    jint result_int(const char* name, jint h) {
        const std::string n = name;
        if (h != 0) {
            if (n == "createDataBuffer") keep(Role::Buffer, h);
            if (n == "createNativeImage") keep(Role::Image, h);
            if (n == "createGraphics" || n == "cloneGraphics") keep(Role::Graphics, h);
        }
        return h;
    }
    jlong result_long(const char*, jlong v) { return v; }

    // Scalars by name.
    jint value_int(const char* name) {
        const std::string n = name;
        const Role r = roleOf(n);
        // Handles go first, so the numeric rules below see plain values only.
        if (r != Role::Other) return handle(r);
        if (n == "width" || n == "height") return size();
        // Drawn apart from the arrays, so a count of 64 can meet an array of 24 elements and test
        // the length checks.
        if (n == "count" || n == "n") return chance(0.9) ? jint(pick(0, 64)) : hostileInt();
        if (n == "rule") return chance(0.9) ? jint(pick(0, 27)) : hostileInt();
        if (n == "key") {
            static const jint keys[] = {1, 2, 4, 8, 0x600, 0xF800, 0, -1, 0x7FFFFFFF};
            // pick() includes both ends, so 8 is the last index of the nine keys. The bound must
            // change with the list.
            return keys[pick(0, 8)];
        }
        if (n == "argb") return jint(rng_());
        if (chance(0.85)) return jint(pick(-40, 340));
        return hostileInt();
    }
    jdouble value_double(const char*) { return chance(0.8) ? uniform(-50, 300) : hostileDouble(); }
    jfloat value_float(const char* name) {
        const std::string n = name;
        // Four in five lie between 0 and 1. The rest fall through, giving 16% between 0 and 12 and
        // 4% hostile values.
        if (n == "extraAlpha" && chance(0.8)) return float(uniform(0, 1));
        if (chance(0.8)) return float(uniform(0, 12));
        return float(hostileDouble());
    }
    // Includes 2, which is neither JNI_FALSE nor JNI_TRUE.
    jboolean value_boolean(const char*) { return jboolean(pick(0, 2)); }

    // Arrays by name: null, empty, short, the size the call wants, or long.
    jintArray array_int(const char* name) {
        const std::string n = name;
        std::vector<jint>* v = ints(n);
        // A null pointer from ints() stands for a null Java array, as kNull does in the other
        // array methods.
        if (!v) return nullptr;
        return static_cast<jintArray>(jni_->array(*v));
    }
    jdoubleArray array_double(const char* name) {
        const std::string n = name;
        // The usual length follows from the name; length() then decides whether the array really
        // gets it.
        const std::size_t len = length(n == "matrix" || n == "transform" ? 6 : n == "geometry" ? 7 : 24);
        if (len == kNull) return nullptr;
        auto& v = doubles_.emplace_back(len);
        const bool matrix = n == "matrix" || n == "transform";
        // matrixValue() needs the index, because scale and translation entries have different
        // ranges.
        for (std::size_t i = 0; i < len; ++i) v[i] = matrix ? matrixValue(i) : coordinate();
        return static_cast<jdoubleArray>(jni_->array(v));
    }
    jfloatArray array_float(const char* name) {
        const std::string n = name;
        const std::size_t len = length(n == "matrix" ? 20 : n == "weights" ? 4 : 6);
        if (len == kNull) return nullptr;
        auto& v = floats_.emplace_back(len);
        for (auto& e : v) e = chance(0.85) ? float(uniform(0, 20)) : float(hostileDouble());
        return static_cast<jfloatArray>(jni_->array(v));
    }
    jbyteArray array_byte(const char* name) {
        const std::string n = name;
        const std::size_t len = length(n == "types" ? 12 : n == "data" || n == "pixels" ? 4096 : 256);
        if (len == kNull) return nullptr;
        auto& v = bytes_.emplace_back(len);
        for (auto& e : v) {
            // Types 0 to 4 are the valid path segments. One time in ten any byte is used, which
            // may still be valid.
            if (n == "types")
                e = chance(0.9) ? jbyte(pick(0, 4)) : jbyte(rng_());
            else
                e = jbyte(rng_());
        }
        return static_cast<jbyteArray>(jni_->array(v));
    }
    jshortArray array_short(const char*) {
        const std::size_t len = length(2048);
        if (len == kNull) return nullptr;
        auto& v = shorts_.emplace_back(len);
        for (auto& e : v) e = jshort(rng_());
        return static_cast<jshortArray>(jni_->array(v));
    }

    void endStorage() { storage_.clear(); }
    // Drops arrays of earlier calls (the double keeps pointers to them).
    void clearArrays() {
        // The double goes first because it points into the vectors cleared below. Its pin counts
        // and events start again too, so check balanced() before calling this, and do not keep an
        // env() pointer across it.
        jni_.reset(new wyrtest::FakeJni);
        ints_.clear(), doubles_.clear(), floats_.clear(), bytes_.clear(), shorts_.clear();
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // Both ends are included, and lo must not exceed hi; callers indexing a container have to rule
    // out an empty one. The standard distributions differ between libraries, so a seed repeats its
    // calls only with the same one.
    long pick(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng_); }
    std::size_t liveCount() const {
        std::size_t n = 0;
        for (auto& p : live_) n += p.second.size();
        return n;
    }
    // The handles still alive at the end, for cleaning up.
    std::vector<std::pair<Role, jint>> live() const {
        // A copy in the order of Role, so the caller can delete handles while walking it.
        std::vector<std::pair<Role, jint>> out;
        for (auto& p : live_)
            for (jint h : p.second) out.emplace_back(p.first, h);
        return out;
    }

private:
    // Marks a null array, as distinct from length 0, which is an empty one.
    static constexpr std::size_t kNull = std::size_t(-1);

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    // Values at the edge of a check or an overflow: 46341 is the smallest int whose square exceeds
    // INT_MAX, and (1 << 22) + 1 is just past the largest image side.
    jint hostileInt() {
        static const jint v[] = {0, -1, 1, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, 1 << 22, (1 << 22) + 1,
                                 -(1 << 22), 1 << 23, 65536, 46341, 8388607, 0x40000000};
        return v[pick(0, 14)];
    }
    // Includes the smallest subnormal and smallest normal double, and numbers just outside the int
    // range, such as 2147483648, for code that converts coordinates.
    double hostileDouble() {
        static const double v[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), 1e300, -1e300, 4.9e-324, -4.9e-324,
                                   2.2250738585072014e-308, 0.0, -0.0, 1e15, -1e15, 1e-15, 3.0e38, 2147483648.0,
                                   -2147483649.0, 8388608.0};
        return v[pick(0, 16)];
    }
    double coordinate() { return chance(0.9) ? uniform(-40, 340) : hostileDouble(); }
    // For the first six entries, 60% are at or near the identity, 20% moderate, 6% zero and 14%
    // hostile. Entries past the sixth, in arrays that are too long, skip the first group.
    double matrixValue(std::size_t i) {
        if (i < 6 && chance(0.6)) {
            static const double identity[6] = {1, 0, 0, 1, 0, 0};
            return identity[i] + (chance(0.5) ? uniform(-0.5, 0.5) : 0.0);
        }
        // Entries 4 and 5 are the translation, so they range over 300 units where the others range
        // over 3.
        if (chance(0.5)) return uniform(-3, 3) * (i >= 4 ? 100 : 1);
        if (chance(0.3)) return 0;  // singular
        return hostileDouble();
    }

    // Sides: mostly small canvases, sometimes refused sizes or one long thin
    // side; never a buffer whose pixels would take gigabytes (allocating and
    // clearing those is all such a call would measure).
    jint size() {
        // Gives 90% small sides, 2% large and 8% from the list. Two large sides make at most 4000
        // x 4000 pixels, 64 MB at 4 bytes each.
        if (chance(0.9)) return jint(pick(0, 320));
        if (chance(0.2)) return jint(pick(2000, 4000));
        static const jint v[] = {-1, INT_MIN, INT_MAX, (1 << 22) + 1, 1 << 23, 0, 1};
        return v[pick(0, 6)];
    }

    // Turns the wanted length into the one used. A single draw is cut into bands: 5% null, 3%
    // empty, 10% anywhere up to the wanted length, 67% exact and 15% up to 64 longer.
    std::size_t length(std::size_t wanted) {
        const double r = uniform(0, 1);
        if (r < 0.05) return kNull;
        if (r < 0.08) return 0;
        if (r < 0.18) return std::size_t(pick(0, long(wanted)));
        if (r < 0.85) return wanted;
        return wanted + std::size_t(pick(1, 64));
    }

    std::vector<jint>* ints(const std::string& n) {
        const bool region = n.find("egion") != std::string::npos;
        const bool info = n == "info";
        // Regions want 6 elements, info 7, and stops and colors the same 4, though their lengths
        // are drawn separately and may differ.
        const std::size_t len = length(region ? 6 : info ? 7 : n == "stops" || n == "colors" ? 4 : 24);
        if (len == kNull) return nullptr;
        auto& v = ints_.emplace_back(len);
        for (std::size_t i = 0; i < len; ++i) {
            if (region && i < 6 && chance(0.85)) {
                // x, y, width, height, scan, rows: mostly inside a small store.
                static const int hi[6] = {40, 40, 80, 80, 320, 320};
                // The origin may be as low as -2, just outside the store; the other four entries
                // start at 0.
                v[i] = jint(pick(i < 2 ? -2 : 0, hi[i]));
            } else if (info && i < 7 && chance(0.8)) {
                v[i] = jint(pick(0, i < 2 ? 64 : 8));
            } else {
                // The rest is 85% ordinary coordinates, with the remainder shared between edge
                // values and random bits.
                v[i] = chance(0.85) ? jint(pick(-40, 340)) : (chance(0.5) ? hostileInt() : jint(rng_()));
            }
        }
        return &v;
    }

    // Draws a handle for a parameter of kind r. With all pools filled, 88% are live, 6% deleted,
    // 2.4% live but of another kind, and 3.6% zero or an arbitrary number. An empty pool goes
    // straight to the bad ones.
    jint handle(Role r) {
        auto& pool = live_[r];
        if (!pool.empty() && chance(0.88)) {
            const jint h = pool[std::size_t(pick(0, long(pool.size()) - 1))];
            // Only a live handle of the right kind is remembered, so a delete given a stale or
            // zero handle retires nothing.
            picked_[r] = h;
            return h;
        }
        if (!dead_.empty() && chance(0.5)) return dead_[std::size_t(pick(0, long(dead_.size()) - 1))];
        if (chance(0.4)) {
            // A live handle of another kind.
            for (auto& p : live_)
                if (p.first != r && !p.second.empty()) return p.second[0];
        }
        return chance(0.5) ? 0 : hostileInt();
    }
    void keep(Role r, jint h) { live_[r].push_back(h); }
    // Moves the handle picked for this call from the live pool to the dead list, from where
    // handle() can offer it again as a stale one.
    void retire(Role r) {
        auto it = picked_.find(r);
        if (it == picked_.end()) return;
        auto& pool = live_[r];
        auto at = std::find(pool.begin(), pool.end(), it->second);
        if (at == pool.end()) return;
        // Copied before the erase below, which invalidates the iterator.
        dead_.push_back(*at);
        // Drops the oldest, so the list holds at most 64 handles.
        if (dead_.size() > 64) dead_.erase(dead_.begin());
        pool.erase(at);
    }

    std::mt19937 rng_;
    // Held by pointer so that clearArrays() can replace the whole double.
    std::unique_ptr<wyrtest::FakeJni> jni_;
    const char* name_ = "";
    std::map<Role, std::vector<jint>> live_;
    std::map<Role, jint> picked_;
    std::vector<jint> dead_;
    std::vector<int> storage_;
    // A deque keeps its elements in place when it grows at the end. In a vector the earlier arrays
    // could move while the JNI double still points to them.
    std::deque<std::vector<jint>> ints_;
    std::deque<std::vector<jdouble>> doubles_;
    std::deque<std::vector<jfloat>> floats_;
    std::deque<std::vector<jbyte>> bytes_;
    std::deque<std::vector<jshort>> shorts_;
};

// One entry point: its name, and a function that draws its arguments from the Fuzz and makes the
// call.
struct Call {
    const char* name;
    void (*run)(Fuzz&);
};

// The lambda captures nothing, so it converts to the plain function pointer in Call. The trailing
// comma separates the table's entries.
#define WYR_FUZZ_ENTRY(name, call) Call{name, [](Fuzz& f) { (void)call; }},
const Call kCalls[] = {WYR_FUZZ_CALLS(WYR_FUZZ_ENTRY)};
#undef WYR_FUZZ_ENTRY
constexpr int kCallCount = int(sizeof(kCalls) / sizeof(kCalls[0]));
// Stops the build when an entry point is added without a line in the call list.
static_assert(kCallCount == wyr::kEntryPointCount, "every entry point is fuzzed");

// One timed call. Seed and index identify it, so it can be found again with --seeds and --verbose.
struct Slow {
    double ms;
    const char* name;
    unsigned seed;
    long index;
};

}  // namespace

// Runs each seed with its own Fuzz and handle pools, cleans up after it, and reports at the end. A
// failure still lets the current seed's cleanup and the summary run.
int main(int argc, char** argv) {
    unsigned first = 1, last = 4;
    long calls = 20000;
    double slowLimitMs = 2000;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seeds" && i + 1 < argc) {
            // A single number sets only the first seed: "7" runs seed 7 alone, because the default
            // last of 4 is raised to it, while "2" runs 2 to 4.
            std::sscanf(argv[++i], "%u-%u", &first, &last);
            if (last < first) last = first;
        } else if (a == "--calls" && i + 1 < argc) {
            calls = std::atol(argv[++i]);
        } else if (a == "--slow-ms" && i + 1 < argc) {
            slowLimitMs = std::atof(argv[++i]);
        } else if (a == "--verbose") {
            verbose = true;
        } else {
            std::fprintf(stderr, "usage: wyr_fuzz [--seeds FIRST-LAST] [--calls N] [--slow-ms MS] [--verbose]\n");
            return 2;
        }
    }

    std::vector<Slow> slowest;
    std::map<std::string, long> counts;
    long total = 0;
    bool failed = false;
    const auto start = Clock::now();
    for (unsigned seed = first; seed <= last; ++seed) {
        Fuzz f(seed);
        // The creating calls first, so that the pools fill.
        int creators[3] = {0, 0, 0};
        // Finds the creating calls by name, so their place in the call list does not matter.
        for (int k = 0; k < kCallCount; ++k) {
            const std::string n = kCalls[k].name;
            if (n == "createDataBuffer") creators[0] = k;
            if (n == "createNativeImage") creators[1] = k;
            if (n == "createGraphics") creators[2] = k;
        }
        for (long i = 0; i < calls; ++i) {
            int k;
            // While fewer than six objects live, half of the turns go to a creating call;
            // otherwise most handles would be bad and little would be drawn.
            if (f.liveCount() < 6 && f.chance(0.5)) {
                k = creators[f.pick(0, 2)];
            } else {
                k = int(f.pick(0, kCallCount - 1));
            }
            // Keep the number of live objects bounded.
            if (f.liveCount() > 40 && std::strncmp(kCalls[k].name, "create", 6) == 0) continue;
            const Call& c = kCalls[k];
            // Printed before the call, so that the last line names the culprit if the process
            // aborts.
            if (verbose) std::fprintf(stderr, "%u:%ld %s\n", seed, i, c.name);
            f.begin(c.name);
            const auto t0 = Clock::now();
            // Draws the arguments as well as making the call, so the time includes filling the
            // arrays.
            c.run(f);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            f.end();
            ++counts[c.name];
            ++total;
            // Checked after every call, so an imbalance is pinned on the call that caused it. The
            // seed stops there, since later calls would report it again.
            if (!f.jni().balanced()) {
                std::fprintf(stderr, "seed %u call %ld %s: pins %d releases %d violations %d\n", seed, i, c.name,
                             f.jni().pins(), f.jni().releases(), f.jni().violations());
                failed = true;
                break;
            }
            if (ms > slowLimitMs) {
                std::fprintf(stderr, "seed %u call %ld %s took %.0f ms\n", seed, i, c.name, ms);
                // A slow call fails the run but leaves the state sound, so the seed goes on.
                failed = true;
            }
            slowest.push_back(Slow{ms, c.name, seed, i});
            // The list never holds more than six entries here, so sorting it each time costs
            // little.
            std::sort(slowest.begin(), slowest.end(), [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
            if (slowest.size() > 5) slowest.pop_back();
            // Frees the arrays every 256 turns; a skipped turn at that point puts it off to the
            // next round.
            if ((i & 255) == 255) f.clearArrays();
        }
        // Java lets everything go at the end.
        for (auto [role, h] : f.live()) {
            // Graphics go first, then images, then buffers, so each object is deleted before the
            // one it draws on or holds.
            if (role == Role::Graphics) Java_com_brenk_wyr_internal_WYR_deleteGraphics(f.env(), nullptr, h);
        }
        for (auto [role, h] : f.live()) {
            if (role == Role::Image) Java_com_brenk_wyr_internal_WYR_deleteNativeImage(f.env(), nullptr, h);
        }
        for (auto [role, h] : f.live()) {
            if (role == Role::Buffer) Java_com_brenk_wyr_internal_WYR_deleteDataBuffer(f.env(), nullptr, h);
        }
        // Comes after the cleanup, so a failed seed is also torn down before the run ends.
        if (failed) break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The lower bound on the time avoids a division by zero in a very short run.
    std::printf("wyr_fuzz: seeds %u-%u, %ld calls in %.1f s (%.0f calls/s), %zu of %d entry points called\n", first,
                last, total, seconds, total / std::max(seconds, 1e-9), counts.size(), kCallCount);
    std::printf("slowest calls:\n");
    for (const Slow& s : slowest) std::printf("  %8.2f ms  %s (seed %u, call %ld)\n", s.ms, s.name, s.seed, s.index);
    // Only a warning: a short run may miss some entry points by chance, and the exit code stays as
    // it was.
    if (int(counts.size()) < kCallCount) std::printf("warning: not every entry point was called\n");
    return failed ? 1 : 0;
}
