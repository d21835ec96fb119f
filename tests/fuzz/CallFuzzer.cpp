// A seeded random-call fuzzer over every entry point, called as the JVM would
// through the JNIEnv double. Arguments are drawn by parameter name and type:
// mostly live handles of the right kind and plausible values, so that real
// drawing happens, and otherwise hostile ones (deleted, never issued or
// other-kind handles; null, short and long arrays; NaN, infinities, 1e300,
// subnormals, INT_MIN/INT_MAX; invalid path types, rules and dashes; singular
// and huge transforms).
//
// Besides the per-name draws, generators aimed at classes of fault plan whole
// calls: a line pattern or texture whose image is the target itself, the
// widest targets (2^22 x 1 and 1 x 2^22) with far and huge coordinates, dense
// and tiny dashes and thick pens under singular and skewed transforms,
// inverted clip rectangles, exact blurs with large deviations on long rows,
// tall columns at large deviations, weights at and past their limits, and
// short paths with closes between their segments.
//
//   wyr_fuzz [--seeds FIRST-LAST] [--calls N] [--slow-ms MS] [--awaiting]
//            [--no-regressions] [--case NAME] [--list-cases]
//            [--generators NAME,NAME,...|all|none] [--verbose]
//
// The regression cases (RegressionCases.h) run first, once per process.
// --awaiting also runs the cases and generators marked so (see kGenerators
// and RegressionCases.h); --case NAME runs
// only the cases whose name contains NAME (awaiting or not); --generators
// replaces the default set of generator classes (kGenerators' names).
//
// Fails (exit 1) when a call takes longer than --slow-ms, when pins and
// releases do not balance or a JNI call is made while an array is pinned, or
// when a regression case reports wrong bytes or memory; the sanitizers abort
// the process on their own. Prints calls per second and the slowest calls it
// saw.
#include <jni.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/Entries.h"
#include "support/FakeJni.h"
#include "fuzz/RegressionCases.h"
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

// Generator classes. `awaiting`: this class reaches calls that may take
// seconds by design (exact blurs of long rows cost width x taps); it runs only
// with --awaiting, in the campaign, never in the test command's smoke runs.
enum Generator : unsigned {
    kPatternIsTarget = 1u << 0,  // line pattern / texture / image drawn into itself
    kWideTargets = 1u << 1,      // 2^22 x 1 and 1 x 2^22 buffers, drawn into often
    kFarCoordinates = 1u << 2,   // coordinates near and past int and fixed-point limits
    kDenseDashes = 1u << 3,      // tiny and long dash arrays, thick and negative pens
    kDegenerateTransforms = 1u << 4,  // singular and strongly skewed matrices
    kInvertedClips = 1u << 5,    // clip rectangles with x1 > x2 or y1 > y2
    kExactLongBlurs = 1u << 6,   // exact blurs, large deviations, long rows
    kTallColumnBlurs = 1u << 7,  // box blurs of narrow, tall regions at large deviations
    kWeightLimits = 1u << 8,     // weights at and past their limits
    kShortPaths = 1u << 9,       // a few segments with closes between them, counts that match
};
struct GeneratorInfo {
    Generator bit;
    const char* name;
    bool awaiting;
};
const GeneratorInfo kGenerators[] = {
    {kPatternIsTarget, "pattern-is-target", false},   {kWideTargets, "wide-targets", false},
    {kFarCoordinates, "far-coordinates", false},      {kDenseDashes, "dense-dashes", false},
    {kDegenerateTransforms, "degenerate-transforms", false}, {kInvertedClips, "inverted-clips", false},
    {kExactLongBlurs, "exact-long-blurs", true},     {kTallColumnBlurs, "tall-column-blurs", false},
    {kWeightLimits, "weight-limits", false},         {kShortPaths, "short-paths", false},
};

unsigned generatorMask(bool awaiting) {
    unsigned m = 0;
    for (const auto& g : kGenerators)
        if (awaiting || !g.awaiting) m |= g.bit;
    return m;
}

bool isDrawing(const std::string& n) {
    return n.compare(0, 4, "draw") == 0 || n.compare(0, 4, "fill") == 0 || n == "setLinePattern" ||
           n == "setClip" || n == "setTexture";
}

