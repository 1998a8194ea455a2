/*
 * Checks the handle tables: each maps objects to 32-bit ids and back. Ids are never zero, and an
 * object keeps one id until it is removed. Each table has its own counter, which wraps past zero,
 * and each kind of handle has its own table.
 */
#include "platform/win/Handles.h"

#include <gtest/gtest.h>

using bn::win::HandleTable;

TEST(Handles, IssuesNonZeroIdsAndRefusesUnknownOnes)
{
    HandleTable t;
    int a = 0, b = 0;
    const uint32_t ia = t.add(&a), ib = t.add(&b);
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ib, 0u);
    EXPECT_NE(ia, ib);
    // Adding an object that is already there gives back its existing id.
    EXPECT_EQ(t.add(&a), ia);  // one id per object
    EXPECT_EQ(t.get<int>(ia), &a);
    EXPECT_EQ(t.idOf(&b), ib);
    EXPECT_EQ(t.lookup(0), nullptr);
    EXPECT_EQ(t.lookup(ib + 1000), nullptr);
    EXPECT_EQ(t.add(nullptr), 0u);

    EXPECT_TRUE(t.remove(ia));
    EXPECT_FALSE(t.remove(ia));
    EXPECT_EQ(t.lookup(ia), nullptr);
    EXPECT_EQ(t.idOf(&a), 0u);
    // A freed id is not reused at once, so a stale id cannot reach the next object.
    EXPECT_NE(t.add(&a), ia);  // a freed id is not handed out again at once
    EXPECT_TRUE(t.removeObject(&b));
    EXPECT_EQ(t.lookup(ib), nullptr);
}

TEST(Handles, CounterWrapsPastZero)
{
    // The constructor argument sets the first id. The counter runs FFFFFFFE, FFFFFFFF, and then 1,
    // skipping zero.
    HandleTable t(0xFFFFFFFE);
    int objs[3] = {};
    EXPECT_EQ(t.add(&objs[0]), 0xFFFFFFFEu);
    EXPECT_EQ(t.add(&objs[1]), 0xFFFFFFFFu);
    EXPECT_EQ(t.add(&objs[2]), 1u);
    EXPECT_EQ(t.get<int>(1), &objs[2]);
}

TEST(Handles, KindsAreSeparateTables)
{
    int window = 0, bitmap = 0;
    const uint32_t hw = bn::win::windowHandles().add(&window);
    const uint32_t hb = bn::win::bitmapHandles().add(&bitmap);
    EXPECT_NE(hw, hb);
    EXPECT_EQ(bn::win::bitmapHandles().lookup(hw), nullptr);
    EXPECT_EQ(bn::win::windowHandles().lookup(hb), nullptr);
    EXPECT_EQ(bn::win::dcHandles().lookup(hw), nullptr);
    EXPECT_EQ(bn::win::moduleHandles().lookup(hb), nullptr);
    EXPECT_EQ(bn::win::windowHandles().get<int>(hw), &window);
    // These tables are global and live for the whole test run, so the entries are removed.
    bn::win::windowHandles().remove(hw);
    bn::win::bitmapHandles().remove(hb);
}
