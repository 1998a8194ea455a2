// Shared cases: a topic's properties between a task and a stand-in topic (the record both ways, the
// font switch, the link read, the caption ink read) and the ties of tasks to topics. Included by one
// file of each adapter's test program, which instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/MmStandInTest.h"

#include "Addapters/mmcommon/MmReferences.h"

namespace bn::test
{

// Fixture for the property cases. A task goes to a topic by loading a Record from the task and
// saving it into a topic; a topic comes back by loading a Record from the topic and saving it into
// a task. Every load passes the same `group`, so a write and its read-back meet.
template <class Version> class MmProperties : public MmStandInTest<Version>
{
  protected:
    using Topic = typename Version::Topic;
    using Record = typename Version::Record;

    CComPtr<ITask> NewTask(const char16_t* name) { return this->AddTask(0, name); }
    CComPtr<Topic> NewTopic()
    {
        // The map is made on the first call and kept, so all topics of one test are subtopics of
        // the same central topic, each with an empty caption.
        if (!map) map = this->AddMap(u"Map");
        return AddSub(Central(map), u"");
    }
    // The task written into a new topic.
    CComPtr<Topic> Written(ITask* task)
    {
        // Loaded from the task under `group`, then saved into a fresh topic. A failed save is
        // recorded but the topic is still returned, so the test goes on and reports what it finds.
        Record out;
        out.LoadFromBrennic(group, task);
        CComPtr<Topic> topic = NewTopic();
        EXPECT_EQ(S_OK, out.SaveToMindManager(topic));
        return topic;
    }
    // The topic read into `task`, or into a new task.
    CComPtr<ITask> ReadBack(Topic* topic, CComPtr<ITask> task = nullptr)
    {
        // With no task given, an empty-named new task receives the topic. Given one, the topic's
        // values are written over it, which lets a test check which of the task's own values
        // survive.
        Record in;
        in.LoadFromMindManager(group, topic);
        if (!task) task = NewTask(u"");
        EXPECT_EQ(S_OK, in.SaveToBrennic(task));
        return task;
    }
    static std::string LinkName(ITask* task)
    {
        // The result of GetHyperlink is not checked; if it fails, `name` stays empty and the text
        // is "".
        CComBSTR link, name, arguments;
        task->GetHyperlink(&link, &name, &arguments);
        return name.toUtf8();
    }

    // Group name handed to every Load, both ways.
    CComBSTR group{u"Brennic"};
    CComPtr<typename Version::Document> map;
};
TYPED_TEST_SUITE_P(MmProperties);

TYPED_TEST_P(MmProperties, ATaskTravelsToATopicAndBack)
{
    using V = TypeParam;
    const CComPtr<ITask> task = this->NewTask(u"Plan");
    task->put_Priority(static_cast<BNPriority>(5));
    task->put_Resources(CComBSTR(u"Ann"));
    task->put_Categories(CComBSTR(u"Work"));
    // Dates are DATE serials three days apart; the end date 45003 is read back unchanged in
    // AttributesDurationsAndDates.
    task->put_StartDate(45000);
    task->put_EndDate(45003);
    // 2.25 days with unit 1 is written as 18 hours (2.25 × 8) under DurationUnit code 1, as the
    // checks below expect.
    task->put_Duration(2.25);
    task->put_DurationUnit(static_cast<BNDurationUnit>(1));
    task->put_PercentComplete(40);
    task->put_PenWidth(3);
    task->SetHyperlink(CComBSTR(u"https://example.org/a"), CComBSTR(u"Example"), CComBSTR(u"x=1"));
    CComPtr<ITaskNote> note;
    task->get_Note(&note);
    note->put_Notes(CComBSTR(u"{\\rtf1 note}"));
    note->put_TabletDataNotes(CComBSTR(u"AAUcA4CABA=="));
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"TRUE"));
    attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Bo"));

    const auto topic = this->Written(task);
    EXPECT_EQ("Plan", TextOf(topic));
    CComPtr<IMmTask> info;
    ASSERT_EQ(S_OK, topic->get_Task(&info));
    LONG hours = 0, code = 0, priority = 0;
    info->get_DurationHours(&hours);
    info->get_DurationUnit(&code);
    info->get_Priority(&priority);
    EXPECT_EQ(18, hours);
    EXPECT_EQ(1, code) << "2.25 days is no whole number of days";
    EXPECT_EQ(5, priority);
    // The count is 2, from the two named attributes. InkNotes carries the note's tablet data, not
    // the caption's.
    EXPECT_EQ("2", Attribute(topic, u"CountOfAttributes"));
    EXPECT_EQ("Alarm", Attribute(topic, u"NameOfAttribute0"));
    EXPECT_EQ("TRUE", Attribute(topic, u"ValueOfAttribute0"));
    EXPECT_EQ("Owner", Attribute(topic, u"NameOfAttribute1"));
    EXPECT_EQ("AAUcA4CABA==", Attribute(topic, u"InkNotes"));
    // Version 6 keeps the pen width and the link's name as attributes always; version 5 only while
    // fonts do not travel as MindManager's own (a missing switch means they do).
    EXPECT_EQ(V::number == 6 ? "Example" : "<none>", Attribute(topic, u"HyperlinkName"));
    EXPECT_EQ(V::number == 6 ? "3" : "<none>", Attribute(topic, u"PenWidth"));

    // A separate record reads the topic back, rather than ReadBack, so its fields can be checked
    // before it is saved.
    typename V::Record back;
    back.LoadFromMindManager(this->group, topic);
    EXPECT_EQ(0, back.index);
    const CComPtr<ITask> copy = this->NewTask(u"");
    // Pen width 7 is set before the read. Version 5 sent no PenWidth attribute, so 7 stays there;
    // version 6 reads 3 back.
    copy->put_PenWidth(7);
    ASSERT_EQ(S_OK, back.SaveToBrennic(copy));
    EXPECT_EQ("Plan", NameOf(copy));
    BNPriority read{};
    copy->get_Priority(&read);
    EXPECT_EQ(5, static_cast<int>(read));
    double days = 0;
    BNDurationUnit unit{};
    copy->get_Duration(&days);
    copy->get_DurationUnit(&unit);
    EXPECT_DOUBLE_EQ(2.25, days);
    // The 18 hours come back as 2.25 with unit 0.
    EXPECT_EQ(0, static_cast<int>(unit)) << "hours come back with the unit hour";
    LONG percent = 0, pen = 0;
    copy->get_PercentComplete(&percent);
    copy->get_PenWidth(&pen);
    EXPECT_EQ(40, percent);
    EXPECT_EQ(V::number == 6 ? 3 : 7, pen) << "what was not sent is not read back";
    CComBSTR link, linkName, linkArgs;
    copy->GetHyperlink(&link, &linkName, &linkArgs);
    EXPECT_EQ("https://example.org/a", link.toUtf8());
    // Version 5 sent no link name, so the copy's is empty; the address and its arguments travel in
    // both versions.
    EXPECT_EQ(V::number == 6 ? "Example" : "", linkName.toUtf8());
    EXPECT_EQ("x=1", linkArgs.toUtf8());
    CComPtr<ITaskAttributes> copied;
    copy->get_Attributes(&copied);
    CComBSTR alarm;
    copied->GetAttribute(CComBSTR(u"Alarm"), &alarm);
    EXPECT_EQ("TRUE", alarm.toUtf8());
    CComPtr<ITaskNote> copiedNote;
    copy->get_Note(&copiedNote);
    CComBSTR rtf, noteInk;
    copiedNote->get_Notes(&rtf);
    copiedNote->get_TabletDataNotes(&noteInk);
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("note"));
    EXPECT_EQ("AAUcA4CABA==", noteInk.toUtf8());
}

