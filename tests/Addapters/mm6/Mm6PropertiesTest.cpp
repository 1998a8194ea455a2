// A topic's properties between a task and a stand-in topic (the record both ways, the font switch,
// the link read, the handwritten caption), the topic updater's masks and commands, and the ties of
// tasks to topics.
#include "Mm6StandIn.h"

#include "Addapters/mm6/BNTaskProperties.h"
#include "Addapters/mm6/CBNReferences.h"
#include "Addapters/mm6/CTopicUpdater.h"
#include "Addapters/mmcommon/TempAttachmentCopies.h"

#include <cstring>

namespace bn::test
{
namespace
{

class Mm6Properties : public Mm6StandInTest
{
  protected:
    CComPtr<ITask> NewTask(const char16_t* name)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, host->Tree()->AddTask(0, -1, CComBSTR(name), &task));
        return task;
    }
    CComPtr<IMm6Topic> NewTopic()
    {
        if (!map) map = AddMap(u"Map");
        return AddSub(Central(map), u"");
    }
    std::string Attribute(IMm6Topic* topic, const char16_t* name)
    {
        CComPtr<IMmCustomAttributes> attributes;
        topic->get_CustomAttributes(group, &attributes);
        CComBSTR value;
        if (!attributes || attributes->GetAttributeValue(CComBSTR(name), &value) != S_OK) return "<none>";
        return value.toUtf8();
    }

    CComBSTR group{u"Brennic"};
    CComPtr<IMm6Document> map;
};

TEST_F(Mm6Properties, ATaskTravelsToATopicAndBack)
{
    const CComPtr<ITask> task = NewTask(u"Plan");
    task->put_Priority(static_cast<BNPriority>(5));
    task->put_Resources(CComBSTR(u"Ann"));
    task->put_Categories(CComBSTR(u"Work"));
    task->put_StartDate(45000);
    task->put_EndDate(45003);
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

    BNTaskProperties out;
    out.LoadFromBrennic(group, task);
    const CComPtr<IMm6Topic> topic = NewTopic();
    ASSERT_EQ(S_OK, out.SaveToMindManager(topic));

    EXPECT_EQ("Plan", TextOf(topic));
    CComPtr<IMmTask> info;
    ASSERT_EQ(S_OK, topic->get_Task(&info));
    LONG hours = 0, code = 0;
    info->get_DurationHours(&hours);
    info->get_DurationUnit(&code);
    EXPECT_EQ(18, hours);
    EXPECT_EQ(1, code) << "2.25 days is no whole number of days";
    EXPECT_EQ("2", Attribute(topic, u"CountOfAttributes"));
    EXPECT_EQ("Alarm", Attribute(topic, u"NameOfAttribute0"));
    EXPECT_EQ("TRUE", Attribute(topic, u"ValueOfAttribute0"));
    EXPECT_EQ("Owner", Attribute(topic, u"NameOfAttribute1"));
    EXPECT_EQ("Example", Attribute(topic, u"HyperlinkName"));
    EXPECT_EQ("3", Attribute(topic, u"PenWidth"));
    EXPECT_EQ("AAUcA4CABA==", Attribute(topic, u"InkNotes"));

    BNTaskProperties back;
    back.LoadFromMindManager(group, topic);
    EXPECT_EQ(0, back.index);
    const CComPtr<ITask> copy = NewTask(u"");
    ASSERT_EQ(S_OK, back.SaveToBrennic(copy));
    EXPECT_EQ("Plan", NameOf(copy));
    BNPriority priority{};
    copy->get_Priority(&priority);
    EXPECT_EQ(5, static_cast<int>(priority));
    double days = 0;
    BNDurationUnit unit{};
    copy->get_Duration(&days);
    copy->get_DurationUnit(&unit);
    EXPECT_DOUBLE_EQ(2.25, days);
    EXPECT_EQ(0, static_cast<int>(unit)) << "hours come back with the unit hour";
    LONG percent = 0, pen = 0;
    copy->get_PercentComplete(&percent);
    copy->get_PenWidth(&pen);
    EXPECT_EQ(40, percent);
    EXPECT_EQ(3, pen);
    CComBSTR link, linkName, linkArgs;
    copy->GetHyperlink(&link, &linkName, &linkArgs);
    EXPECT_EQ("https://example.org/a", link.toUtf8());
    EXPECT_EQ("Example", linkName.toUtf8());
    EXPECT_EQ("x=1", linkArgs.toUtf8());
    CComPtr<ITaskAttributes> copied;
    copy->get_Attributes(&copied);
    CComBSTR alarm;
    copied->GetAttribute(CComBSTR(u"Alarm"), &alarm);
    EXPECT_EQ("TRUE", alarm.toUtf8());
    CComPtr<ITaskNote> copiedNote;
    copy->get_Note(&copiedNote);
    CComBSTR rtf;
    copiedNote->get_Notes(&rtf);
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("note"));
}

