// A topic's properties between a task and a version 5 stand-in topic (the shared cases), and what
// only version 5 does: the ink goes into the topic's XML text with the record.
#include "Mm5Version.h"

#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/MmPropertiesSuite.h"

namespace bn::test
{

// Runs the shared property cases against the version 5 types.
INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmProperties, Mm5Version);

namespace
{

using Mm5Properties = MmProperties<Mm5Version>;

// Returns the topic's XML as UTF-8 so it can be searched with std::string.
std::string Xml(IMm5Topic* topic)
{
    CComBSTR xml;
    topic->get_Xml(&xml);
    return xml.toUtf8();
}

// The ink is written into the topic XML, read back with and without note syncing, and removed once
// the caption is typed again.
TEST_F(Mm5Properties, InkGoesIntoTheTopicsXml)
{
    const CComPtr<ITask> task = NewTask(u"Caption");
    task->put_IsTabletTask(VARIANT_TRUE);
    task->put_TabletData(CComBSTR(u"CAPTIONINK"));
    CComPtr<ITaskNote> note;
    task->get_Note(&note);
    // The note ink ends up in OneInkSketch, while the caption ink goes in InkGroup.
    note->put_TabletDataNotes(CComBSTR(u"NOTEINK"));
    const CComPtr<IMm5Topic> topic = Written(task);
    EXPECT_EQ("", TextOf(topic)) << "a handwritten caption has no text";
    const std::string xml = Xml(topic);
    const std::string fragment =
        "<ap:InkGroup><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">CAPTIONINK</cor:Base64>"
        "</ap:InkData></ap:InkGroup><ap:OneInkSketch><ap:InkSketch Dirty=\"0000000000000001\" "
        "OId=\"ZGaADs0KHkWcH2hmMhG0sA==\" Gen=\"0000000000000000\"><ap:InkData Dirty=\"0000000000000001\">"
        "<cor:Base64 xsi:nil=\"false\">NOTEINK</cor:Base64></ap:InkData></ap:InkSketch></ap:OneInkSketch>";
    // Uses find, not equality, because the topic XML holds more around the fragment.
    EXPECT_NE(std::string::npos, xml.find(fragment)) << xml;

    Mm5Version::Record in;
    in.LoadFromMindManager(group, topic);
    EXPECT_EQ(VARIANT_TRUE, in.isTablet);
    EXPECT_EQ(u"CAPTIONINK", in.tabletData);
    EXPECT_EQ(u"NOTEINK", in.noteInk);
    // The setting is switched off only for this one load and restored to VARIANT_TRUE before the
    // checks, so later steps run with syncing on.
    SetSyncTabletTopicNotes(VARIANT_FALSE);
    Mm5Version::Record withoutNotes;
    withoutNotes.LoadFromMindManager(group, topic);
    SetSyncTabletTopicNotes(VARIANT_TRUE);
    EXPECT_EQ(VARIANT_TRUE, withoutNotes.isTablet);
    EXPECT_EQ(u"NOTEINK", withoutNotes.noteInk) << "the sketch is not read; InkNotes still carries the ink";

    // The caption typed again: the ink goes.
    task->put_IsTabletTask(VARIANT_FALSE);
    task->put_Name(CComBSTR(u"Typed"));
    Mm5Version::Record out;
    out.LoadFromBrennic(group, task);
    // Reloading from the retyped task and saving it removes the ink elements. That changes the
    // XML, so xmlChanged must be set.
    ASSERT_EQ(S_OK, out.SaveToMindManager(topic));
    EXPECT_TRUE(out.xmlChanged);
    EXPECT_EQ(std::string::npos, Xml(topic).find("ap:InkGroup")) << Xml(topic);
    EXPECT_EQ("Typed", TextOf(topic));
}

} // namespace
} // namespace bn::test
