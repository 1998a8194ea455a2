// A map made through the objects, saved, closed and opened again: every property, a labelled
// relationship, attachment bytes, two attribute groups and ink come back; ink put through Xml is in
// Document.xml byte for byte.
#include "ModelApp.h"

#include "platform/com/ErrorInfo.h"
#include "platform/zip/ZipReader.h"
#include "support/TempEnv.h"

#include <fstream>

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace {

// The single quotes, the space before ">", the comment holding ">" and the empty element are all
// searched for as exact text, in the topic's Xml and in the saved Document.xml.
const std::string kInk = "<ap:InkGroup><ap:InkData><cor:Base64 xsi:type='x' >AAUcA4CABA==</cor:Base64>"
                         "<!-- > --><ap:Empty /></ap:InkData></ap:InkGroup>";

// Sets the four channels on the colour object it is handed and returns that same object, so a
// topic's colour can be read, changed and put back in one call.
CComPtr<IMmColor> colour(IMmColor* copy, LONG a, LONG r, LONG g, LONG b)
{
    copy->put_Alpha(a);
    copy->put_Red(r);
    copy->put_Green(g);
    copy->put_Blue(b);
    return copy;
}

template <int N> void roundTrip(Where where)
{
    using Topic = typename MmVersion<N>::Topic;
    const std::string dir = bn::test::makeTempDir("mmroundtrip");
    const std::string attachmentPath = dir + "/report.bin";
    // The length 12 is given because the literal holds a NUL byte that a plain C-string
    // constructor would stop at.
    std::string bytes = std::string("PK\0\x01\xff binary", 12);
    // 7 shares no factor with 256, so char(i * 7) walks through every byte value; the file ends up
    // 5,012 bytes long.
    for (int i = 0; i < 5000; ++i) bytes += char(i * 7);
    std::ofstream(attachmentPath, std::ios::binary) << bytes;
    const std::string mapPath = dir + "/map.mmap";

    App<N> a(where);
    auto doc = a.addDocument();
    auto central = a.central(doc);
    CComPtr<Topic> topic, other;
    // The caption has a non-ASCII letter and the three XML special characters, so saving must
    // escape them and reopening must restore them.
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"Topic \u00e9 <&>"), &topic), S_OK);
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"Other"), &other), S_OK);

    // A whole ap:Topic element with its namespaces declared; its ap:Text carries the plain text
    // "Inked" and it is followed by the ink group.
    const std::string caption = "<ap:Topic xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
                                "xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
                                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                "<ap:Text PlainText=\"Inked\"/>" + kInk + "</ap:Topic>";
    ASSERT_EQ(topic->put_Xml(CComBSTR(bn::com::utf8ToUtf16(caption))), S_OK);
    // Text that is not XML, and well-formed XML whose root is not ap:Topic, are both refused with
    // E_INVALIDARG.
    EXPECT_EQ(topic->put_Xml(CComBSTR(u"not xml <")), E_INVALIDARG);
    EXPECT_EQ(topic->put_Xml(CComBSTR(u"<html/>")), E_INVALIDARG);
    EXPECT_EQ(topic->put_Collapsed(VARIANT_TRUE), S_OK);
    CComPtr<IMmTask> task;
    ASSERT_EQ(topic->get_Task(&task), S_OK);
    EXPECT_EQ(task->put_StartDate(45000.5), S_OK);
    EXPECT_EQ(task->put_DueDate(45010.25), S_OK);
    EXPECT_EQ(task->put_DurationHours(16), S_OK);
    EXPECT_EQ(task->put_DurationUnit(2), S_OK);
    EXPECT_EQ(task->put_Priority(4), S_OK);
    EXPECT_EQ(task->put_Complete(75), S_OK);
    EXPECT_EQ(task->put_Categories(CComBSTR(u"a;b")), S_OK);
    EXPECT_EQ(task->put_Resources(CComBSTR(u"Ann")), S_OK);
    CComPtr<IMmNotes> notes;
    ASSERT_EQ(topic->get_Notes(&notes), S_OK);
    EXPECT_EQ(notes->put_Rtf(CComBSTR(u"{\\rtf1\\ansi Some {\\b notes}\\par}")), S_OK);
    CComPtr<IMmFont> font;
    ASSERT_EQ(topic->get_Font(&font), S_OK);
    EXPECT_EQ(font->put_Name(CComBSTR(u"Courier")), S_OK);
    EXPECT_EQ(font->put_Size(13.5), S_OK);
    EXPECT_EQ(font->put_Bold(VARIANT_TRUE), S_OK);
    EXPECT_EQ(font->put_StrikeOut(VARIANT_TRUE), S_OK);
    CComPtr<IMmColor> fill, text;
    ASSERT_EQ(topic->get_FillColor(&fill), S_OK);
    EXPECT_EQ(topic->put_FillColor(colour(fill, 200, 1, 2, 3)), S_OK);
    ASSERT_EQ(topic->get_TextColor(&text), S_OK);
    EXPECT_EQ(topic->put_TextColor(colour(text, 255, 40, 50, 60)), S_OK);
    CComPtr<IMmHyperlink> link;
    ASSERT_EQ(topic->AddHyperlink(CComBSTR(u"https://example.org/a?b=c"), &link), S_OK);
    EXPECT_EQ(link->put_Arguments(CComBSTR(u"-x")), S_OK);
    EXPECT_EQ(link->put_Absolute(VARIANT_FALSE), S_OK);
    CComPtr<IMmAttachments> attachments;
    ASSERT_EQ(topic->get_Attachments(&attachments), S_OK);
    CComPtr<IMmAttachment> attachment;
    ASSERT_EQ(attachments->Add(CComBSTR(bn::com::utf8ToUtf16(attachmentPath)), &attachment), S_OK);
    // Each group's TaskId is set to the group's own name, so reading "Other" back later shows the
    // two groups were kept apart.
    for (const char16_t* group : {u"Brennic", u"Other"}) {
        CComPtr<IMmCustomAttributes> attributes;
        ASSERT_EQ(topic->get_CustomAttributes(CComBSTR(group), &attributes), S_OK);
        EXPECT_EQ(attributes->SetAttributeValue(CComBSTR(u"TaskId"), CComBSTR(group)), S_OK);
        EXPECT_EQ(attributes->SetAttributeValue(CComBSTR(u"Second"), CComBSTR(u"2")), S_OK);
    }
    CComPtr<IMmRelationships> relationships;
    ASSERT_EQ(topic->get_Relationships(-1, &relationships), S_OK);
    CComPtr<IMmRelationship> relationship;
    ASSERT_EQ(relationships->Add(other, CComBSTR(u"depends on"), &relationship), S_OK);
    CComPtr<IMmSummary> summary;
    ASSERT_EQ(doc->get_Summary(&summary), S_OK);
    EXPECT_EQ(summary->put_Subject(CComBSTR(u"Subject")), S_OK);
    EXPECT_EQ(summary->put_Description(CComBSTR(u"Described")), S_OK);

    // The topic's Xml is taken only after every property is set; comparing it with the Xml after
    // reopening checks all of them at once.
    CComBSTR xmlBefore, guid;
    ASSERT_EQ(topic->get_Xml(&xmlBefore), S_OK);
    ASSERT_EQ(topic->get_Guid(&guid), S_OK);
    const std::u16string otherGuid = App<N>::guid(other);
    EXPECT_NE(bn::com::utf16ToUtf8(xmlBefore.view()).find(kInk), std::string::npos) << "Xml gives the ink back";

    // SaveAs and Close come before the archive is opened, so Document.xml is read from the written
    // file.
    ASSERT_EQ(doc->SaveAs(CComBSTR(bn::com::utf8ToUtf16(mapPath)), 0), S_OK);
    ASSERT_EQ(doc->Close(), S_OK);

    bn::zip::ZipReader zip;
    ASSERT_EQ(zip.open(mapPath), bn::zip::Error::None);
    std::vector<char> xml;
    // Document.xml is read with a size limit of 1 << 20, that is 1,048,576 bytes.
    ASSERT_EQ(zip.extract("Document.xml", 1 << 20, xml), bn::zip::Error::None);
    EXPECT_NE(std::string(xml.begin(), xml.end()).find(kInk), std::string::npos) << "byte for byte in Document.xml";

    CComPtr<IMmDocuments> docs;
    ASSERT_EQ(a.app->get_Documents(VARIANT_FALSE, &docs), S_OK);
    CComPtr<IDispatch> opened;
    // The third argument is VARIANT_TRUE here; the map that comes back refuses Save with
    // E_ACCESSDENIED at the end, as one opened read-only.
    ASSERT_EQ(docs->Open(CComBSTR(bn::com::utf8ToUtf16(mapPath)), CComBSTR(u""), VARIANT_TRUE, &opened), S_OK);
    CComPtr<typename MmVersion<N>::Document> reopened;
    ASSERT_EQ(opened->QueryInterface(BN_UUIDOF(typename MmVersion<N>::Document), reinterpret_cast<void**>(&reopened)),
              S_OK);
    CComPtr<IMmTopicFinder> all;
    ASSERT_EQ(reopened->get_AllTopics(2, 0, &all), S_OK);
    CComPtr<IDispatch> found;
    // The GUID read before saving finds the topic in the reopened map, so ids survive the file.
    ASSERT_EQ(all->Find(guid, &found), S_OK);
    CComPtr<Topic> back;
    ASSERT_EQ(found->QueryInterface(BN_UUIDOF(Topic), reinterpret_cast<void**>(&back)), S_OK);
    CComBSTR xmlAfter;
    ASSERT_EQ(back->get_Xml(&xmlAfter), S_OK);
    EXPECT_EQ(bn::com::utf16ToUtf8(xmlAfter.view()), bn::com::utf16ToUtf8(xmlBefore.view()))
        << "every property of the topic";

    CComPtr<IMmAttachments> attachmentsBack;
    ASSERT_EQ(back->get_Attachments(&attachmentsBack), S_OK);
    CComPtr<IMmAttachment> attachmentBack;
    // Attachments count from 1; the one attachment is written out and must match the 5,012 bytes
    // written at the start.
    ASSERT_EQ(attachmentsBack->get_Item(1, &attachmentBack), S_OK);
    const std::string copyPath = dir + "/copy.bin";
    ASSERT_EQ(attachmentBack->SaveAs(CComBSTR(bn::com::utf8ToUtf16(copyPath))), S_OK);
    EXPECT_EQ(bn::test::readFile(copyPath), bytes) << "attachment bytes";

    CComPtr<IMmCustomAttributes> other2;
    ASSERT_EQ(back->get_CustomAttributes(CComBSTR(u"Other"), &other2), S_OK);
    CComBSTR value;
    EXPECT_EQ(other2->GetAttributeValue(CComBSTR(u"TaskId"), &value), S_OK);
    EXPECT_EQ(value.view(), u"Other");

    CComPtr<IMmRelationships> relationshipsBack;
    ASSERT_EQ(back->get_Relationships(-1, &relationshipsBack), S_OK);
    CComPtr<IMmRelationship> relationshipBack;
    ASSERT_EQ(relationshipsBack->get_Item(1, &relationshipBack), S_OK);
    CComPtr<IMmTopics> labels;
    ASSERT_EQ(relationshipBack->get_Labels(&labels), S_OK);
    CComPtr<IDispatch> label;
    ASSERT_EQ(labels->get_Item(1, &label), S_OK);
    CComPtr<Topic> labelTopic;
    ASSERT_EQ(label->QueryInterface(BN_UUIDOF(Topic), reinterpret_cast<void**>(&labelTopic)), S_OK);
    CComBSTR labelText;
    EXPECT_EQ(labelTopic->get_Text(&labelText), S_OK);
    EXPECT_EQ(labelText.view(), u"depends on");
    CComPtr<IDispatch> end2;
    // Topic2 is the relationship's far end, which must again be "Other", matched by GUID.
    ASSERT_EQ(relationshipBack->get_Topic2(&end2), S_OK);
    CComPtr<Topic> end2Topic;
    ASSERT_EQ(end2->QueryInterface(BN_UUIDOF(Topic), reinterpret_cast<void**>(&end2Topic)), S_OK);
    EXPECT_EQ(App<N>::guid(end2Topic), otherGuid);

    CComPtr<IMmSummary> summaryBack;
    ASSERT_EQ(reopened->get_Summary(&summaryBack), S_OK);
    CComBSTR subject;
    EXPECT_EQ(summaryBack->get_Subject(&subject), S_OK);
    EXPECT_EQ(subject.view(), u"Subject");

    EXPECT_EQ(reopened->Save(), E_ACCESSDENIED) << "opened read-only";
    VARIANT_BOOL modified = VARIANT_TRUE;
    EXPECT_EQ(reopened->get_IsModified(&modified), S_OK);
    // A freshly opened map reports no modification.
    EXPECT_EQ(modified, VARIANT_FALSE);
}

