// A topic's XML through the automation: get gives the whole topic in MindManager's form (with its
// subtopics, notes, task data, attachments and what the stand-in does not model), and put applies
// all of it to another topic, even of another map, which then keeps it through a save (the pictures
// of its notes too); notes a client reads and puts back unchanged keep the file's XHTML.
#include "MapFixtures.h"
#include "ModelApp.h"
#include "NotePictureFixtures.h"

#include "platform/com/ErrorInfo.h"
#include "platform/zip/ZipReader.h"
#include "standins/mindmanager/MmapFile.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

std::string utf8(const CComBSTR& text)
{
    return bn::com::utf16ToUtf8(text.view());
}

CComPtr<IMm6Topic> topicOf(IMm6Document* doc, const std::u16string& guid)
{
    CComPtr<IMmTopicFinder> all;
    EXPECT_EQ(doc->get_AllTopics(2, 0, &all), S_OK);
    CComPtr<IDispatch> found;
    EXPECT_EQ(all->Find(CComBSTR(guid), &found), S_OK);
    CComPtr<IMm6Topic> topic;
    if (found) found->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&topic));
    return topic;
}

TEST(TopicXml, GetGivesTheWholeTopicAndPutAppliesAllOfItInAnotherMap)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("topicxml");
    ASSERT_TRUE(writeZip(dir + "/rich.mmap", richArchive()));
    App<6> a;
    CComPtr<IMm6Document> source = a.open(dir + "/rich.mmap");
    ASSERT_TRUE(source);
    CComPtr<IMm6Topic> plan = topicOf(source, guid(2));
    ASSERT_TRUE(plan);

    CComBSTR centralXml;
    ASSERT_EQ(a.central(source)->get_Xml(&centralXml), S_OK);
    EXPECT_NE(utf8(centralXml).find("<ap:SubTopics>"), std::string::npos) << "with its subtopics";
    CComBSTR xml;
    ASSERT_EQ(plan->get_Xml(&xml), S_OK);
    for (const char* part : {"xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\"",
                             "PlainText=\"Plan &amp; do\"", "TaskPriority=\"urn:mindjet:Prio2\"", "<p>First line</p>",
                             "mmarch://bin/REPORT.bin", "CAPTIONINK", "IconType=\"urn:mindjet:FlagYellow\""})
        EXPECT_NE(utf8(xml).find(part), std::string::npos) << part;

    // As moving a topic to the root level in step does: a new map's central topic takes the XML,
    // and the old topic goes.
    CComPtr<IMm6Document> target = a.addDocument();
    CComPtr<IMm6Topic> central = a.central(target);
    const std::u16string ownGuid = App<6>::guid(central);
    ASSERT_EQ(central->put_Xml(xml), S_OK);
    ASSERT_EQ(plan->Delete(), S_OK);
    EXPECT_EQ(App<6>::guid(central), ownGuid) << "the topic keeps its own identity";

    const auto check = [&](IMm6Topic* t) {
        CComBSTR text;
        EXPECT_EQ(t->get_Text(&text), S_OK);
        EXPECT_EQ(text.view(), u"Plan & do");
        CComPtr<IMmTask> task;
        ASSERT_EQ(t->get_Task(&task), S_OK);
        LONG priority = 0, complete = 0;
        task->get_Priority(&priority);
        task->get_Complete(&complete);
        EXPECT_EQ(priority, 2);
        EXPECT_EQ(complete, 50);
        CComBSTR resources;
        task->get_Resources(&resources);
        EXPECT_EQ(resources.view(), u"Ann, Bob");
        CComPtr<IMmNotes> notes;
        ASSERT_EQ(t->get_Notes(&notes), S_OK);
        CComBSTR plain;
        notes->get_Text(&plain);
        EXPECT_EQ(plain.view(), u"First line\nSecond");
        CComPtr<IMmHyperlink> link;
        ASSERT_EQ(t->get_Hyperlink(&link), S_OK);
        CComBSTR address;
        link->get_Address(&address);
        EXPECT_EQ(address.view(), u"https://example.org/plan?a=1&b=2");
        CComPtr<IMmAttachments> attachments;
        ASSERT_EQ(t->get_Attachments(&attachments), S_OK);
        CComPtr<IMmAttachment> attachment;
        ASSERT_EQ(attachments->get_Item(1, &attachment), S_OK);
        LONG size = 0;
        attachment->get_Size(&size);
        EXPECT_EQ(size, 11) << "the bytes travel with the topic";
        CComPtr<IMmCustomAttributes> group;
        ASSERT_EQ(t->get_CustomAttributes(CComBSTR(u"Brennic"), &group), S_OK);
        CComBSTR copy;
        EXPECT_EQ(group->GetAttributeValue(CComBSTR(u"GuidCopy"), &copy), S_OK);
        EXPECT_EQ(copy.view(), u"{X}");
    };
    check(central);

    // Notes read and put back unchanged keep the file's XHTML.
    CComPtr<IMmNotes> notes;
    ASSERT_EQ(central->get_Notes(&notes), S_OK);
    CComBSTR rtf;
    ASSERT_EQ(notes->get_Rtf(&rtf), S_OK);
    ASSERT_EQ(notes->put_Rtf(rtf), S_OK);

    const std::string saved = dir + "/moved.mmap";
    ASSERT_EQ(target->SaveAs(CComBSTR(bn::com::utf8ToUtf16(saved)), 0), S_OK);
    ASSERT_EQ(target->Close(), S_OK);
    bn::zip::ZipReader zip;
    std::vector<char> document;
    ASSERT_EQ(zip.open(saved), bn::zip::Error::None);
    ASSERT_EQ(zip.extract("Document.xml", 1 << 20, document), bn::zip::Error::None);
    const std::string text(document.begin(), document.end());
    EXPECT_NE(text.find("<p><span style=\"font-weight:bold\">Second</span></p>"), std::string::npos);
    EXPECT_NE(text.find("CAPTIONINK"), std::string::npos);
    CComPtr<IMm6Document> reopened = a.open(saved);
    ASSERT_TRUE(reopened);
    check(a.central(reopened));
}

