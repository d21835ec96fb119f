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

namespace {
// Out of line, so that the compiler does not take a later release or
// upgrade for a use after this possible delete.
[[gnu::noinline]] void letGo(StateObject* o) { o->release(); }
[[gnu::noinline]] void destroy(StateObject* o) { delete o; }
}  // namespace

// An upgrade holds the object like any count; one that was never counted
// (destroyed directly) or whose last count is gone can not be held.
TEST(StateObject, AnUpgradeHoldsAndAGoneObjectCanNotBeHeld) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    p->addRef();
    WeakRef<Probe> w;
    ASSERT_TRUE(w.assign(p));
    {
        Counted<Probe> held = w.lock();
        ASSERT_TRUE(held);
        EXPECT_EQ(p->refCount(), 2);
        letGo(p);  // Java's reference: the hold keeps it
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(w.lock());
    EXPECT_EQ(w.get(), nullptr);

    auto* never = new Probe(&destroyed);  // a count of 0: not holdable
    WeakRef<Probe> v;
    ASSERT_TRUE(v.assign(never));
    EXPECT_FALSE(v.lock());
    ASSERT_TRUE(v.assign(never));
    destroy(never);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(v.lock());
}
