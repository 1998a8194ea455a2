// A topic's properties between a task and a version 5 stand-in topic: the record both ways, what
// travels as the group's custom attributes with the font switch off and on, the ink in the topic's
// XML text, and durations.
#include "Mm5StandIn.h"

#include "Addapters/mm5/BNTaskProperties.h"
#include "Addapters/mmcommon/MmModuleFlags.h"

namespace bn::test
{
namespace
{

class Mm5Properties : public Mm5StandInTest
{
  protected:
    CComPtr<ITask> NewTask(const char16_t* name)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, host->Tree()->AddTask(0, -1, CComBSTR(name), &task));
        return task;
    }
    CComPtr<IMm5Topic> NewTopic()
    {
        if (!map) map = AddMap(u"Map");
        return AddSub(Central(map), u"");
    }
    std::string Attribute(IMm5Topic* topic, const char16_t* name)
    {
        return bn::com::utf16ToUtf8(mmobj::GetAttribute(topic, group, name).value_or(u"<none>"));
    }
    // The task written into a new topic.
    CComPtr<IMm5Topic> Written(ITask* task)
    {
        BNTaskProperties out;
        out.LoadFromBrennic(group, task);
        CComPtr<IMm5Topic> topic = NewTopic();
        EXPECT_EQ(S_OK, out.SaveToMindManager(topic));
        return topic;
    }
    // The topic read into a new task.
    CComPtr<ITask> ReadBack(IMm5Topic* topic)
    {
        BNTaskProperties in;
        in.LoadFromMindManager(group, topic);
        CComPtr<ITask> task = NewTask(u"");
        EXPECT_EQ(S_OK, in.SaveToBrennic(task));
        return task;
    }
    std::string Xml(IMm5Topic* topic)
    {
        CComBSTR xml;
        topic->get_Xml(&xml);
        return xml.toUtf8();
    }

    CComBSTR group{u"Brennic"};
    CComPtr<IMm5Document> map;
};

TEST_F(Mm5Properties, FontsTravelAsAttributesWhenTheSwitchIsOff)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", false));
    const CComPtr<ITask> task = NewTask(u"Bold");
    task->SetFontConverted(CComBSTR(u"Courier"), 14, 0x0000FF, 0x00FF00, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, 255);
    task->put_PenWidth(5);
    task->SetHyperlink(CComBSTR(u"https://example.org"), CComBSTR(u"Site"), CComBSTR(u""));
    const CComPtr<IMm5Topic> topic = Written(task);
    const struct {
        const char16_t* name;
        const char* value;
    } attributes[] = {{u"Bold", "-1"},       {u"Italic", "0"},     {u"BackColor", "255"},
                      {u"ForeColor", "65280"}, {u"FontName", "Courier"}, {u"FontHeight", "14"},
                      {u"FontAlpha", "255"},   {u"PenWidth", "5"},    {u"HyperlinkName", "Site"}};
    for (const auto& a : attributes)
        EXPECT_EQ(a.value, Attribute(topic, a.name)) << bn::com::utf16ToUtf8(a.name);
    CComPtr<IMmFont> font;
    ASSERT_EQ(S_OK, topic->get_Font(&font));
    CComBSTR face;
    VARIANT_BOOL bold = VARIANT_TRUE;
    font->get_Name(&face);
    font->get_Bold(&bold);
    EXPECT_NE("Courier", face.toUtf8()) << "MindManager's own font stays";
    EXPECT_EQ(VARIANT_FALSE, bold);

    const CComPtr<ITask> back = ReadBack(topic);
    CComBSTR backFace;
    LONG height = 0, backColor = 0, foreColor = 0, pen = 0;
    VARIANT_BOOL backBold = VARIANT_FALSE, italic = VARIANT_TRUE, underline = VARIANT_TRUE;
    unsigned char alpha = 0;
    ASSERT_EQ(S_OK, back->GetFontConverted(&backFace, &height, &backColor, &foreColor, &backBold, &italic, &underline, &alpha));
    EXPECT_EQ("Courier", backFace.toUtf8());
    EXPECT_EQ(VARIANT_TRUE, backBold);
    EXPECT_EQ(0x0000FF, backColor);
    EXPECT_EQ(0x00FF00, foreColor);
    back->get_PenWidth(&pen);
    EXPECT_EQ(5, pen);
    CComBSTR link, linkName, linkArgs;
    back->GetHyperlink(&link, &linkName, &linkArgs);
    EXPECT_EQ("Site", linkName.toUtf8());
}

TEST_F(Mm5Properties, FontsTravelAsMindManagersOwnWhenTheSwitchIsOn)
{
    const CComPtr<ITask> task = NewTask(u"Plan");
    task->SetFontConverted(CComBSTR(u"Courier"), 14, 0x0000FF, 0, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, 255);
    task->SetHyperlink(CComBSTR(u"https://example.org"), CComBSTR(u"Site"), CComBSTR(u""));
    const CComPtr<IMm5Topic> topic = Written(task);
    EXPECT_EQ("<none>", Attribute(topic, u"PenWidth"));
    EXPECT_EQ("<none>", Attribute(topic, u"HyperlinkName"));
    EXPECT_EQ("<none>", Attribute(topic, u"Bold"));
    CComPtr<IMmFont> font;
    ASSERT_EQ(S_OK, topic->get_Font(&font));
    CComBSTR face;
    font->get_Name(&face);
    EXPECT_EQ("Courier", face.toUtf8());
    LONG pen = 0;
    ReadBack(topic)->get_PenWidth(&pen);
    EXPECT_EQ(2, pen);

    // A task in its level's font leaves MindManager's font and colours as they are.
    const CComPtr<IMm5Topic> plain = Written(NewTask(u"Plain"));
    CComPtr<IMmColor> fill;
    plain->get_FillColor(&fill);
    LONG red = 0, alpha = 0;
    fill->get_Red(&red);
    fill->get_Alpha(&alpha);
    EXPECT_TRUE(red == 255 || alpha == 0) << "not painted black";
}