TYPED_TEST_P(MmProperties, ATopicWithoutOurAttributesAndAHandwrittenCaption)
{
    const auto topic = this->NewTopic();
    typename TypeParam::Record bare;
    bare.LoadFromMindManager(this->group, topic);
    // A topic made in MindManager, with none of the program's attributes, reads as pen width 2, no
    // handwritten caption and no attributes.
    EXPECT_EQ(2, bare.penWidth);
    EXPECT_EQ(VARIANT_FALSE, bare.isTablet);
    EXPECT_TRUE(bare.attributes.empty());
    // A topic made in MindManager says nothing of the task's named attributes: they stay.
    const CComPtr<ITask> task = this->NewTask(u"Kept");
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"TRUE"));
    this->ReadBack(topic, task);
    CComBSTR alarm;
    attributes->GetAttribute(CComBSTR(u"Alarm"), &alarm);
    EXPECT_EQ("TRUE", alarm.toUtf8());

    CComBSTR xml;
    ASSERT_EQ(S_OK, topic->get_Xml(&xml));
    std::u16string text(xml.view());
    // rfind picks the last closing tag, so the ink group lands inside the topic's own element and
    // after its other children.
    const size_t end = text.rfind(u"</ap:Topic>");
    ASSERT_NE(std::u16string::npos, end) << xml.toUtf8();
    text.insert(end, u"<ap:InkGroup><ap:InkData><cor:Base64>INK1</cor:Base64></ap:InkData></ap:InkGroup>");
    ASSERT_EQ(S_OK, topic->put_Xml(CComBSTR(text)));
    CComPtr<IMmColor> fill;
    topic->get_FillColor(&fill);
    // Alpha 0 makes the fill transparent. The red of 10 must not show: with no fill, a handwritten
    // caption's back colour reads as white (0xFFFFFF).
    fill->put_Alpha(0);
    fill->put_Red(10);
    topic->put_FillColor(fill);

    typename TypeParam::Record ink;
    ink.LoadFromMindManager(this->group, topic);
    EXPECT_EQ(VARIANT_TRUE, ink.isTablet);
    EXPECT_EQ(u"INK1", ink.tabletData);
    EXPECT_EQ(0xFFFFFF, ink.backColor) << "a handwritten caption without fill shows on white";
}