class Fuzz {
public:
    Fuzz(unsigned seed, unsigned generators) : rng_(seed), jni_(new wyrtest::FakeJni), gen_(generators) {}

    JNIEnv* env() { return jni_->env(); }
    wyrtest::FakeJni& jni() { return *jni_; }

    void begin(const char* name) {
        name_ = name;
        picked_.clear();
        planHandles_.clear();
        planInts_.clear();
        planDoubles_.clear();
        planFloats_.clear();
        planIntArrays_.clear();
        planDoubleArrays_.clear();
        planFloatArrays_.clear();
        planByteArrays_.clear();
        planNull_.clear();
        far_ = on(kFarCoordinates) && chance(0.25);
        planned_ = false;
        if (focusLeft_ > 0) --focusLeft_;
        plan(name);
        if (chance(0.002)) jni_->failPin(int(pick(0, 3)));
    }
    // Keeps the pools in step with what the call created or deleted.
    void end() {
        const std::string n = name_;
        // The context a generator just set up draws the next calls more
        // often, so that a skewed transform, an inverted clip and a dense
        // dash pattern meet on one context.
        if (planned_ && picked_.count(Role::Graphics)) {
            focus_ = picked_[Role::Graphics];
            focusLeft_ = 40;
        }
        if (n == "deleteDataBuffer") retire(Role::Buffer);
        if (n == "deleteNativeImage") retire(Role::Image);
        if (n == "deleteGraphics") retire(Role::Graphics);
        jni_->failPin(-1000000);
        storage_.clear();
    }

    jint result_int(const char* name, jint h) {
        const std::string n = name;
        if (h != 0) {
            if (n == "createDataBuffer") {
                keep(Role::Buffer, h);
                sizeOf_[h] = {lastWidth_, lastHeight_};
            }
            if (n == "createNativeImage") {
                keep(Role::Image, h);
                bufferOf_[h] = pickedOr(Role::Buffer);
            }
            if (n == "createGraphics") {
                keep(Role::Graphics, h);
                imageOf_[h] = pickedOr(Role::Image);
            }
            if (n == "cloneGraphics") {
                keep(Role::Graphics, h);
                imageOf_[h] = imageOf_[pickedOr(Role::Graphics)];
            }
        }
        return h;
    }
    jlong result_long(const char*, jlong v) { return v; }

    // Scalars by name.
    jint value_int(const char* name) {
        const std::string n = name;
        const Role r = roleOf(n);
        if (r != Role::Other) return handle(r);
        if (n == "width" || n == "height") {
            auto it = planInts_.find(n);
            const jint v = it != planInts_.end() ? it->second : size();
            (n == "width" ? lastWidth_ : lastHeight_) = v;
            return v;
        }
        if (auto it = planInts_.find(n); it != planInts_.end()) return it->second;
        if (far_ && isCoordinateName(n)) return farInt();
        if (n == "count" || n == "n") return chance(0.9) ? jint(pick(0, 64)) : hostileInt();
        if (n == "rule") return chance(0.9) ? jint(pick(0, 27)) : hostileInt();
        if (n == "key") {
            static const jint keys[] = {1, 2, 4, 8, 0x600, 0xF800, 0, -1, 0x7FFFFFFF};
            return keys[pick(0, 8)];
        }
        if (n == "argb") return jint(rng_());
        if (chance(0.85)) return jint(pick(-40, 340));
        return hostileInt();
    }
    jdouble value_double(const char* name) {
        if (auto it = planDoubles_.find(name); it != planDoubles_.end()) return it->second;
        return chance(0.8) ? uniform(-50, 300) : hostileDouble();
    }
    jfloat value_float(const char* name) {
        const std::string n = name;
        if (auto it = planFloats_.find(n); it != planFloats_.end()) return it->second;
        if (n == "extraAlpha" && chance(0.8)) return float(uniform(0, 1));
        if (chance(0.8)) return float(uniform(0, 12));
        return float(hostileDouble());
    }
    jboolean value_boolean(const char* name) {
        if (auto it = planInts_.find(name); it != planInts_.end()) return jboolean(it->second);
        return jboolean(pick(0, 2));
    }

