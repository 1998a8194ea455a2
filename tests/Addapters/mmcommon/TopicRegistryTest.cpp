#include "Addapters/mmcommon/TopicRegistry.h"

#include <gtest/gtest.h>

namespace {

// A map as the registry holds it: only its references are counted; it is its own identity.
struct FakeDocument : IUnknown {
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid != IID_IUnknown) return E_NOINTERFACE;
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

using Registry = TopicRegistry<FakeDocument>;

} // namespace

TEST(TopicRegistry, TiesBothWays)
{
    FakeDocument map1, map2;
    {
        Registry registry;
        EXPECT_FALSE(registry.Set(7, u"{A}", &map1));
        EXPECT_EQ(registry.TaskOf(u"{A}", &map1), 7);
        EXPECT_EQ(*registry.GuidOf(7), u"{A}");
        EXPECT_EQ(registry.DocumentOf(7), &map1);
        EXPECT_EQ(map1.refs, 1u);

        // Tied again: the old GUID no longer finds the task, the old map is let go.
        EXPECT_TRUE(registry.Set(7, u"{B}", &map2));
        EXPECT_FALSE(registry.IsKnownGuid(u"{A}", nullptr));
        EXPECT_EQ(registry.TaskOf(u"{B}", &map2), 7);
        EXPECT_EQ(map1.refs, 0u);
        EXPECT_EQ(map2.refs, 1u);

        // A GUID since tied to another task keeps that tie when the first task goes.
        registry.Set(8, u"{B}", &map2);
        EXPECT_EQ(registry.Remove(7), Registry::Removal::Removed);
        EXPECT_EQ(registry.TaskOf(u"{B}", &map2), 8);
        EXPECT_EQ(registry.GuidOf(7), nullptr);
        EXPECT_EQ(registry.DocumentOf(7), nullptr);

        EXPECT_EQ(registry.Remove(7), Registry::Removal::NoGuid);
        registry.Set(9, u"{C}", nullptr);
        EXPECT_EQ(registry.Remove(9), Registry::Removal::NoDocument);
        EXPECT_FALSE(registry.IsKnownGuid(u"{C}", nullptr));
        EXPECT_EQ(registry.TaskOf(u"{c}", nullptr), std::nullopt); // GUID texts compare exactly

        registry.Set(10, u"{D}", &map1);
        registry.Clear();
        EXPECT_EQ(registry.Size(), 0u);
        EXPECT_FALSE(registry.IsKnownGuid(u"{B}", nullptr));
        EXPECT_EQ(map1.refs, 0u);
        registry.Set(11, u"{E}", &map1);
    }
    EXPECT_EQ(map1.refs, 0u); // released with the registry
    EXPECT_EQ(map2.refs, 0u);
}

// Copies of one map hold the same GUIDs: a GUID finds the task tied to it in the map asked about.
TEST(TopicRegistry, AGuidIsTiedOnceInEachMap)
{
    FakeDocument copy1, copy2;
    Registry registry;
    registry.Set(1, u"{A}", &copy1);
    registry.Set(2, u"{A}", &copy2);
    EXPECT_EQ(registry.TaskOf(u"{A}", &copy1), 1);
    EXPECT_EQ(registry.TaskOf(u"{A}", &copy2), 2);
    EXPECT_EQ(registry.TaskOf(u"{A}", nullptr), 2) << "without a map: the task tied last";

    // Another task tied to the topic in the first copy takes it there only.
    registry.Set(3, u"{A}", &copy1);
    EXPECT_EQ(registry.TaskOf(u"{A}", &copy1), 3);
    EXPECT_EQ(registry.TaskOf(u"{A}", &copy2), 2);
    EXPECT_EQ(*registry.GuidOf(1), u"{A}") << "the task's own tie stays";

    EXPECT_EQ(registry.Remove(2), Registry::Removal::Removed);
    EXPECT_EQ(registry.TaskOf(u"{A}", &copy2), std::nullopt);
    EXPECT_EQ(registry.TaskOf(u"{A}", &copy1), 3);

    // A tie without a map answers for any map, and takes the GUID's place in every map.
    registry.Set(4, u"{B}", &copy1);
    registry.Set(5, u"{B}", nullptr);
    EXPECT_EQ(registry.TaskOf(u"{B}", &copy2), 5);
    EXPECT_EQ(registry.TaskOf(u"{B}", &copy1), 5);
    registry.Remove(5);
    EXPECT_FALSE(registry.IsKnownGuid(u"{B}", &copy1));
}
