// The parts of a topic and of a map that clients get as objects of their own: task information,
// colours (copies) and the summary; their changes, their checks, and their calls once the topic is
// gone or the map closed.
#include "standins/mindmanager/CMmColor.h"
#include "standins/mindmanager/CMmCustomAttributes.h"
#include "standins/mindmanager/CMmFont.h"
#include "standins/mindmanager/CMmHyperlink.h"
#include "standins/mindmanager/CMmNotes.h"
#include "support/QtApp.h"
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

// Builds a map whose central topic gets one child, "Task", and keeps that child's guid, from which
// each test makes its parts. The map's before and after change callbacks log the task priority at
// that moment, so a test sees whether a change happened and the value on each side of it. The
// lambdas capture `this`, so the log always goes into the Fixture that built them, and a Fixture
// is used where it was made.
struct Fixture {
    Fixture()
    {
        map = std::make_shared<MapState>();
        MapTopic* t = map->doc.central().insertChild(0, MapDocument::newTopic(u"Task"));
        // The topic is indexed after insertion; the deletion test later undoes this with
        // unindexSubtree before taking the topic out.
        map->doc.indexSubtree(*t);
        guid = t->guid;
        // On a new topic the priority is 0, so put_Priority(3) logs "before 0" and then "after 3".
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
    // The part is made from the shared map and the topic's guid; the next test shows its calls
    // fail once that guid no longer names a topic in the map.
    ASSERT_EQ(bn::com::createObject(&task, f.map, f.guid), S_OK);
    EXPECT_EQ(task->put_Priority(3), S_OK);
    // A single put makes exactly one before/after pair, with the old value before and the new one
    // after.
    EXPECT_EQ(f.notices, (std::vector<std::string>{"before 0", "after 3"}));
    EXPECT_TRUE(f.map->modified);

    // Each row holds the first refused value and an accepted value next to the edge: priority 10
    // is refused and 9 taken; complete -2 and -1; unit 4 and 3; hours -1 and 80.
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
        // A pointer to member needs the object pointer, so the call goes through task.p.
        EXPECT_EQ((task.p->*c.put)(c.bad), E_INVALIDARG);
        // The value is checked before either callback runs, so a refused put logs nothing at all.
        EXPECT_TRUE(f.notices.empty()) << "a refused value changes nothing";
        EXPECT_EQ((task.p->*c.put)(c.good), S_OK);
    }
    EXPECT_EQ(task->put_Categories(CComBSTR(u"A;B")), S_OK);
    CComBSTR categories;
    EXPECT_EQ(task->get_Categories(&categories), S_OK);
    EXPECT_EQ(categories.view(), u"A;B");
    // Reads 3, the last good value the loop gave put_DurationUnit.
    LONG unit = 0;
    EXPECT_EQ(task->get_DurationUnit(&unit), S_OK);
    EXPECT_EQ(unit, 3);
    // A null out pointer is refused with E_POINTER before the topic is looked up.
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

    // A second map is needed because the first map's topic was deleted above.
    Fixture g;
    CComPtr<CMmTask> other;
    CComPtr<CMmSummary> summary;
    ASSERT_EQ(bn::com::createObject(&other, g.map, g.guid), S_OK);
    ASSERT_EQ(bn::com::createObject(&summary, g.map), S_OK);
    // Once closed is set, topic parts and the map-wide summary both refuse gets and puts.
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
    // The text is stored as given, CRLF included, under Description in the map's summary.
    EXPECT_EQ(summary->put_Description(CComBSTR(u"Line 1\r\nLine 2")), S_OK);
    EXPECT_EQ(f.map->doc.summary[Description], u"Line 1\r\nLine 2");
    EXPECT_TRUE(f.map->modified);
    CComBSTR keywords;
    EXPECT_EQ(summary->get_Keywords(&keywords), S_OK);
    // A summary text that was never set reads as an empty string with S_OK.
    EXPECT_TRUE(keywords.view().empty());

    CComPtr<IMmColor> color;
    // The colour is a free-standing copy: it is made from a value and read back with read. Here
    // put_Red changes the second field, 10 to 200, and put_Green(256) is refused, so green stays
    // 20.
    ASSERT_EQ(CMmColor::create(MapColor{255, 10, 20, 30}, &color), S_OK);
    EXPECT_EQ(color->put_Red(200), S_OK);
    EXPECT_EQ(color->put_Green(256), E_INVALIDARG);
    MapColor read;
    ASSERT_EQ(CMmColor::read(color, read), S_OK);
    EXPECT_EQ(read, (MapColor{255, 200, 20, 30}));
    // Reading from a null colour gives E_POINTER.
    EXPECT_EQ(CMmColor::read(nullptr, read), E_POINTER);
}