    // Arrays by name: null, empty, short, the size the call wants, or long.
    jintArray array_int(const char* name) {
        const std::string n = name;
        if (planNull_.count(n)) return nullptr;
        if (auto it = planIntArrays_.find(n); it != planIntArrays_.end())
            return static_cast<jintArray>(jni_->array(ints_.emplace_back(it->second)));
        std::vector<jint>* v = ints(n);
        if (!v) return nullptr;
        return static_cast<jintArray>(jni_->array(*v));
    }
    jdoubleArray array_double(const char* name) {
        const std::string n = name;
        if (planNull_.count(n)) return nullptr;
        if (auto it = planDoubleArrays_.find(n); it != planDoubleArrays_.end())
            return static_cast<jdoubleArray>(jni_->array(doubles_.emplace_back(it->second)));
        const std::size_t len = length(n == "matrix" || n == "transform" ? 6 : n == "geometry" ? 7 : 24);
        if (len == kNull) return nullptr;
        auto& v = doubles_.emplace_back(len);
        const bool matrix = n == "matrix" || n == "transform";
        for (std::size_t i = 0; i < len; ++i) v[i] = matrix ? matrixValue(i) : far_ ? farDouble() : coordinate();
        return static_cast<jdoubleArray>(jni_->array(v));
    }
    jfloatArray array_float(const char* name) {
        const std::string n = name;
        if (planNull_.count(n)) return nullptr;
        if (auto it = planFloatArrays_.find(n); it != planFloatArrays_.end())
            return static_cast<jfloatArray>(jni_->array(floats_.emplace_back(it->second)));
        const std::size_t len = length(n == "matrix" ? 20 : n == "weights" ? 4 : 6);
        if (len == kNull) return nullptr;
        auto& v = floats_.emplace_back(len);
        for (auto& e : v) e = chance(0.85) ? float(uniform(0, 20)) : float(hostileDouble());
        return static_cast<jfloatArray>(jni_->array(v));
    }
    jbyteArray array_byte(const char* name) {
        const std::string n = name;
        if (planNull_.count(n)) return nullptr;
        if (auto it = planByteArrays_.find(n); it != planByteArrays_.end())
            return static_cast<jbyteArray>(jni_->array(bytes_.emplace_back(it->second)));
        const std::size_t len = length(n == "types" ? 12 : n == "data" || n == "pixels" ? 4096 : 256);
        if (len == kNull) return nullptr;
        auto& v = bytes_.emplace_back(len);
        for (auto& e : v) {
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

    // The next call a generator asked for, if any: the rest of a sequence
    // on the same context (a transform, then a clip, then a path).
    const char* queued() {
        if (queue_.empty()) return nullptr;
        const char* n = queue_.front();
        queue_.pop_front();
        inQueue_ = true;
        return n;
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
        const std::size_t len = length(region ? 6 : info ? 7 : n == "stops" || n == "colors" ? 4 : 24);
        if (len == kNull) return nullptr;
        auto& v = ints_.emplace_back(len);
        for (std::size_t i = 0; i < len; ++i) {
            if (region && i < 6 && chance(0.85)) {
                // x, y, width, height, scan, rows: mostly inside a small store.
                static const int hi[6] = {40, 40, 80, 80, 320, 320};
                v[i] = jint(pick(i < 2 ? -2 : 0, hi[i]));
            } else if (info && i < 7 && chance(0.8)) {
                v[i] = jint(pick(0, i < 2 ? 64 : 8));
            } else if (far_ && (n == "xs" || n == "ys") && chance(0.4)) {
                v[i] = farInt();
            } else {
                v[i] = chance(0.85) ? jint(pick(-40, 340)) : (chance(0.5) ? hostileInt() : jint(rng_()));
            }
        }
        return &v;
    }

    jint handle(Role r) {
        if (auto it = planHandles_.find(r); it != planHandles_.end()) {
            picked_[r] = it->second;
            return it->second;
        }
        if (r == Role::Graphics && focusLeft_ > 0 && live(r, focus_) && chance(0.6)) {
            picked_[r] = focus_;
            return focus_;
        }
        auto& pool = live_[r];
        if (!pool.empty() && chance(0.88)) {
            const jint h = pool[std::size_t(pick(0, long(pool.size()) - 1))];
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
    bool on(Generator g) const { return (gen_ & g) != 0; }
    jint pickedOr(Role r) const {
        auto it = picked_.find(r);
        return it == picked_.end() ? 0 : it->second;
    }
    static bool isCoordinateName(const std::string& n) {
        static const std::set<std::string> names{"x", "y", "x1", "y1", "x2", "y2", "w", "h", "arcWidth", "arcHeight"};
        return names.count(n) != 0;
    }
    // Near and past the limits that coordinates meet on the way: int, 24.8
    // fixed point (2^23), the widest side (2^22), 2^30 and 2^31.
    jint farInt() {
        static const jint v[] = {INT_MAX, INT_MIN, 1 << 30, -(1 << 30), 1 << 23, -(1 << 23), 1 << 22, (1 << 22) - 1,
                                 1547266651, -1547266651, 489779404, 383317882, 8388607, -8388609};
        if (chance(0.5)) return v[pick(0, 13)];
        return jint(pick(-2147483647L, 2147483647L));
    }
    double farDouble() {
        if (chance(0.3)) return double(farInt());
        static const double v[] = {1e19, -1e19, 2.147483648e9, -2.147483649e9, 4194304.5, 1e9, -1e9, 3e38, 1e15};
        if (chance(0.5)) return v[pick(0, 8)];
        return uniform(-5e9, 5e9);
    }

    bool live(Role r, jint h) const {
        auto it = live_.find(r);
        return it != live_.end() && std::find(it->second.begin(), it->second.end(), h) != it->second.end();
    }
    struct Size {
        jint w = 0, h = 0;
    };
    // A live buffer with its size, optionally one of the widest ones.
    bool someBuffer(bool wide, jint& handle, Size& size) {
        std::vector<jint> ok;
        for (jint b : live_[Role::Buffer]) {
            const Size sz = sizeOf_[b];
            if (sz.w <= 0 || sz.h <= 0 || sz.w > (1 << 22) || sz.h > (1 << 22)) continue;
            if (std::int64_t(sz.w) * sz.h > (std::int64_t(1) << 24)) continue;
            if (wide && std::max(sz.w, sz.h) < (1 << 20)) continue;
            ok.push_back(b);
        }
        if (ok.empty()) return false;
        handle = ok[std::size_t(pick(0, long(ok.size()) - 1))];
        size = sizeOf_[handle];
        return true;
    }
    // A live context whose image (and that image's buffer) is known.
    bool someTarget(bool wide, jint& g, jint& image, Size& size) {
        std::vector<jint> ok;
        for (jint c : live_[Role::Graphics]) {
            const jint i = imageOf_[c];
            if (!i || !live(Role::Image, i)) continue;
            const Size sz = sizeOf_[bufferOf_[i]];
            if (wide && std::max(sz.w, sz.h) < (1 << 20)) continue;
            ok.push_back(c);
        }
        if (ok.empty()) return false;
        g = ok[std::size_t(pick(0, long(ok.size()) - 1))];
        image = imageOf_[g];
        size = sizeOf_[bufferOf_[image]];
        return true;
    }
    int wideBuffers() {
        int n = 0;
        for (jint b : live_[Role::Buffer]) n += std::max(sizeOf_[b].w, sizeOf_[b].h) >= (1 << 20);
        return n;
    }

    // Whole calls planned by the generators; what they leave open is drawn
    // by name as usual.
    void plan(const std::string& n) {
        jint g = 0, image = 0, buffer = 0;
        Size sz;
        // A queued call keeps to the context the sequence began on.
        const bool followUp = inQueue_;
        inQueue_ = false;
        if (followUp && live(Role::Graphics, focus_)) planHandles_[Role::Graphics] = focus_;
        if (on(kWideTargets) && n == "createDataBuffer" && wideBuffers() < 2 && chance(0.03)) {
            const bool row = chance(0.5);
            planInts_["width"] = row ? (1 << 22) : 1;
            planInts_["height"] = row ? 1 : (1 << 22);
            return;
        }
        if (on(kPatternIsTarget) && (n == "setLinePattern" || n == "setTexture" || n == "drawImage") && chance(0.5) &&
            someTarget(on(kWideTargets) && chance(0.3), g, image, sz)) {
            planHandles_[Role::Graphics] = g;
            planHandles_[Role::Image] = image;
            if (n == "setLinePattern" && chance(0.5)) planDoubles_["value1"] = far_ ? farDouble() : uniform(-300, 300);
            planned_ = n != "drawImage";
            if (n == "setLinePattern" && chance(0.5)) {
                static const char* const draws[] = {"drawPolyline", "drawPolygon", "drawPath", "drawLine", "drawRect"};
                queue_.push_back(draws[pick(0, 4)]);
            }
        } else if (!followUp && on(kWideTargets) && isDrawing(n) && chance(0.3) && someTarget(true, g, image, sz)) {
            planHandles_[Role::Graphics] = g;
        }
        if (on(kDenseDashes) && n == "setStroke" && chance(0.5)) {
            const double r = uniform(0, 1);
            std::vector<jfloat> dash;
            if (r < 0.3) {
                dash = {1e-6f, 1e-6f};
            } else if (r < 0.5) {
                dash.assign(std::size_t(pick(2, 8)), float(uniform(1e-7, 1e-3)));
            } else {
                dash.resize(std::size_t(pick(100, 1500)));
                for (auto& d : dash) d = float(uniform(0.01, chance(0.5) ? 0.5 : 4));
            }
            planFloatArrays_["dash"] = dash;
            static const float widths[] = {-397, 397, 3.0895548f, 0.25f, 60, -60, 1000};
            planFloats_["width"] = widths[pick(0, 6)];
            planFloats_["dashPhase"] = float(uniform(0, 2));
            planned_ = true;
            if (chance(0.5)) {
                static const char* const draws[] = {"drawLine", "drawPolygon", "drawPath", "drawRect", "drawOval"};
                if (on(kDegenerateTransforms) && chance(0.5)) queue_.push_back("setTransform");
                queue_.push_back(draws[pick(0, 4)]);
            }
        }
        if (on(kDegenerateTransforms) && n == "setTransform" && (followUp || chance(0.4))) {
            std::vector<jdouble> m(6);
            const double r = uniform(0, 1);
            if (r < 0.25) {
                // Singular: every point onto one line or one point.
                m = {0, uniform(-2, 2), 0, 0, uniform(-10, 300), uniform(-10, 300)};
                if (chance(0.5)) std::swap(m[0], m[1]);
            } else if (r < 0.55) {
                // Large and skewed: user coordinates of a few hundred land
                // hundreds of thousands of pixels away.
                for (int k = 0; k < 4; ++k) m[std::size_t(k)] = uniform(-600, 600);
                m[4] = uniform(-300, 300);
                m[5] = uniform(-300, 300);
            } else if (r < 0.75) {
                // Strong skew, nearly singular or huge.
                const double a = uniform(-500, 500), b = uniform(-500, 500);
                m = {a, b, a * uniform(0.98, 1.02), b * uniform(0.98, 1.02) + uniform(-10, 10), uniform(-300, 300),
                     uniform(-300, 300)};
            } else {
                m = {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3), uniform(-3, 3), far_ ? farDouble() : 0,
                     far_ ? farDouble() : 0};
                const int k = int(pick(0, 3));
                m[std::size_t(k)] = uniform(-1e-9, 1e-9);
            }
            planDoubleArrays_["matrix"] = m;
            planned_ = true;
            if (chance(0.5)) queue_.insert(queue_.end(), {"setClip", "drawPath"});
        }
        if (on(kShortPaths) && n == "drawPath" && (followUp || chance(0.4))) {
            // Segment types that match their count and coordinates, with
            // closes between them (a line after a close starts again from
            // the contour's first point), and every flag combination.
            const int count = int(pick(1, 6));
            std::vector<jbyte> types;
            std::vector<jdouble> coords;
            static const int used[] = {2, 2, 4, 6, 0};
            const bool emptyContour = chance(0.4);  // move, close, then segments
            for (int k = 0; k < count; ++k) {
                int t = k == 0 && chance(0.8) ? 0 : chance(0.35) ? 4 : int(pick(0, 3));
                if (emptyContour && k == 1) t = 4;
                types.push_back(jbyte(t));
                for (int c = 0; c < used[t]; ++c) coords.push_back(chance(0.9) ? uniform(-100, 500) : farDouble());
            }
            planInts_["count"] = count;
            planByteArrays_["types"] = types;
            planDoubleArrays_["coords"] = coords;
            planInts_["flags"] = jint(pick(0, 0x7F));
        }
        if (on(kInvertedClips) && n == "setClip" && (followUp || chance(0.4))) {
            planInts_["count"] = 4;
            planNull_.insert("types");
            double x1 = uniform(-100, 400), y1 = uniform(-100, 400), x2 = uniform(-100, 400), y2 = uniform(-100, 400);
            if (chance(0.5)) {
                if (x1 < x2) std::swap(x1, x2);
            } else if (y1 < y2) {
                std::swap(y1, y2);
            }
            if (far_) x1 = farDouble();
            planDoubleArrays_["coords"] = {x1, y1, x2, y2};
            planned_ = true;
        }
        // Rarely on the widest rows: such a call may take seconds by the
        // definition of the exact blur, and one in a while finds the class.
        if (on(kExactLongBlurs) && n == "gaussianBlur" && chance(0.15) && someBuffer(chance(0.015), buffer, sz)) {
            planHandles_[Role::Buffer] = buffer;
            const jint w = sz.w >= sz.h ? sz.w : 1, x = jint(pick(0, w - 1)), len = jint(pick(1, w - x));
            const jint y = jint(pick(0, sz.h - 1));
            planIntArrays_["region"] = {x, y, len, 1, sz.w, sz.h};
            planDoubles_["stdDeviationX"] = uniform(2, 400);
            planDoubles_["stdDeviationY"] = uniform(0, 4);
            planInts_["exact"] = 1;
        }
        if (on(kTallColumnBlurs) && n == "gaussianBlur" && !planHandles_.count(Role::Buffer) && chance(0.2) &&
            someBuffer(chance(0.5), buffer, sz)) {
            planHandles_[Role::Buffer] = buffer;
            const jint cols = jint(std::min<long>(sz.w, pick(1, 3))), x = jint(pick(0, sz.w - cols));
            planIntArrays_["region"] = {x, 0, cols, sz.h, sz.w, sz.h};
            planDoubles_["stdDeviationX"] = chance(0.5) ? 0 : uniform(0, 3);
            planDoubles_["stdDeviationY"] = uniform(2, std::max(3.0, double(sz.h)));
            planInts_["exact"] = 0;
        }
        if (on(kWeightLimits) && n == "compose__II_3I_3I_3F" && chance(0.5)) {
            static const float k4s[] = {-3.0f, -3.001f, -3.002f, -3.01f, -4.0f, -100.0f, 3.0f, 3.01f, 100.0f,
                                        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                        1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 0.998f, -0.002f};
            static const float ks[] = {0, 1, 1.0001f, -0.0001f, 2, -1, 0.5f, std::numeric_limits<float>::quiet_NaN()};
            planFloatArrays_["weights"] = {ks[pick(0, 7)], ks[pick(0, 7)], ks[pick(0, 7)], k4s[pick(0, 15)]};
        }
    }

    void keep(Role r, jint h) { live_[r].push_back(h); }
    void retire(Role r) {
        auto it = picked_.find(r);
        if (it == picked_.end()) return;
        auto& pool = live_[r];
        auto at = std::find(pool.begin(), pool.end(), it->second);
        if (at == pool.end()) return;
        dead_.push_back(*at);
        if (dead_.size() > 64) dead_.erase(dead_.begin());
        pool.erase(at);
    }

    std::mt19937 rng_;
    std::unique_ptr<wyrtest::FakeJni> jni_;
    unsigned gen_;
    bool far_ = false;
    bool planned_ = false;  // a generator shaped this call
    std::deque<const char*> queue_;  // calls a generator asked for next
    bool inQueue_ = false;  // this call is one of them
    jint focus_ = 0;
    int focusLeft_ = 0;
    jint lastWidth_ = 0, lastHeight_ = 0;
    std::map<jint, Size> sizeOf_;   // buffer -> the size it was created with
    std::map<jint, jint> bufferOf_;  // image -> buffer
    std::map<jint, jint> imageOf_;   // graphics -> image
    std::map<Role, jint> planHandles_;
    std::map<std::string, jint> planInts_;
    std::map<std::string, double> planDoubles_;
    std::map<std::string, float> planFloats_;
    std::map<std::string, std::vector<jint>> planIntArrays_;
    std::map<std::string, std::vector<jdouble>> planDoubleArrays_;
    std::map<std::string, std::vector<jfloat>> planFloatArrays_;
    std::map<std::string, std::vector<jbyte>> planByteArrays_;
    std::set<std::string> planNull_;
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

// Where the run is, for the line printed when it aborts: a sanitizer
// report with abort_on_error=1 (the campaign sets it) or a crash.
struct Progress {
    unsigned seed = 0;
    long index = -1;
    const char* name = "";
    long total = 0;
} progress;

extern "C" void reportStop(int sig) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, "wyr_fuzz: stopped in seed %u at call %ld (%s) after %ld calls\n",
                                progress.seed, progress.index, progress.name, progress.total);
    if (n > 0) (void)!write(2, line, std::size_t(std::min(n, int(sizeof line) - 1)));
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// One timed call. Seed and index identify it, so it can be found again with --seeds and --verbose.
struct Slow {
    double ms;
    const char* name;
    unsigned seed;
    long index;
};

}  // namespace

int main(int argc, char** argv) {
    unsigned first = 1, last = 4;
    long calls = 20000;
    double slowLimitMs = 2000;
    bool verbose = false, awaiting = false, regressions = true;
    std::string only;  // run just the regression cases whose name contains this
    std::string chosen;  // generator names, comma separated (replaces the default set)
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seeds" && i + 1 < argc) {
            std::sscanf(argv[++i], "%u-%u", &first, &last);
            if (last < first) last = first;
        } else if (a == "--calls" && i + 1 < argc) {
            calls = std::atol(argv[++i]);
        } else if (a == "--slow-ms" && i + 1 < argc) {
            slowLimitMs = std::atof(argv[++i]);
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--awaiting") {
            awaiting = true;
        } else if (a == "--no-regressions") {
            regressions = false;
        } else if (a == "--case" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--generators" && i + 1 < argc) {
            chosen = argv[++i];
        } else if (a == "--list-cases") {
            for (const fuzzcases::Case& c : fuzzcases::cases())
                std::printf("%s%s\n", c.name, c.awaiting ? " awaiting" : "");
            return 0;
        } else {
            std::fprintf(stderr,
                         "usage: wyr_fuzz [--seeds FIRST-LAST] [--calls N] [--slow-ms MS] [--awaiting] "
                         "[--no-regressions] [--case NAME] [--list-cases] "
                         "[--generators NAMES] [--verbose]\n");
            return 2;
        }
    }
    std::signal(SIGABRT, reportStop);
    std::signal(SIGSEGV, reportStop);
    unsigned generators = generatorMask(awaiting);
    if (!chosen.empty()) {
        generators = 0;
        const std::string list = "," + chosen + ",";
        for (const auto& g : kGenerators)
            if (list.find("," + std::string(g.name) + ",") != std::string::npos || chosen == "all") generators |= g.bit;
        if (chosen != "none" && generators == 0) {
            std::fprintf(stderr, "wyr_fuzz: no generator named in '%s'; names:", chosen.c_str());
            for (const auto& g : kGenerators) std::fprintf(stderr, " %s", g.name);
            std::fprintf(stderr, " (or all, none)\n");
            return 2;
        }
    }