// The pictures of a topic's notes go with its XML into another map, whose file then holds them
// though the map they came from is closed.
TEST(TopicXml, NotePicturesGoWithTheTopicIntoAnotherMap)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("topicxmlpictures");
    const std::string png = pictureFile("PNG", 12, 8, Qt::red);
    ASSERT_TRUE(writeZip(dir + "/album.mmap", notePicturesArchive({png})));
    App<6> a;
    CComPtr<IMm6Document> source = a.open(dir + "/album.mmap");
    ASSERT_TRUE(source);
    CComBSTR xml;
    ASSERT_EQ(topicOf(source, guid(2))->get_Xml(&xml), S_OK);
    CComPtr<IMm6Document> target = a.addDocument();
    ASSERT_EQ(a.central(target)->put_Xml(xml), S_OK);
    ASSERT_EQ(source->Close(), S_OK);
    const std::string saved = dir + "/moved.mmap";
    ASSERT_EQ(target->SaveAs(CComBSTR(bn::com::utf8ToUtf16(saved)), 0), S_OK);
    EXPECT_EQ(png, archiveEntry(saved, notePictureEntry(0)));
    EXPECT_NE(archiveEntry(saved, "Document.xml").value_or("").find("mmarch://" + notePictureEntry(0)),
              std::string::npos);
}

