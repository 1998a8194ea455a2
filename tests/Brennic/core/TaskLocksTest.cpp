// Locks: a topic is locked by its own lock or an ancestor's, the nearest lock decides about the
// notes, and a subtree counts as locked when any topic in it is.
#include "Brennic/core/TaskLocks.h"
#include "ModelFixture.h"
#include "platform/com/Bstr.h"

using bn::com::CComBSTR;
using namespace bn::test;

namespace {

class TaskLocksTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        //  A (locked, notes locked)      D          F
        //    B (locked, notes free)        E (locked)
        //      C
        a = Add(0, u"A");
        b = Add(a->InternalGetID(), u"B");
        c = Add(b->InternalGetID(), u"C");
        d = Add(0, u"D");
        e = Add(d->InternalGetID(), u"E");
        f = Add(0, u"F");
        a->SetLockInfo(VARIANT_TRUE, VARIANT_TRUE, CComBSTR(u"pw"));
        b->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
        e->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
        // A lock flag passed as anything but VARIANT_TRUE does not lock.
        f->SetLockInfo(1, 1, nullptr);
    }
    CTask *a, *b, *c, *d, *e, *f;
};

TEST_F(TaskLocksTest, ATopicIsLockedByItsOwnLockOrAnAncestors)
{
    const std::pair<CTask*, bool> cases[] = {{a, true}, {b, true}, {c, true}, {d, false},
                                             {e, true}, {f, false}, {nullptr, false}};
    for (const auto& [task, locked] : cases)
        EXPECT_EQ(locked, IsTaskLocked(task)) << (task ? bn::com::utf16ToUtf8(NameOf(task)) : "null");
}

TEST_F(TaskLocksTest, TheNearestLockDecidesWhetherTheNotesAreLocked)
{
    bool notes = false;
    EXPECT_TRUE(GetNotesLock(a, notes));
    EXPECT_TRUE(notes);
    notes = true;
    EXPECT_TRUE(GetNotesLock(c, notes));  // B is nearer than A
    EXPECT_FALSE(notes);
    notes = true;
    EXPECT_FALSE(GetNotesLock(f, notes));
    EXPECT_TRUE(notes) << "left alone when nothing is locked";
    EXPECT_FALSE(GetNotesLock(nullptr, notes));
}

TEST_F(TaskLocksTest, ASubtreeIsLockedWhenAnyOfItsTopicsIs)
{
    const std::pair<CTask*, bool> cases[] = {{a, true}, {c, false}, {d, true}, {e, true}, {f, false}};
    for (const auto& [task, locked] : cases)
        EXPECT_EQ(locked, IsSubtreeLocked(task)) << bn::com::utf16ToUtf8(NameOf(task));
    EXPECT_FALSE(IsSubtreeLocked(nullptr));
    // A lock far down a long branch is found too.
    CTask* deep = f;
    for (int i = 0; i < 40; ++i)
        deep = Add(deep->InternalGetID(), u"x");
    EXPECT_FALSE(IsSubtreeLocked(f));
    deep->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
    EXPECT_TRUE(IsSubtreeLocked(f));
}

} // namespace
