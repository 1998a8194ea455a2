/*
 * Checks how custom attributes travel as a count followed by numbered name/value pairs through
 * setter and getter callbacks. It also checks how leniently the count is parsed and how far
 * reading goes. Finally, it saves and loads attributes on a headless task. FakeTopicAttributes
 * stands for a topic's attribute store and records both the write order and the number of reads.
 */
#include "Addapters/mmcommon/AttributePairs.h"
#include "Addapters/mmcommon/HeadlessTask.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

// A topic's custom attributes, as the adapters reach them, in a plain map; `written` keeps the order.
struct FakeTopicAttributes {
    std::map<std::u16string, std::u16string> values;
    std::vector<std::u16string> written;
    // Counts getter calls, so a test can bound how many reads a count asks for.
    int reads = 0;

    SetTopicAttribute setter()
    {
        return [this](std::u16string_view name, std::u16string_view value) {
            // Writing a name again overwrites its value but appends the name to `written` once
            // more.
            values[std::u16string(name)] = value;
            written.emplace_back(name);
        };
    }
    GetTopicAttribute getter()
    {
        return [this](std::u16string_view name) -> std::optional<std::u16string> {
            ++reads;
            const auto it = values.find(std::u16string(name));
            return it == values.end() ? std::nullopt : std::optional<std::u16string>(it->second);
        };
    }
};

// The empty third value checks that an empty value still round-trips as a pair.
const AttributePairs kThree = {{u"Alarm", u"TRUE"}, {u"Owner", u"Ann"}, {u"Empty", u""}};

// Compares in order, unlike sameSet below.
bool same(const AttributePairs& a, const AttributePairs& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].value != b[i].value) return false;
    return true;
}

// The task gives its attributes in its own order.
bool sameSet(AttributePairs a, AttributePairs b)
{
    const auto byName = [](const AttributePair& x, const AttributePair& y) { return x.name < y.name; };
    std::sort(a.begin(), a.end(), byName);
    std::sort(b.begin(), b.end(), byName);
    return same(a, b);
}

} // namespace

TEST(AttributePairs, TravelAsNumberedPairs)
{
    FakeTopicAttributes topic;
    // The count is written first, then the name and value for each index from 0, as the expected
    // order shows.
    WriteAttributePairs(kThree, topic.setter());
    const std::vector<std::u16string> order = {u"CountOfAttributes", u"NameOfAttribute0", u"ValueOfAttribute0",
                                               u"NameOfAttribute1", u"ValueOfAttribute1", u"NameOfAttribute2",
                                               u"ValueOfAttribute2"};
    EXPECT_EQ(topic.written, order);
    EXPECT_EQ(topic.values[u"CountOfAttributes"], u"3");
    EXPECT_EQ(topic.values[u"NameOfAttribute1"], u"Owner");
    EXPECT_TRUE(same(ReadAttributePairs(topic.getter()), kThree));
}

TEST(AttributePairs, TheCountIsReadAsTextToULongReadsIt)
{
    // A leading space and trailing letters still read as 2. "-1" and "" give 0. The huge counts
    // stop at the three pairs actually present.
    const struct { std::u16string count; size_t pairs; } cases[] = {
        {u" 2", 2}, {u"2abc", 2}, {u"-1", 0}, {u"", 0}, {u"99999999999", 3}, {u"2000000000", 3},
    };
    for (const auto& c : cases) {
        FakeTopicAttributes topic;
        WriteAttributePairs(kThree, topic.setter());
        topic.values[u"CountOfAttributes"] = c.count;
        topic.reads = 0;
        // The bound of 8 reads is one count read, plus two reads for each of the three pairs, plus
        // one failed read of the fourth name.
        EXPECT_EQ(ReadAttributePairs(topic.getter()).size(), c.pairs) << bn::com::utf16ToUtf8(c.count);
        // A count beyond the pairs there ends at the first missing name, not after billions of calls.
        EXPECT_LE(topic.reads, 8) << bn::com::utf16ToUtf8(c.count);
    }
    // A topic with no count at all gives no pairs.
    FakeTopicAttributes none;
    EXPECT_TRUE(ReadAttributePairs(none.getter()).empty());
}

TEST(AttributePairs, SavingReplacesTheTasksAttributes)
{
    CComPtr<HeadlessDocumentData> host;
    const CComPtr<ITask> task = NewHeadlessTask(host, u"Topic");
    ASSERT_TRUE(task);
    CComPtr<ITaskAttributes> attributes;
    ASSERT_EQ(task->get_Attributes(&attributes), S_OK);
    // The attribute "Old" must be gone after saving, which sameSet checks by comparing only
    // kThree.
    ASSERT_EQ(attributes->SetAttribute(CComBSTR(u"Old"), CComBSTR(u"1")), S_OK);

    // Saving replaces what the task had.
    EXPECT_EQ(SaveTaskAttributes(attributes, kThree), S_OK);
    EXPECT_TRUE(sameSet(LoadTaskAttributes(attributes), kThree));
    // A null attributes pointer is refused with E_POINTER on save and gives an empty list on load.
    EXPECT_EQ(SaveTaskAttributes(nullptr, kThree), E_POINTER);
    EXPECT_TRUE(LoadTaskAttributes(nullptr).empty());
}