// With the font switch off MindManager's own font stays; version 5 keeps the task's font, colours,
// pen width and link name as attributes then and reads them back. With it on the font travels.
TYPED_TEST_P(MmProperties, TheFontSwitch)
{
    using V = TypeParam;
    // The switch is written before any record is loaded, so both writes below see the value set
    // here.
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", false));
    const CComPtr<ITask> task = this->NewTask(u"Bold");
    // Face, height 14, back colour 0x0000FF, fore colour 0x00FF00, bold on, italic and underline
    // off, alpha 255. As attributes these read "255", "65280" and "-1" (VARIANT_TRUE).
    task->SetFontConverted(CComBSTR(u"Courier"), 14, 0x0000FF, 0x00FF00, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE,
                           255);
    task->put_PenWidth(5);
    task->SetHyperlink(CComBSTR(u"https://example.org"), CComBSTR(u"Site"), CComBSTR(u""));
    const auto topic = this->Written(task);
    CComPtr<IMmFont> font;
    ASSERT_EQ(S_OK, topic->get_Font(&font));
    CComBSTR face;
    VARIANT_BOOL bold = VARIANT_TRUE;
    font->get_Name(&face);
    font->get_Bold(&bold);
    EXPECT_NE("Courier", face.toUtf8()) << "MindManager's own font stays";
    EXPECT_EQ(VARIANT_FALSE, bold);
    const struct {
        const char16_t* name;
        const char* value;
    } attributes[] = {{u"Bold", "-1"},         {u"Italic", "0"},           {u"BackColor", "255"},
                      {u"ForeColor", "65280"}, {u"FontName", "Courier"},   {u"FontHeight", "14"},
                      {u"FontAlpha", "255"},   {u"PenWidth", "5"},         {u"HyperlinkName", "Site"}};
    for (const auto& a : attributes) {
        // PenWidth and HyperlinkName are kept as attributes in both versions; the font and colour
        // attributes only in version 5.
        const bool kept = V::number == 5 || std::u16string_view(a.name) == u"PenWidth" ||
                          std::u16string_view(a.name) == u"HyperlinkName";
        EXPECT_EQ(kept ? a.value : "<none>", Attribute(topic, a.name)) << bn::com::utf16ToUtf8(a.name);
    }
    const CComPtr<ITask> back = this->ReadBack(topic);
    CComBSTR backFace;
    LONG height = 0, backColor = 0, foreColor = 0, pen = 0;
    VARIANT_BOOL backBold = VARIANT_FALSE, italic = VARIANT_TRUE, underline = VARIANT_TRUE;
    unsigned char alpha = 0;
    back->GetFontConverted(&backFace, &height, &backColor, &foreColor, &backBold, &italic, &underline, &alpha);
    // Only version 5 kept the font as attributes, so only there does the read-back restore face,
    // bold and colours.
    if (V::number == 5) {
        EXPECT_EQ("Courier", backFace.toUtf8());
        EXPECT_EQ(VARIANT_TRUE, backBold);
        EXPECT_EQ(0x0000FF, backColor);
        EXPECT_EQ(0x00FF00, foreColor);
    }
    back->get_PenWidth(&pen);
    EXPECT_EQ(5, pen);
    EXPECT_EQ("Site", this->LinkName(back));

    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", true));
    const auto fonts = this->Written(task);
    // Both are cleared before being reused as out-parameters. ATL's CComPtr asserts that its
    // pointer is null when its address is taken, and the old BSTR would otherwise be overwritten
    // without being freed.
    font = nullptr;
    face.Empty();
    ASSERT_EQ(S_OK, fonts->get_Font(&font));
    font->get_Name(&face);
    font->get_Bold(&bold);
    EXPECT_EQ("Courier", face.toUtf8());
    EXPECT_EQ(VARIANT_TRUE, bold);
    EXPECT_EQ(V::number == 6 ? "5" : "<none>", Attribute(fonts, u"PenWidth"));
    // With the switch on the font travels as MindManager's own, so no Bold attribute is written.
    EXPECT_EQ("<none>", Attribute(fonts, u"Bold"));

    // A task in its level's font leaves MindManager's font and colours as they are.
    const auto plain = this->Written(this->NewTask(u"Plain"));
    CComPtr<IMmColor> fill;
    plain->get_FillColor(&fill);
    LONG red = 0, fillAlpha = 0;
    fill->get_Red(&red);
    fill->get_Alpha(&fillAlpha);
    // The fill must be either full red or transparent, never left black.
    EXPECT_TRUE(red == 255 || fillAlpha == 0) << "not painted black";
}

