// The entry points pin their arrays in parameter order and release them in
// reverse order without copying back.
#include <gtest/gtest.h>

#include "support/Spine.h"

using namespace wyrtest;
using Ev = FakeJni::Event;

namespace {
// Pins and releases of one call, in order.
std::vector<Ev> pinsAndReleases(const FakeJni& jni, size_t from) {
    // Length queries are left out, so the result can be compared by position. Events before index
    // from belong to earlier calls.
    std::vector<Ev> out;
    for (size_t i = from; i < jni.events().size(); ++i)
        if (jni.events()[i].kind != Ev::Length) out.push_back(jni.events()[i]);
    return out;
}

// For arrays a and b the log must read pin a, pin b, release b, release a. The release of array i
// is therefore found i places from the end.
void expectNested(const std::vector<Ev>& ev, std::initializer_list<jarray> order) {
    const std::vector<jarray> arrays(order);
    // A wrong count leaves this helper at once, before the loop indexes past the end.
    ASSERT_EQ(ev.size(), 2 * arrays.size());
    for (size_t i = 0; i < arrays.size(); ++i) {
        EXPECT_EQ(ev[i].kind, Ev::Pin);
        EXPECT_EQ(ev[i].array, arrays[i]);
        const Ev& r = ev[ev.size() - 1 - i];
        EXPECT_EQ(r.kind, Ev::Release);
        EXPECT_EQ(r.array, arrays[i]);
        // With JNI_ABORT the elements are freed without being written back to the Java array,
        // which suits arrays that are only read.
        EXPECT_EQ(r.mode, JNI_ABORT);
    }
}
}  // namespace

TEST(PinOrder, EveryDrawingCallPinsInParameterOrderAndReleasesInReverse) {
    Canvas c(20, 20);
    // The fourth segment, a close, takes no coordinates, so six doubles are enough for four types.
    std::vector<jbyte> types{0, 1, 1, 4};
    std::vector<jdouble> coords{1, 1, 10, 1, 10, 10};
    std::vector<jint> xs{1, 10, 10}, ys{1, 1, 10};
    std::vector<jdouble> m{1, 0, 0, 1, 2, 3};
    // The arrays are created once and kept, because the events are matched by array reference.
    jarray t = c.jni.bytes(types), k = c.jni.doubles(coords), x = c.jni.ints(xs), y = c.jni.ints(ys),
           mm = c.jni.doubles(m);
    // The log grows through the whole test, so its length is noted again before each call.
    size_t from = c.jni.events().size();
    WYR(drawPath)(c.env(), nullptr, c.graphics, 4, jbyteArray(t), jdoubleArray(k), JNI_TRUE, 3);
    expectNested(pinsAndReleases(c.jni, from), {t, k});
    from = c.jni.events().size();
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, jbyteArray(t), jdoubleArray(k), JNI_TRUE);
    expectNested(pinsAndReleases(c.jni, from), {t, k});
    for (auto fn : {WYR(drawPolygon), WYR(fillPolygon), WYR(drawPolyline)}) {
        from = c.jni.events().size();
        fn(c.env(), nullptr, c.graphics, 3, jintArray(x), jintArray(y));
        expectNested(pinsAndReleases(c.jni, from), {x, y});
    }
    from = c.jni.events().size();
    WYR(setTransform)(c.env(), nullptr, c.graphics, jdoubleArray(mm));
    expectNested(pinsAndReleases(c.jni, from), {mm});
    EXPECT_TRUE(c.jni.balanced());
}
