// The GUID index against a plain map through many inserts and erases, so that entries moved back
// into the holes that erasing leaves are still found.
#include "platform/com/Guid.h"
#include "standins/mindmanager/GuidIndex.h"
#include "standins/mindmanager/MapDocument.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace bn::standins::mm;

TEST(GuidIndex, FollowsInsertsAndErasesLikeAPlainMap)
{
    std::vector<std::unique_ptr<MapTopic>> topics;
    for (int i = 0; i < 3000; ++i) topics.push_back(MapDocument::newTopic(u""));
    GuidIndex index;
    std::map<std::u16string, MapTopic*> expected;
    std::mt19937 random(7);
    for (int step = 0; step < 40000; ++step) {
        MapTopic* t = topics[random() % topics.size()].get();
        if (random() % 3) {
            EXPECT_TRUE(index.insert(t->guid, t));
            expected[t->guid] = t;
        } else {
            index.erase(t->guid, t);
            expected.erase(t->guid);
        }
    }
    EXPECT_EQ(index.size(), expected.size());
    for (const auto& t : topics) {
        auto it = expected.find(t->guid);
        EXPECT_EQ(index.find(t->guid), it == expected.end() ? nullptr : it->second);
        EXPECT_EQ(index.find(*bn::com::guidFromString(t->guid)), index.find(t->guid)) << "parsed and text agree";
    }
    std::u16string lower = topics.front()->guid;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'F') c = char16_t(c + 32);
    EXPECT_EQ(index.find(lower), index.find(topics.front()->guid)) << "any case";

    // Not GUIDs, and an erase naming another topic, change nothing.
    EXPECT_FALSE(index.insert(u"not a guid", topics.front().get()));
    EXPECT_EQ(index.find(u""), nullptr);
    const size_t before = index.size();
    for (const auto& [guid, topic] : expected) index.erase(guid, topics.back().get() == topic ? nullptr : topics.back().get());
    EXPECT_EQ(index.size(), before);
}