TEST_F(Mm6Properties, ATopicWithoutOurAttributesAndAHandwrittenCaption)
{
    const CComPtr<IMm6Topic> topic = NewTopic();
    BNTaskProperties bare;
    bare.LoadFromMindManager(group, topic);
    EXPECT_EQ(2, bare.penWidth);
    EXPECT_EQ(VARIANT_FALSE, bare.isTablet);
    EXPECT_TRUE(bare.attributes.empty());

    CComBSTR xml;
    ASSERT_EQ(S_OK, topic->get_Xml(&xml));
    std::u16string text(xml.view());
    const size_t end = text.rfind(u"</ap:Topic>");
    ASSERT_NE(std::u16string::npos, end) << xml.toUtf8();
    text.insert(end, u"<ap:InkGroup><ap:InkData><cor:Base64>INK1</cor:Base64></ap:InkData></ap:InkGroup>");
    ASSERT_EQ(S_OK, topic->put_Xml(CComBSTR(text)));
    CComPtr<IMmColor> fill;
    topic->get_FillColor(&fill);
    fill->put_Alpha(0);
    fill->put_Red(10);
    topic->put_FillColor(fill);

    BNTaskProperties ink;
    ink.LoadFromMindManager(group, topic);
    EXPECT_EQ(VARIANT_TRUE, ink.isTablet);
    EXPECT_EQ(u"INK1", ink.tabletData);
    EXPECT_EQ(0xFFFFFF, ink.backColor) << "a handwritten caption without fill shows on white";
}

TEST_F(Mm6Properties, TheFontSwitchAndTheLinkReadLeaveTheMapAlone)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", false));
    const CComPtr<ITask> task = NewTask(u"Bold");
    task->SetFontConverted(CComBSTR(u"Courier"), 14, 0x0000FF, 0, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, 255);
    BNTaskProperties out;
    out.LoadFromBrennic(group, task);
    const CComPtr<IMm6Topic> topic = NewTopic();
    out.SaveToMindManager(topic);
    CComPtr<IMmFont> font;
    ASSERT_EQ(S_OK, topic->get_Font(&font));
    CComBSTR face;
    font->get_Name(&face);
    EXPECT_NE("Courier", face.toUtf8()) << "fonts stay when the switch is off";

    CComPtr<IMmHyperlink> link;
    ASSERT_EQ(S_OK, topic->AddHyperlink(CComBSTR(u"docs/readme.txt"), &link));
    link->put_Absolute(VARIANT_FALSE);
    BNTaskProperties in;
    in.LoadFromMindManager(group, topic);
    EXPECT_EQ(u"docs/readme.txt", in.hyperlink);
    VARIANT_BOOL absolute = VARIANT_TRUE;
    link->get_Absolute(&absolute);
    EXPECT_EQ(VARIANT_FALSE, absolute) << "reading the link changes nothing";

    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", true));
    out.SaveToMindManager(topic);
    face.Empty();
    font->get_Name(&face);
    VARIANT_BOOL bold = VARIANT_FALSE;
    font->get_Bold(&bold);
    EXPECT_EQ("Courier", face.toUtf8());
    EXPECT_EQ(VARIANT_TRUE, bold);
}