TEST(ModelRoundTrip, EveryPropertyComesBack)
{
    // Version 6 is tried in this process and version 5 in another, so each version and each place
    // is covered once.
    roundTrip<6>(Where::InProcess);
    roundTrip<5>(Where::OtherProcess);
    bn::test::killAndReapChildren();
}

// Maps that cannot be opened are refused with the file and the reason, and nothing is opened; a
// client in another process learns the reason as one in this process does.
TEST(ModelRoundTrip, BadFilesAreRefusedWithTheirReason)
{
    const std::string dir = bn::test::makeTempDir("mmbad");
    // plain.mmap exists but is not a zip archive; with the missing file and the directory itself
    // it makes three ways to fail.
    std::ofstream(dir + "/plain.mmap") << "not a zip";
    for (Where where : {Where::InProcess, Where::OtherProcess}) {
        App<6> a(where);
        CComPtr<IMmDocuments> docs;
        ASSERT_EQ(a.app->get_Documents(VARIANT_FALSE, &docs), S_OK);
        for (const std::string& path : {dir + "/missing.mmap", dir, dir + "/plain.mmap"}) {
            CComPtr<IDispatch> doc;
            // A stale reason is set before each Open, so finding the path in the description shows
            // the failure set a fresh one.
            bn::com::setErrorInfo("test", "an older reason");
            EXPECT_EQ(docs->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &doc), E_FAIL);
            CComPtr<IErrorInfo> info;
            ASSERT_EQ(GetErrorInfo(0, &info), S_OK) << path;
            CComBSTR description;
            info->GetDescription(&description);
            EXPECT_NE(bn::com::utf16ToUtf8(description.view()).find(path), std::string::npos)
                << bn::com::utf16ToUtf8(description.view());
        }
        // A failure without a reason leaves none of an earlier call behind.
        CComPtr<IDispatch> none;
        // get_Item(9) fails without a reason of its own; across processes the stale reason must
        // not reach the client, so GetErrorInfo gives S_FALSE.
        bn::com::setErrorInfo("test", "an older reason");
        EXPECT_EQ(docs->get_Item(9, &none), E_INVALIDARG);
        CComPtr<IErrorInfo> stale;
        if (where == Where::OtherProcess) {
            EXPECT_EQ(GetErrorInfo(0, &stale), S_FALSE);
        }
        // count starts at -1 so an unset value fails; no refused open left a document behind, and
        // none raised an event.
        LONG count = -1;
        EXPECT_EQ(docs->get_Count(&count), S_OK);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(a.heard(), Events{});
    }
    bn::test::killAndReapChildren();
}

} // namespace