TEST(TopicParts, AttributeGroupsFontAndHyperlink)
{
    Fixture f;
    CComPtr<CMmCustomAttributes> brennic, other;
    // Two groups on the same topic, told apart by their names, each holding its own values.
    ASSERT_EQ(bn::com::createObject(&brennic, f.map, f.guid, std::u16string(u"Brennic")), S_OK);
    ASSERT_EQ(bn::com::createObject(&other, f.map, f.guid, std::u16string(u"Other")), S_OK);
    CComBSTR value;
    // A name that is not there gives S_FALSE with an empty value, not an error.
    EXPECT_EQ(brennic->GetAttributeValue(CComBSTR(u"GuidCopy"), &value), S_FALSE) << "a missing name";
    EXPECT_TRUE(value.view().empty());
    EXPECT_EQ(brennic->SetAttributeValue(CComBSTR(u"GuidCopy"), CComBSTR(u"{A}")), S_OK);
    EXPECT_EQ(brennic->SetAttributeValue(CComBSTR(u"PenWidth"), CComBSTR(u"2")), S_OK);
    EXPECT_EQ(brennic->SetAttributeValue(CComBSTR(u"GuidCopy"), CComBSTR(u"{B}")), S_OK) << "replaced in place";
    EXPECT_EQ(other->SetAttributeValue(CComBSTR(u"Alarm"), CComBSTR(u"TRUE")), S_OK);
    // An empty name is refused.
    EXPECT_EQ(brennic->SetAttributeValue(CComBSTR(u""), CComBSTR(u"x")), E_INVALIDARG);
    const MapTopic& t = *f.map->topic(f.guid);
    // Two groups, and the first holds its values in the order they were first set. The second
    // GuidCopy put kept its place ahead of PenWidth and took the new value {B}.
    ASSERT_EQ(t.attributes.size(), 2u);
    EXPECT_EQ(t.attributes[0].values,
              (std::vector<std::pair<std::u16string, std::u16string>>{{u"GuidCopy", u"{B}"}, {u"PenWidth", u"2"}}));
    // The BSTR is emptied before it is used again as an out value.
    value.Empty();
    EXPECT_EQ(other->GetAttributeValue(CComBSTR(u"Alarm"), &value), S_OK);
    EXPECT_EQ(value.view(), u"TRUE");
    EXPECT_EQ(brennic->DeleteAttribute(CComBSTR(u"PenWidth")), S_OK);
    LONG count = 0;
    EXPECT_EQ(brennic->get_Count(&count), S_OK);
    // Deleting PenWidth leaves only GuidCopy in the group.
    EXPECT_EQ(count, 1);

    CComPtr<CMmFont> font;
    ASSERT_EQ(bn::com::createObject(&font, f.map, f.guid), S_OK);
    EXPECT_EQ(font->put_Bold(VARIANT_TRUE), S_OK);
    // A size of 0 and an empty name are both refused; a fractional size such as 14.5 is taken.
    EXPECT_EQ(font->put_Size(0), E_INVALIDARG);
    EXPECT_EQ(font->put_Name(CComBSTR(u"")), E_INVALIDARG);
    EXPECT_EQ(font->put_Size(14.5), S_OK);
    EXPECT_TRUE(t.font.bold);
    EXPECT_EQ(t.font.size, 14.5);

    // A topic without a link has no link object to use; once there, Delete ends it.
    CComPtr<CMmHyperlink> link;
    ASSERT_EQ(bn::com::createObject(&link, f.map, f.guid), S_OK);
    EXPECT_EQ(link->put_Address(CComBSTR(u"https://example.org")), E_UNEXPECTED);
    // Sets present on the model directly, as the link object cannot create one.
    f.map->topic(f.guid)->hyperlink.present = true;
    EXPECT_EQ(link->put_Address(CComBSTR(u"https://example.org")), S_OK);
    EXPECT_EQ(link->put_Absolute(VARIANT_FALSE), S_OK);
    // The third field stays empty, and put_Absolute(VARIANT_FALSE) sets the last field to false.
    EXPECT_EQ(t.hyperlink, (MapHyperlink{true, u"https://example.org", u"", false}));
    EXPECT_EQ(link->Delete(), S_OK);
    EXPECT_FALSE(t.hyperlink.present);
    CComBSTR address;
    // After Delete, present is false and the link object's calls fail with E_UNEXPECTED.
    EXPECT_EQ(link->get_Address(&address), E_UNEXPECTED);
}

TEST(TopicParts, NotesGiveTheirPlainText)
{
    bn::test::qtApp();
    Fixture f;
    CComPtr<CMmNotes> notes;
    ASSERT_EQ(bn::com::createObject(&notes, f.map, f.guid), S_OK);
    // get_Rtf always gives back the stored string unchanged. The plain text drops RTF formatting,
    // such as \b, and turns \par into a newline. Text that is not RTF is given as it is, and an
    // RTF group that is never closed gives empty text.
    struct Case {
        const char16_t* stored;
        const char16_t* text;
    } cases[] = {
        {u"{\\rtf1\\ansi First \\b bold\\b0\\par Second}", u"First bold\nSecond"},
        {u"plain words", u"plain words"},
        {u"", u""},
        {u"{\\rtf1 cut short", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(bn::com::utf16ToUtf8(c.stored));
        EXPECT_EQ(notes->put_Rtf(CComBSTR(c.stored)), S_OK);
        CComBSTR rtf, text;
        EXPECT_EQ(notes->get_Rtf(&rtf), S_OK);
        EXPECT_EQ(rtf.view(), c.stored);
        EXPECT_EQ(notes->get_Text(&text), S_OK);
        EXPECT_EQ(text.view(), c.text);
    }
}

} // namespace