// A topic is told by its namespace: under any prefix, in the default namespace, or in the stand-in's
// old namespace (which it gave out before) it is taken, and a saved map reads it back.
TEST(TopicXml, PutTakesATopicByItsNamespaceWhateverItsPrefix)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("topicns");
    App<6> a;
    CComPtr<IMm6Document> doc = a.addDocument();
    CComPtr<IMm6Topic> central = a.central(doc);
    const std::string app = "\"http://schemas.mindjet.com/MindManager/Application/2003\"";
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"another prefix", "<mm:Topic xmlns:mm=" + app + "><mm:Text PlainText=\"Taken\"/></mm:Topic>"},
        {"the default namespace", "<Topic xmlns=" + app + "><Text PlainText=\"Taken\"/></Topic>"},
        {"the old namespace", "<ap:Topic xmlns:ap=\"urn:brennic:standins:map:application\"><ap:Text "
                              "PlainText=\"Taken\"/></ap:Topic>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(central->put_Xml(CComBSTR(bn::com::utf8ToUtf16(c.xml))), S_OK);
        CComBSTR text;
        EXPECT_EQ(central->get_Text(&text), S_OK);
        EXPECT_EQ(text.view(), u"Taken");
        const std::string path = dir + "/map.mmap";
        ASSERT_EQ(doc->SaveAs(CComBSTR(bn::com::utf8ToUtf16(path)), 0), S_OK);
        MapDocument saved;
        std::string error;
        ASSERT_TRUE(readMmap(path, saved, error)) << error;
        EXPECT_EQ(saved.central().text, u"Taken");
        EXPECT_EQ(central->put_Text(CComBSTR(u"Before")), S_OK);
    }
}

// What a get gives, put back, gives the same again, on a topic without subtopics and on one with:
// the declarations a get adds stand after the attributes, so that blanks closing the start tag stay
// where they were; an ap:SubTopics without topics stays while the topic has none, and so does a
// second one after it.
TEST(TopicXml, AGetPutBackGivesTheSameText)
{
    bn::test::qtApp();
    App<6> a;
    CComPtr<IMm6Topic> central = a.central(a.addDocument());
    CComPtr<IMm6Topic> parent, child;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"parent"), &parent), S_OK);
    ASSERT_EQ(parent->AddSubTopic(CComBSTR(u"child"), &child), S_OK);
    for (IMm6Topic* topic : {central.p, parent.p}) {
        for (const char* xml :
             {"<ap:Topic\n OId=\"{b\"    />", "<ap:Topic   >  <ap:Text PlainText=\"x\"/></ap:Topic>", "<ap:Topic/>",
              "<ap:Topic><ap:SubTopics/><ap:SubTopics/></ap:Topic>",
              "<ap:Topic><ap:SubTopics> <!--a--> </ap:SubTopics><ap:SubTopics><ap:Topic/></ap:SubTopics></ap:Topic>",
              "<ap:Topic><ap:SubTopics><ap:Topic/> </ap:SubTopics><ap:SubTopics/></ap:Topic>"}) {
            SCOPED_TRACE(xml);
            ASSERT_EQ(topic->put_Xml(CComBSTR(bn::com::utf8ToUtf16(xml))), S_OK);
            CComBSTR first, second;
            ASSERT_EQ(topic->get_Xml(&first), S_OK);
            ASSERT_EQ(topic->put_Xml(first), S_OK);
            ASSERT_EQ(topic->get_Xml(&second), S_OK);
            EXPECT_EQ(utf8(second), utf8(first));
        }
    }
}

TEST(TopicXml, PutRefusesWhatIsNoTopicOrTooLargeAndChangesNothing)
{
    App<6> a;
    CComPtr<IMm6Document> doc = a.addDocument();
    CComPtr<IMm6Topic> central = a.central(doc);
    std::string deep;
    for (int i = 0; i < 3000; ++i)
        deep += "<ap:X>";
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    } cases[] = {
        {"no XML", "not xml <", "not XML"},
        {"no topic", "<html/>", "not a topic element"},
        {"another schema", "<ap:Topic xmlns:ap=\"urn:other\"/>", "not a topic element"},
        {"no namespace", "<ap:Topic xmlns:ap=\"\"/>", "not a topic element"},
        {"a prefix the map does not bind", "<mm:Topic/>", "not a topic element"},
        {"nested deep", "<ap:Topic xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\">" + deep,
         "too deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(central->put_Xml(CComBSTR(bn::com::utf8ToUtf16(c.xml))), E_INVALIDARG);
        CComPtr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        CComBSTR description;
        info->GetDescription(&description);
        EXPECT_NE(utf8(description).find(c.reason), std::string::npos) << utf8(description);
    }
    CComBSTR text;
    EXPECT_EQ(central->get_Text(&text), S_OK);
    EXPECT_EQ(text.view(), u"Central Topic");
}

} // namespace