TEST_F(Mm6Properties, TheUpdaterWritesTheGroupsOfTheMask)
{
    CBNReferences references;
    TempAttachmentCopies copies;
    CTopicUpdater updater(group, references, copies);

    // A handwritten caption: all groups but the caption text; the ink lands in the XML.
    const CComPtr<ITask> ink = NewTask(u"Caption text");
    ink->put_IsTabletTask(VARIANT_TRUE);
    const CComPtr<IMm6Topic> inkTopic = NewTopic();
    inkTopic->put_Text(CComBSTR(u"kept"));
    updater.Apply(inkTopic, ink, true);
    EXPECT_EQ("kept", TextOf(inkTopic));
    CComBSTR xml;
    inkTopic->get_Xml(&xml);
    EXPECT_NE(std::string::npos, xml.toUtf8().find("AAUcA4CABA==")) << xml.toUtf8();
    CComBSTR inkGuid;
    inkTopic->get_Guid(&inkGuid);
    EXPECT_EQ(IdOf(ink), references.TaskIdOfGuid(inkGuid.view())) << "the topic is tied to its task";

    // A changed name with the caption bit; the mask is spent afterwards.
    const CComPtr<ITask> plain = NewTask(u"Old");
    const CComPtr<IMm6Topic> topic = NewTopic();
    updater.Apply(topic, plain, true);
    CComPtr<IMmColor> fill;
    topic->get_FillColor(&fill);
    LONG red = 0, alpha = 255;
    fill->get_Red(&red);
    fill->get_Alpha(&alpha);
    EXPECT_TRUE(red == 255 || alpha == 0) << "a task with the default colours is not painted black";
    plain->put_Name(CComBSTR(u"New"));
    plain->put_PercentComplete(70);
    plain->put_ModifyMask(BNUpdateCaption);
    updater.Apply(topic, plain, false);
    EXPECT_EQ("New", TextOf(topic));
    CComPtr<IMmTask> info;
    topic->get_Task(&info);
    LONG complete = 0;
    info->get_Complete(&complete);
    EXPECT_NE(70, complete) << "the task bit was not set";
    unsigned int mask = 1;
    plain->get_ModifyMask(&mask);
    EXPECT_EQ(0u, mask);

    // File attachments replace the topic's; a task without any leaves them alone.
    CComPtr<IAttachments> files;
    plain->get_Attachments(&files);
    CComPtr<IAttachment> file;
    ASSERT_EQ(S_OK, files->Add(&file));
    unsigned char bytes[] = "abc";
    file->AttachMemBuffer(bytes, 3);
    file->put_FileName(CComBSTR(u"a.txt"));
    updater.Apply(topic, plain, false);
    CComPtr<IMmAttachments> attachments;
    topic->get_Attachments(&attachments);
    LONG count = 0;
    attachments->get_Count(&count);
    ASSERT_EQ(1, count);
    CComPtr<IMmAttachment> first;
    attachments->get_Item(1, &first);
    CComBSTR name;
    LONG size = 0;
    first->get_Name(&name);
    first->get_Size(&size);
    EXPECT_EQ("a.txt", name.toUtf8());
    EXPECT_EQ(3, size);
    EXPECT_TRUE(copies.Copies().empty()) << "the copy went once MindManager had read it";
    files->Remove(0);
    updater.Apply(topic, plain, false);
    attachments->get_Count(&count);
    EXPECT_EQ(1, count);
}

TEST_F(Mm6Properties, TiesOfTasksToTopics)
{
    CBNReferences references;
    references.Clear();
    const CComPtr<IMm6Topic> one = NewTopic();
    const CComPtr<IMm6Topic> two = NewTopic();
    CComBSTR guidOne, guidTwo;
    one->get_Guid(&guidOne);
    two->get_Guid(&guidTwo);
    references.SetFromTopic(7, one);
    ASSERT_TRUE(references.FindTopic(7));
    EXPECT_EQ(7, references.TaskIdOfGuid(guidOne.view()));
    references.SetFromTopic(7, two);
    EXPECT_FALSE(references.IsKnownGuid(guidOne.view())) << "the old GUID no longer finds the task";
    EXPECT_EQ(0, references.TaskIdOfGuid(guidOne.view()));
    EXPECT_EQ("", TextOf(references.FindTopic(7)));
    references.Remove(7);
    EXPECT_FALSE(references.FindTopic(7));
    EXPECT_FALSE(references.IsKnownGuid(guidTwo.view()));
    EXPECT_EQ(0u, references.Size());

    // A topic deleted from its map is not found through its tie.
    references.SetFromTopic(8, one);
    one->Delete();
    EXPECT_FALSE(references.FindTopic(8));
    references.Clear();
}

} // namespace
} // namespace bn::test
