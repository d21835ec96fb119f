/*
 * Checks the holder that pins several Java arrays for one native call, using a fake JNI that
 * records each length query, pin and release. Arrays are added first, each add returning an index
 * for later queries; pin() then takes them all or none, and the destructor releases what is held.
 * The tests compare the recorded events with the expected order and release modes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/FakeJni.h"
#include "jnisupport/PinnedArrays.h"

using wyr::Access;
using wyr::PinnedArrays;
using wyrtest::FakeJni;
using Ev = FakeJni::Event;

TEST(PinnedArrays, PinsInOrderAndReleasesInReverseWithModes) {
    FakeJni fake;
    std::vector<jint> a{1, 2};
    std::vector<jdouble> b{3};
    std::vector<jbyte> c{4, 5, 6};
    jarray ja = fake.ints(a), jb = fake.doubles(b), jc = fake.bytes(c);
    {
        PinnedArrays pins(fake.env());
        const int ia = pins.add(ja);
        // A null array still takes an index, but is never pinned: four adds lead to three pins.
        const int ib = pins.add(nullptr);
        const int ic = pins.add(jb, Access::Write);
        const int id = pins.add(jc);
        EXPECT_EQ(pins.length(ia), 2);
        EXPECT_EQ(pins.length(ib), 0);
        EXPECT_FALSE(pins.present(ib));
        EXPECT_EQ(pins.length(ic), 1);
        EXPECT_EQ(pins.length(id), 3);
        ASSERT_TRUE(pins.pin());
        EXPECT_EQ(pins.data<jint>(ia)[1], 2);
        EXPECT_EQ(pins.data<jint>(ib), nullptr);
        EXPECT_EQ(fake.pinnedNow(), 3);
    }
    // The inner scope has ended, so the destructor has already released everything.
    EXPECT_TRUE(fake.balanced());
    std::vector<Ev> pinsAndReleases;
    for (const Ev& e : fake.events())
        if (e.kind != Ev::Length) pinsAndReleases.push_back(e);
    ASSERT_EQ(pinsAndReleases.size(), 6u);
    const jarray order[] = {ja, jb, jc, jc, jb, ja};
    // Only the last three entries are compared. Mode 0 copies jb back because it was added for
    // writing; JNI_ABORT drops the buffers of the two added with the default access.
    const jint modes[] = {0, 0, 0, JNI_ABORT, 0, JNI_ABORT};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pinsAndReleases[i].kind, i < 3 ? Ev::Pin : Ev::Release) << i;
        EXPECT_EQ(pinsAndReleases[i].array, order[i]) << i;
        if (i >= 3) {
            EXPECT_EQ(pinsAndReleases[i].mode, modes[i]) << i;
        }
    }
}

TEST(PinnedArrays, FailedPinReleasesThoseAlreadyPinnedWithoutCopyBack) {
    for (int failing = 0; failing < 3; ++failing) {
        FakeJni fake;
        std::vector<jint> a{1}, b{2}, c{3};
        jarray arrays[] = {fake.ints(a), fake.ints(b), fake.ints(c)};
        {
            PinnedArrays pins(fake.env());
            for (jarray x : arrays) pins.add(x, Access::Write);
            fake.failPin(failing);
            EXPECT_FALSE(pins.pin());
            // Checked while the holder still exists, so pin() itself must undo the earlier pins
            // rather than leave them to the destructor.
            EXPECT_EQ(fake.pinnedNow(), 0);
        }
        EXPECT_TRUE(fake.balanced());
        // The failed attempt counts as a pin: with failing = 2 there are three pins but two
        // releases, and the destructor must add no third.
        EXPECT_EQ(fake.pins(), failing + 1);  // nothing pinned after the failure
        EXPECT_EQ(fake.releases(), failing);
        for (const Ev& e : fake.events())
            if (e.kind == Ev::Release) {
                EXPECT_EQ(e.mode, JNI_ABORT);
            }
    }
}

TEST(PinnedArrays, LengthsAreReadBeforeAnythingIsPinned) {
    FakeJni fake;
    std::vector<jint> a{1}, b{2};
    PinnedArrays pins(fake.env());
    pins.add(fake.ints(a));
    pins.add(fake.ints(b));
    ASSERT_TRUE(pins.pin());
    bool pinned = false;
    for (const Ev& e : fake.events()) {
        if (e.kind == Ev::Pin) pinned = true;
        // Once the flag is set it stays set, so a length query after the first pin fails the test.
        EXPECT_FALSE(pinned && e.kind == Ev::Length);
    }
}

TEST(PinnedArrays, ArrayShorterThanItsMinimumPinsNothing) {
    wyrtest::FakeJni jni;
    std::vector<jint> four(4), six(6);
    {
        PinnedArrays pins(jni.env());
        pins.add(jni.ints(six), 6);
        // Four elements against a minimum of five also keep the first array, which is long enough,
        // from being pinned.
        pins.add(jni.ints(four), 5);
        EXPECT_FALSE(pins.longEnough());
        EXPECT_FALSE(pins.pin());
        EXPECT_EQ(jni.pins(), 0);
    }
    {
        PinnedArrays pins(jni.env());
        pins.add(nullptr, 100);  // absent, not short: the caller decides
        // A length equal to the minimum is enough.
        const int a = pins.add(jni.ints(four), 4);
        EXPECT_TRUE(pins.pin());
        EXPECT_NE(pins.data<jint>(a), nullptr);
    }
    EXPECT_TRUE(jni.balanced());
}
