#include "Addapters/mmcommon/TopicRegistry.h"

#include <gtest/gtest.h>

namespace {

// A map as the registry holds it: only its references are counted.
struct FakeDocument {
    ULONG refs = 0;
    ULONG AddRef() { return ++refs; }
    ULONG Release() { return --refs; }
};

using Registry = TopicRegistry<FakeDocument>;

} // namespace

TEST(TopicRegistry, TiesBothWays)
{
    FakeDocument map1, map2;
    {
        Registry registry;
        EXPECT_FALSE(registry.Set(7, u"{A}", &map1));
        EXPECT_EQ(registry.TaskOf(u"{A}"), 7);
        EXPECT_EQ(*registry.GuidOf(7), u"{A}");
        EXPECT_EQ(registry.DocumentOf(7), &map1);
        EXPECT_EQ(map1.refs, 1u);

        // Tied again: the old GUID no longer finds the task, the old map is let go.
        EXPECT_TRUE(registry.Set(7, u"{B}", &map2));
        EXPECT_FALSE(registry.IsKnownGuid(u"{A}"));
        EXPECT_EQ(registry.TaskOf(u"{B}"), 7);
        EXPECT_EQ(map1.refs, 0u);
        EXPECT_EQ(map2.refs, 1u);

        // A GUID since tied to another task keeps that tie when the first task goes.
        registry.Set(8, u"{B}", &map2);
        EXPECT_EQ(registry.Remove(7), Registry::Removal::Removed);
        EXPECT_EQ(registry.TaskOf(u"{B}"), 8);
        EXPECT_EQ(registry.GuidOf(7), nullptr);
        EXPECT_EQ(registry.DocumentOf(7), nullptr);

        EXPECT_EQ(registry.Remove(7), Registry::Removal::NoGuid);
        registry.Set(9, u"{C}", nullptr);
        EXPECT_EQ(registry.Remove(9), Registry::Removal::NoDocument);
        EXPECT_FALSE(registry.IsKnownGuid(u"{C}"));
        EXPECT_EQ(registry.TaskOf(u"{c}"), std::nullopt); // GUID texts compare exactly

        registry.Set(10, u"{D}", &map1);
        registry.Clear();
        EXPECT_EQ(registry.Size(), 0u);
        EXPECT_FALSE(registry.IsKnownGuid(u"{B}"));
        EXPECT_EQ(map1.refs, 0u);
        registry.Set(11, u"{E}", &map1);
    }
    EXPECT_EQ(map1.refs, 0u); // released with the registry
    EXPECT_EQ(map2.refs, 0u);
}
