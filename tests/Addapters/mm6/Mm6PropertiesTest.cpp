// A topic's properties between a task and a version 6 stand-in topic (the shared cases), and what
// only version 6 has: the topic updater's masks and commands, and one set of ties for the deliverable.
#include "Mm6Version.h"

#include "Addapters/mm6/CBNReferences.h"
#include "Addapters/mm6/CTopicUpdater.h"
#include "Addapters/mmcommon/MmPropertiesSuite.h"
#include "Addapters/mmcommon/TempAttachmentCopies.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmProperties, Mm6Version);

namespace
{

using Mm6Properties = MmProperties<Mm6Version>;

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
    EXPECT_EQ(IdOf(ink), references.TaskIdOfGuid(inkGuid.view(), nullptr)) << "the topic is tied to its task";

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

    // A topic written whole gets the task's file attachments; an update of some groups, or of a task
    // without file attachments, leaves the topic's as they are.
    CComPtr<IAttachments> files;
    plain->get_Attachments(&files);
    CComPtr<IAttachment> file;
    ASSERT_EQ(S_OK, files->Add(&file));
    unsigned char bytes[] = "abc";
    file->AttachMemBuffer(bytes, 3);
    file->put_FileName(CComBSTR(u"a.txt"));
    plain->put_ModifyMask(BNUpdateAttachmentsEport);
    updater.Apply(topic, plain, false);
    CComPtr<IMmAttachments> attachments;
    topic->get_Attachments(&attachments);
    LONG count = 0;
    attachments->get_Count(&count);
    EXPECT_EQ(0, count);
    updater.Apply(topic, plain, true);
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
    updater.Apply(topic, plain, true);
    attachments->get_Count(&count);
    EXPECT_EQ(1, count) << "written whole again, the topic keeps one copy";
    files->Remove(0);
    updater.Apply(topic, plain, true);
    attachments->get_Count(&count);
    EXPECT_EQ(1, count);
}

// Every adapter object of the deliverable uses the same ties.
TEST_F(Mm6Properties, OneSetOfTiesForTheDeliverable)
{
    CBNReferences one, two;
    one.Clear();
    const CComPtr<IMm6Topic> topic = NewTopic();
    one.SetFromTopic(9, topic);
    EXPECT_EQ(9, two.TaskIdOfGuid(GuidOf(topic), nullptr));
    two.Clear();
    EXPECT_FALSE(one.FindTopic(9));
}

} // namespace
} // namespace bn::test