TYPED_TEST_P(MmProperties, TheLinkReadLeavesTheMapAlone)
{
    const auto topic = this->NewTopic();
    CComPtr<IMmHyperlink> link;
    // The link is relative. Reading it must return the path as given and leave Absolute false.
    ASSERT_EQ(S_OK, topic->AddHyperlink(CComBSTR(u"docs/readme.txt"), &link));
    link->put_Absolute(VARIANT_FALSE);
    typename TypeParam::Record in;
    in.LoadFromMindManager(this->group, topic);
    EXPECT_EQ(u"docs/readme.txt", in.hyperlink);
    VARIANT_BOOL absolute = VARIANT_TRUE;
    link->get_Absolute(&absolute);
    EXPECT_EQ(VARIANT_FALSE, absolute) << "reading the link changes nothing";
}

TYPED_TEST_P(MmProperties, AttributesDurationsAndDates)
{
    const CComPtr<ITask> task = this->NewTask(u"Plan");
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"TRUE"));
    attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Bo"));
    attributes->SetAttribute(CComBSTR(u"Place"), CComBSTR(u"Here"));
    task->put_StartDate(45000);
    task->put_EndDate(45003);
    const auto topic = this->Written(task);
    EXPECT_EQ("3", Attribute(topic, u"CountOfAttributes"));
    const char* names[] = {"Alarm", "Owner", "Place"};
    // Attributes are numbered from 0 in the order they were set on the task.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(names[i], Attribute(topic, (u"NameOfAttribute" + bn::com::utf8ToUtf16(std::to_string(i))).c_str()));
    EXPECT_EQ("Bo", Attribute(topic, u"ValueOfAttribute1"));

    // Read back over a task with attributes of its own: the topic's replace them, in their order.
    const CComPtr<ITask> other = this->NewTask(u"Other");
    CComPtr<ITaskAttributes> stale;
    other->get_Attributes(&stale);
    // "Gone" must not survive the read-back: the topic's three attributes replace the task's, in
    // their order.
    stale->SetAttribute(CComBSTR(u"Gone"), CComBSTR(u"1"));
    const CComPtr<ITask> back = this->ReadBack(topic, other);
    CComPtr<ITaskAttributes> read;
    back->get_Attributes(&read);
    std::vector<std::string> pairs;
    CComBSTR name, value;
    // The loop ends at the first result other than S_OK. The strings are emptied each pass so the
    // next call writes into empty BSTRs.
    for (HRESULT hr = read->GetFirstAttribute(&name, &value); hr == S_OK; hr = read->GetNextAttribute(&name, &value)) {
        pairs.push_back(name.toUtf8() + "=" + value.toUtf8());
        name.Empty(), value.Empty();
    }
    EXPECT_EQ((std::vector<std::string>{"Alarm=TRUE", "Owner=Bo", "Place=Here"}), pairs);
    DATE end = 0;
    back->get_EndDate(&end);
    EXPECT_EQ(45003, end);

    const struct {
        double days;
        LONG unit, hours, code;
    } durations[] = {{2.25, 1, 18, 1}, {10, 2, 80, 3}, {3, 1, 24, 2}, {1.5, 0, 12, 1}};
    for (const auto& d : durations) {
        typename TypeParam::Record record;
        // Each row loads a fresh record from the same task, then overwrites only duration and
        // unit, so those are all that differ between rows.
        record.LoadFromBrennic(this->group, task);
        record.duration = d.days;
        record.durationUnit = d.unit;
        const auto written = this->NewTopic();
        ASSERT_EQ(S_OK, record.SaveToMindManager(written));
        CComPtr<IMmTask> info;
        ASSERT_EQ(S_OK, written->get_Task(&info));
        LONG hours = 0, code = 0;
        info->get_DurationHours(&hours);
        info->get_DurationUnit(&code);
        EXPECT_EQ(d.hours, hours) << d.days;
        EXPECT_EQ(d.code, code) << d.days;
    }
}