    bool failed = false;
    if (regressions) {
        int ran = 0, skipped = 0;
        for (const fuzzcases::Case& c : fuzzcases::cases()) {
            if (!only.empty() && std::string(c.name).find(only) == std::string::npos) continue;
            if (c.awaiting && !awaiting && only.empty()) {
                ++skipped;
                continue;
            }
            if (verbose) std::fprintf(stderr, "regression %s\n", c.name);
            progress.name = c.name;
            std::string failure;
            double slowestMs = 0;
            const char* slowest = "";
            {
                fuzzcases::Session session(slowLimitMs);
                c.run(session);
                failure = session.failure();
                slowestMs = session.slowestMs();
                slowest = session.slowest();
            }
            ++ran;
            if (verbose || !failure.empty())
                std::fprintf(stderr, "regression %s: %s (slowest call %s, %.1f ms)\n", c.name,
                             failure.empty() ? "ok" : failure.c_str(), slowest, slowestMs);
            if (!failure.empty()) failed = true;
        }
        std::printf("wyr_fuzz: %d regression cases ran%s, %d awaiting cases skipped\n", ran,
                    failed ? " (failures above)" : "", skipped);
    }

    std::vector<Slow> slowest;
    std::map<std::string, long> counts;
    long total = 0;
    const auto start = Clock::now();
    for (unsigned seed = first; seed <= last && !failed; ++seed) {
        Fuzz f(seed, generators);
        // The creating calls first, so that the pools fill.
        int creators[3] = {0, 0, 0};
        for (int k = 0; k < kCallCount; ++k) {
            const std::string n = kCalls[k].name;
            if (n == "createDataBuffer") creators[0] = k;
            if (n == "createNativeImage") creators[1] = k;
            if (n == "createGraphics") creators[2] = k;
        }
        for (long i = 0; i < calls; ++i) {
            int k;
            if (const char* next = f.queued()) {
                k = 0;
                while (k < kCallCount && std::strcmp(kCalls[k].name, next) != 0) ++k;
                if (k == kCallCount) continue;
            } else if (f.liveCount() < 6 && f.chance(0.5)) {
                k = creators[f.pick(0, 2)];
            } else {
                k = int(f.pick(0, kCallCount - 1));
            }
            // Keep the number of live objects bounded (a skipped call does
            // not count towards --calls).
            if (f.liveCount() > 40 && std::strncmp(kCalls[k].name, "create", 6) == 0) {
                --i;
                continue;
            }
            const Call& c = kCalls[k];
            if (verbose) std::fprintf(stderr, "%u:%ld %s\n", seed, i, c.name);
            progress = Progress{seed, i, c.name, total};
            f.begin(c.name);
            const auto t0 = Clock::now();
            c.run(f);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            f.end();
            ++counts[c.name];
            ++total;
            if (!f.jni().balanced()) {
                std::fprintf(stderr, "seed %u call %ld %s: pins %d releases %d violations %d\n", seed, i, c.name,
                             f.jni().pins(), f.jni().releases(), f.jni().violations());
                failed = true;
                break;
            }
            if (ms > slowLimitMs) {
                std::fprintf(stderr, "seed %u call %ld %s took %.0f ms\n", seed, i, c.name, ms);
                failed = true;
            }
            slowest.push_back(Slow{ms, c.name, seed, i});
            std::sort(slowest.begin(), slowest.end(), [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
            if (slowest.size() > 5) slowest.pop_back();
            if ((i & 255) == 255) f.clearArrays();
        }
        // Java lets everything go at the end.
        for (auto [role, h] : f.live()) {
            if (role == Role::Graphics) Java_com_brenk_wyr_internal_WYR_deleteGraphics(f.env(), nullptr, h);
        }
        for (auto [role, h] : f.live()) {
            if (role == Role::Image) Java_com_brenk_wyr_internal_WYR_deleteNativeImage(f.env(), nullptr, h);
        }
        for (auto [role, h] : f.live()) {
            if (role == Role::Buffer) Java_com_brenk_wyr_internal_WYR_deleteDataBuffer(f.env(), nullptr, h);
        }
        if (failed) break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("wyr_fuzz: seeds %u-%u, %ld calls in %.1f s (%.0f calls/s), %zu of %d entry points called\n", first,
                last, total, seconds, total / std::max(seconds, 1e-9), counts.size(), kCallCount);
    std::printf("slowest calls:\n");
    for (const Slow& s : slowest) std::printf("  %8.2f ms  %s (seed %u, call %ld)\n", s.ms, s.name, s.seed, s.index);
    if (int(counts.size()) < kCallCount) std::printf("warning: not every entry point was called\n");
    return failed ? 1 : 0;
}
