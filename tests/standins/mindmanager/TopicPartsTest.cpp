// The parts of a topic and of a map that clients get as objects of their own: task information,
// colours (copies) and the summary; their changes, their checks, and their calls once the topic is
// gone or the map closed.
#include "standins/mindmanager/CMmColor.h"
#include "standins/mindmanager/CMmSummary.h"
#include "standins/mindmanager/CMmTask.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace bn::standins::mm;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

struct Fixture {
    Fixture()
    {
        map = std::make_shared<MapState>();
        MapTopic* t = map->doc.central().insertChild(0, MapDocument::newTopic(u"Task"));
        map->doc.indexSubtree(*t);
        guid = t->guid;
        map->beforeChange = [this](MapTopic& topic) { notices.push_back("before " + std::to_string(topic.task.priority)); };
        map->afterChange = [this](MapTopic& topic) { notices.push_back("after " + std::to_string(topic.task.priority)); };
    }
    std::shared_ptr<MapState> map;
    std::u16string guid;
    std::vector<std::string> notices;
};

TEST(TopicParts, TaskPutsAreCheckedAndEachIsOneChange)
{
    Fixture f;
    CComPtr<CMmTask> task;
    ASSERT_EQ(bn::com::createObject(&task, f.map, f.guid), S_OK);
    EXPECT_EQ(task->put_Priority(3), S_OK);
    EXPECT_EQ(f.notices, (std::vector<std::string>{"before 0", "after 3"}));
    EXPECT_TRUE(f.map->modified);

    struct Case {
        const char* name;
        HRESULT (CMmTask::*put)(LONG);
        LONG bad, good;
    } cases[] = {
        {"priority", &CMmTask::put_Priority, 10, 9},
        {"complete", &CMmTask::put_Complete, -2, -1},
        {"unit", &CMmTask::put_DurationUnit, 4, 3},
        {"hours", &CMmTask::put_DurationHours, -1, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.notices.clear();
        EXPECT_EQ((task.p->*c.put)(c.bad), E_INVALIDARG);
        EXPECT_TRUE(f.notices.empty()) << "a refused value changes nothing";
        EXPECT_EQ((task.p->*c.put)(c.good), S_OK);
    }
    EXPECT_EQ(task->put_Categories(CComBSTR(u"A;B")), S_OK);
    CComBSTR categories;
    EXPECT_EQ(task->get_Categories(&categories), S_OK);
    EXPECT_EQ(categories.view(), u"A;B");
    LONG unit = 0;
    EXPECT_EQ(task->get_DurationUnit(&unit), S_OK);
    EXPECT_EQ(unit, 3);
    EXPECT_EQ(task->get_Priority(nullptr), E_POINTER);
}

TEST(TopicParts, CallsFailOnceTheTopicIsGoneOrTheMapClosed)
{
    Fixture f;
    CComPtr<CMmTask> task;
    ASSERT_EQ(bn::com::createObject(&task, f.map, f.guid), S_OK);
    // A listener deletes the topic before the change: the change does not happen.
    f.map->beforeChange = [&](MapTopic& topic) {
        f.map->doc.unindexSubtree(topic);
        topic.parent()->takeChild(&topic);
    };
    EXPECT_EQ(task->put_Priority(2), E_UNEXPECTED);
    LONG priority = 0;
    EXPECT_EQ(task->get_Priority(&priority), E_UNEXPECTED);

    Fixture g;
    CComPtr<CMmTask> other;
    CComPtr<CMmSummary> summary;
    ASSERT_EQ(bn::com::createObject(&other, g.map, g.guid), S_OK);
    ASSERT_EQ(bn::com::createObject(&summary, g.map), S_OK);
    g.map->closed = true;
    EXPECT_EQ(other->get_Priority(&priority), E_UNEXPECTED);
    CComBSTR text;
    EXPECT_EQ(summary->get_Author(&text), E_UNEXPECTED);
    EXPECT_EQ(summary->put_Author(CComBSTR(u"x")), E_UNEXPECTED);
}

TEST(TopicParts, SummaryTextsAndColourCopies)
{
    Fixture f;
    CComPtr<CMmSummary> summary;
    ASSERT_EQ(bn::com::createObject(&summary, f.map), S_OK);
    EXPECT_EQ(summary->put_Description(CComBSTR(u"Line 1\r\nLine 2")), S_OK);
    EXPECT_EQ(f.map->doc.summary[Description], u"Line 1\r\nLine 2");
    EXPECT_TRUE(f.map->modified);
    CComBSTR keywords;
    EXPECT_EQ(summary->get_Keywords(&keywords), S_OK);
    EXPECT_TRUE(keywords.view().empty());

    CComPtr<IMmColor> color;
    ASSERT_EQ(CMmColor::create(MapColor{255, 10, 20, 30}, &color), S_OK);
    EXPECT_EQ(color->put_Red(200), S_OK);
    EXPECT_EQ(color->put_Green(256), E_INVALIDARG);
    MapColor read;
    ASSERT_EQ(CMmColor::read(color, read), S_OK);
    EXPECT_EQ(read, (MapColor{255, 200, 20, 30}));
    EXPECT_EQ(CMmColor::read(nullptr, read), E_POINTER);
}

} // namespace