// The ties of tasks to topics: a task's old GUID no longer finds it once it is tied to another
// topic, and a topic deleted from its map is not found through its tie.
TYPED_TEST_P(MmProperties, TiesOfTasksToTopics)
{
    TopicRegistry<typename TypeParam::Document> ties;
    MmReferences<typename TypeParam::Traits> references(ties, false);
    const auto one = this->NewTopic();
    const auto two = this->NewTopic();
    // Tying task 7 to `one` makes it findable both by id and by the topic's GUID.
    references.SetFromTopic(7, one);
    ASSERT_TRUE(references.FindTopic(7));
    EXPECT_EQ(7, references.TaskIdOfGuid(GuidOf(one), nullptr));
    // Re-tying 7 to `two` must drop the GUID of `one`, so that GUID maps to task 0.
    references.SetFromTopic(7, two);
    EXPECT_FALSE(references.IsKnownGuid(GuidOf(one), nullptr)) << "the old GUID no longer finds the task";
    EXPECT_EQ(0, references.TaskIdOfGuid(GuidOf(one), nullptr));
    EXPECT_EQ(GuidOf(two), GuidOf(references.FindTopic(7)));
    // Removing the tie clears both lookups and leaves the registry empty.
    references.Remove(7);
    EXPECT_FALSE(references.FindTopic(7));
    EXPECT_FALSE(references.IsKnownGuid(GuidOf(two), nullptr));
    EXPECT_EQ(0u, references.Size());

    references.SetFromTopic(8, one);
    // Once the topic is deleted from its map, the lookup through its tie fails, even though the
    // tie was never removed.
    one->Delete();
    EXPECT_FALSE(references.FindTopic(8));
}

// Every case of the suite must be named here to run for each instantiated version; googletest
// reports a case that is defined but not listed.
REGISTER_TYPED_TEST_SUITE_P(MmProperties, ATaskTravelsToATopicAndBack, ATopicWithoutOurAttributesAndAHandwrittenCaption,
                            TheFontSwitch, TheLinkReadLeavesTheMapAlone, AttributesDurationsAndDates,
                            TiesOfTasksToTopics);

} // namespace bn::test