TEST_F(Mm5Properties, AttributesDurationsAndDates)
{
    const CComPtr<ITask> task = NewTask(u"Plan");
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"TRUE"));
    attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Bo"));
    attributes->SetAttribute(CComBSTR(u"Place"), CComBSTR(u"Here"));
    task->put_Priority(static_cast<BNPriority>(4));
    task->put_Resources(CComBSTR(u"Ann"));
    task->put_StartDate(45000);
    task->put_EndDate(45003);
    task->put_PercentComplete(30);
    const CComPtr<IMm5Topic> topic = Written(task);
    EXPECT_EQ("3", Attribute(topic, u"CountOfAttributes"));
    const char* names[] = {"Alarm", "Owner", "Place"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(names[i], Attribute(topic, (u"NameOfAttribute" + bn::com::utf8ToUtf16(std::to_string(i))).c_str()));
    EXPECT_EQ("Bo", Attribute(topic, u"ValueOfAttribute1"));

    const CComPtr<ITask> back = ReadBack(topic);
    CComPtr<ITaskAttributes> read;
    back->get_Attributes(&read);
    CComBSTR name, value;
    ASSERT_EQ(S_OK, read->GetFirstAttribute(&name, &value));
    EXPECT_EQ("Alarm", name.toUtf8());
    BNPriority priority{};
    back->get_Priority(&priority);
    EXPECT_EQ(4, static_cast<int>(priority));
    DATE end = 0;
    back->get_EndDate(&end);
    EXPECT_EQ(45003, end);

    const struct {
        double days;
        LONG unit, hours, code;
    } durations[] = {{2.25, 1, 18, 1}, {10, 2, 80, 3}, {3, 1, 24, 2}};
    for (const auto& d : durations) {
        BNTaskProperties record;
        record.LoadFromBrennic(group, task);
        record.duration = d.days;
        record.durationUnit = d.unit;
        const CComPtr<IMm5Topic> topic = NewTopic();
        ASSERT_EQ(S_OK, record.SaveToMindManager(topic));
        CComPtr<IMmTask> info;
        ASSERT_EQ(S_OK, topic->get_Task(&info));
        LONG hours = 0, code = 0;
        info->get_DurationHours(&hours);
        info->get_DurationUnit(&code);
        EXPECT_EQ(d.hours, hours) << d.days;
        EXPECT_EQ(d.code, code) << d.days;
    }
}

TEST_F(Mm5Properties, InkGoesIntoTheTopicsXml)
{
    const CComPtr<ITask> task = NewTask(u"Caption");
    task->put_IsTabletTask(VARIANT_TRUE);
    task->put_TabletData(CComBSTR(u"CAPTIONINK"));
    CComPtr<ITaskNote> note;
    task->get_Note(&note);
    note->put_TabletDataNotes(CComBSTR(u"NOTEINK"));
    const CComPtr<IMm5Topic> topic = Written(task);
    EXPECT_EQ("", TextOf(topic)) << "a handwritten caption has no text";
    const std::string xml = Xml(topic);
    const std::string fragment =
        "<ap:InkGroup><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">CAPTIONINK</cor:Base64>"
        "</ap:InkData></ap:InkGroup><ap:OneInkSketch><ap:InkSketch Dirty=\"0000000000000001\" "
        "OId=\"ZGaADs0KHkWcH2hmMhG0sA==\" Gen=\"0000000000000000\"><ap:InkData Dirty=\"0000000000000001\">"
        "<cor:Base64 xsi:nil=\"false\">NOTEINK</cor:Base64></ap:InkData></ap:InkSketch></ap:OneInkSketch>";
    EXPECT_NE(std::string::npos, xml.find(fragment)) << xml;

    BNTaskProperties in;
    in.LoadFromMindManager(group, topic);
    EXPECT_EQ(VARIANT_TRUE, in.isTablet);
    EXPECT_EQ(u"CAPTIONINK", in.tabletData);
    EXPECT_EQ(u"NOTEINK", in.noteInk);
    SetSyncTabletTopicNotes(VARIANT_FALSE);
    BNTaskProperties withoutNotes;
    withoutNotes.LoadFromMindManager(group, topic);
    SetSyncTabletTopicNotes(VARIANT_TRUE);
    EXPECT_EQ(VARIANT_TRUE, withoutNotes.isTablet);
    EXPECT_EQ(u"NOTEINK", withoutNotes.noteInk) << "the sketch is not read; InkNotes still carries the ink";

    // The caption typed again: the ink goes.
    task->put_IsTabletTask(VARIANT_FALSE);
    task->put_Name(CComBSTR(u"Typed"));
    BNTaskProperties out;
    out.LoadFromBrennic(group, task);
    ASSERT_EQ(S_OK, out.SaveToMindManager(topic));
    EXPECT_TRUE(out.xmlChanged);
    EXPECT_EQ(std::string::npos, Xml(topic).find("ap:InkGroup")) << Xml(topic);
    EXPECT_EQ("Typed", TextOf(topic));
}

} // namespace
} // namespace bn::test
