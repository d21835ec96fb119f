/*
 * Checks counted state objects and the weak references to them, using a probe that counts its
 * destructions.
 */
#include <gtest/gtest.h>

#include "wyr/core/StateObject.h"

using namespace wyr;

namespace {
// Adds one to the caller's counter when destroyed; the counter must outlive the probe.
struct Probe : StateObject {
    explicit Probe(int* destroyed) : destroyed(destroyed) {}
    ~Probe() override { ++*destroyed; }
    int* destroyed;
};
}  // namespace

TEST(StateObject, DestroyedByTheReleaseThatBringsTheCountToZero) {
    int destroyed = 0;
    // A new object starts with no references, so it must be on the heap and needs an addRef before
    // its first release.
    auto* p = new Probe(&destroyed);
    p->addRef();
    p->addRef();
    p->release();
    EXPECT_EQ(destroyed, 0);
    p->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(StateObject, WeakRefReadsNullOnceTheTargetIsGone) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    p->addRef();
    WeakRef<Probe> a, b;
    ASSERT_TRUE(a.assign(p));
    ASSERT_TRUE(b.assign(p));
    EXPECT_EQ(a.get(), p);
    p->release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(a.get(), nullptr);  // the token was dropped; still null
    EXPECT_EQ(b.get(), nullptr);
}

TEST(StateObject, ReassigningAWeakRefSwitchesTargets) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    auto* q = new Probe(&destroyed);
    p->addRef();
    q->addRef();
    WeakRef<Probe> w;
    w.assign(p);
    w.assign(q);
    // The reference has moved on to q, so the death of p must not clear it.
    p->release();
    EXPECT_EQ(w.get(), q);
    w.assign(nullptr);
    EXPECT_EQ(w.get(), nullptr);
    q->release();
    EXPECT_EQ(destroyed, 2);
}
