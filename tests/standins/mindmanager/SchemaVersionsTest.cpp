// Maps as MindManager writes them at several schema versions (the same map in each version's
// structures) open through the automation with the same topics, captions, caption fonts, notes,
// links, task data and relationships; saved unchanged each gives back its Document.xml byte for
// byte, and a font read from a run over the whole caption stays changed once changed.
#include "MapFixtures.h"
#include "ModelApp.h"

#include "platform/com/Date.h"
#include "platform/zip/ZipReader.h"
#include "standins/mindmanager/MmapFile.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

// Returns an empty string when the archive cannot be opened or Document.xml cannot be extracted
// with the 1 << 24 limit.
std::string documentXml(const std::string& path)
{
    bn::zip::ZipReader zip;
    std::vector<char> bytes;
    if (zip.open(path) != bn::zip::Error::None || zip.extract("Document.xml", 1 << 24, bytes) != bn::zip::Error::None)
        return "";
    return std::string(bytes.begin(), bytes.end());
}

// Returns a null pointer when the parent has no subtopic at that 1-based index or the item is not
// an IMm6Topic.
CComPtr<IMm6Topic> subtopic(IMm6Topic* parent, LONG index)
{
    CComPtr<IMmTopics> subtopics;
    CComPtr<IDispatch> item;
    CComPtr<IMm6Topic> topic;
    if (parent->get_SubTopics(&subtopics) == S_OK && subtopics->get_Item(index, &item) == S_OK && item)
        item->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&topic));
    return topic;
}

// A null topic gives an empty string, so subtopic's result can be passed in directly.
std::u16string textOf(IMm6Topic* topic)
{
    CComBSTR text;
    if (topic) topic->get_Text(&text);
    return std::u16string(text.view());
}

TEST(SchemaVersions, TheSameMapOpensAlikeInEveryVersionAndSavesBackUnchanged)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("schemas");
    // Each version gets its own App and its own files; schema 8, for example, writes v8.mmap and
    // saves v8-saved.mmap.
    for (const int schema : kSchemaVersions) {
        SCOPED_TRACE("schema version " + std::to_string(schema));
        const std::string path = dir + "/v" + std::to_string(schema) + ".mmap";
        ASSERT_TRUE(writeZip(path, versionArchive(schema)));
        App<6> a;
        CComPtr<IMm6Document> doc = a.open(path);
        ASSERT_TRUE(doc);
        CComPtr<IMm6Topic> central = a.central(doc);
        EXPECT_EQ(textOf(central), u"Trip");
        CComPtr<IMmFont> font;
        ASSERT_EQ(central->get_Font(&font), S_OK);
        CComBSTR name;
        double size = 0;
        VARIANT_BOOL bold = VARIANT_FALSE;
        font->get_Name(&name);
        font->get_Size(&size);
        font->get_Bold(&bold);
        // Every version's structures must give the central caption's font as Tahoma, 16 and bold.
        EXPECT_EQ(name.view(), u"Tahoma");
        EXPECT_EQ(size, 16);
        EXPECT_EQ(bold, VARIANT_TRUE);

        CComPtr<IMmTopics> top;
        LONG count = 0;
        ASSERT_EQ(central->get_SubTopics(&top), S_OK);
        top->get_Count(&count);
        ASSERT_EQ(count, 2);
        CComPtr<IMm6Topic> book = subtopic(central, 1), pack = subtopic(central, 2);
        ASSERT_TRUE(book && pack);
        EXPECT_EQ(textOf(book), u"Book");
        EXPECT_EQ(textOf(pack), u"Pack");

        CComPtr<IMmNotes> notes;
        CComBSTR notesText;
        ASSERT_EQ(book->get_Notes(&notes), S_OK);
        notes->get_Text(&notesText);
        EXPECT_EQ(notesText.view(), u"Call first\nthen pay");
        CComPtr<IMmHyperlink> link;
        CComBSTR address;
        ASSERT_EQ(book->get_Hyperlink(&link), S_OK);
        ASSERT_TRUE(link);
        link->get_Address(&address);
        EXPECT_EQ(address.view(), u"https://example.org/book");
        CComPtr<IMmTask> task;
        ASSERT_EQ(book->get_Task(&task), S_OK);
        LONG priority = 0, complete = 0;
        DATE start = 0, due = 0;
        CComBSTR resources;
        task->get_Priority(&priority);
        task->get_Complete(&complete);
        task->get_StartDate(&start);
        task->get_DueDate(&due);
        task->get_Resources(&resources);
        EXPECT_EQ(priority, 1);
        EXPECT_EQ(complete, 25);
        // The date parts are year, month, day, hour, minute and second, and the result is
        // dereferenced to a DATE.
        EXPECT_EQ(start, *bn::com::dateFromParts({2024, 5, 6, 8, 0, 0}));
        EXPECT_EQ(due, *bn::com::dateFromParts({2024, 5, 10, 17, 0, 0}));
        EXPECT_EQ(resources.view(), u"Ann");

        CComPtr<IMmRelationships> relationships;
        ASSERT_EQ(book->get_Relationships(-1, &relationships), S_OK);
        LONG links = 0;
        relationships->get_Count(&links);
        ASSERT_EQ(links, 1);
        CComPtr<IMmRelationship> relationship;
        ASSERT_EQ(relationships->get_Item(1, &relationship), S_OK);
        CComPtr<IDispatch> end;
        relationship->get_Topic2(&end);
        CComPtr<IMm6Topic> other;
        if (end) end->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&other));
        // A missing end leaves other null, and the empty string it then gives fails the comparison
        // with guid(3).
        EXPECT_EQ(other ? App<6>::guid(other) : u"", guid(3));

        const std::string saved = dir + "/v" + std::to_string(schema) + "-saved.mmap";
        ASSERT_EQ(doc->SaveAs(CComBSTR(bn::com::utf8ToUtf16(saved)), 0), S_OK);
        // The unchanged map must save the fixture's Document.xml back byte for byte.
        EXPECT_EQ(documentXml(saved), documentXml(path));

        // A font changed by a client stays changed, whichever element held it.
        ASSERT_EQ(font->put_Bold(VARIANT_FALSE), S_OK);
        // Save writes to the SaveAs path, so the file read back below holds the changed font.
        ASSERT_EQ(doc->Save(), S_OK);
        MapDocument back;
        std::string error;
        // Reading the file through readMmap checks what was written, not what the automation still
        // holds. Name and size must survive the change to bold.
        ASSERT_TRUE(readMmap(saved, back, error)) << error;
        EXPECT_FALSE(back.central().font.bold);
        EXPECT_EQ(back.central().font.name, u"Tahoma");
        EXPECT_EQ(back.central().font.size, 16);
    }
}

} // namespace
