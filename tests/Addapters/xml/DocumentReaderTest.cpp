// Reading documents that other writers, older versions or hand edits produced: missing, empty and
// odd attribute texts, unknown elements, and the containers' corner cases.
#include "AdapterFixture.h"

#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/ZipArchive.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/LockPassword.h"
#include "common/MaxTaskCount.h"
#include "common/MaxTaskDepth.h"
#include "platform/xml/Dom.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

std::string documentWith(const std::string& tasks, const std::string& tasksAttributes = "name=\"Doc\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project name=\"Project\">"
           "<description>Text</description><tasks " +
           tasksAttributes + ">" + tasks + "</tasks></project>";
}

// A UTF-16LE text with its byte-order mark, as Document.xml is stored.
std::vector<char> utf16(const std::string& utf8)
{
    const std::u16string text = bn::com::utf8ToUtf16(utf8);
    std::vector<char> bytes{'\xFF', '\xFE'};
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

struct Entry {
    const char16_t* name;
    std::vector<char> bytes;
};

void writeArchive(const std::string& path, const std::vector<Entry>& entries)
{
    const std::u16string name = bn::com::utf8ToUtf16(path);
    HZIP zip = ZipCreateOnHandle(name.c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(nullptr, zip);
    for (const Entry& e : entries)
        ASSERT_EQ(ZR_OK, ZipAddEntry(zip, e.name, e.bytes.data(), uint32_t(e.bytes.size()), ZIP_MEMORY));
    ASSERT_EQ(ZR_OK, ZipClose(zip));
}

class DocumentReader : public AdapterTest
{
  protected:
    // Opens a document of one topic with these attributes (and children) into an empty map.
    ITask* Topic(const std::string& attributes, const std::string& children = "")
    {
        Clear();
        writeText(PathOf("topic.xml"), documentWith("<task " + attributes + ">" + children + "</task>"));
        EXPECT_EQ(S_OK, Open(PathOf("topic.xml")));
        return Root(0);
    }
    ITaskNote* NoteOf(ITask* task)
    {
        CComPtr<ITaskNote> note;
        task->get_Note(&note);
        m_notes.push_back(note);
        return note;
    }

  private:
    std::vector<CComPtr<ITaskNote>> m_notes;
};

TEST_F(DocumentReader, AttributeTexts)
{
    struct Case {
        std::string attributes;
        std::function<long double(DocumentReader&, ITask*)> read;
        long double expected;
    };
    auto expanded = [](DocumentReader&, ITask* t) {
        VARIANT_BOOL v = 0;
        t->get_IsExpanded(&v);
        return (long double)v;
    };
    auto bold = [](DocumentReader&, ITask* t) {
        CComBSTR f;
        LONG h, b, c;
        VARIANT_BOOL bo = 0, i, u;
        BYTE a;
        t->GetFontConverted(&f, &h, &b, &c, &bo, &i, &u, &a);
        return (long double)bo;
    };
    auto strikeOut = [](DocumentReader&, ITask* t) {
        VARIANT_BOOL v = 0;
        t->get_StrikeOut(&v);
        return (long double)v;
    };
    auto alpha = [](DocumentReader&, ITask* t) {
        INT v = -1;
        t->get_Transparency(&v);
        return (long double)v;
    };
    auto tablet = [](DocumentReader&, ITask* t) {
        VARIANT_BOOL v = 0;
        t->get_IsTabletTask(&v);
        return (long double)v;
    };
    auto tabletDataLength = [](DocumentReader&, ITask* t) {
        CComBSTR d;
        t->get_TabletData(&d);
        return (long double)d.Length();
    };
    auto priority = [](DocumentReader&, ITask* t) {
        BNPriority p = prNone;
        t->get_Priority(&p);
        return (long double)p;
    };
    auto duration = [](DocumentReader&, ITask* t) {
        double d = -1;
        t->get_Duration(&d);
        return (long double)d;
    };
    auto start = [](DocumentReader&, ITask* t) {
        DATE d = -1;
        t->get_StartDate(&d);
        return (long double)d;
    };
    auto locked = [](DocumentReader&, ITask* t) {
        VARIANT_BOOL l = 0, n = 0;
        t->GetLockInfo(&l, &n, nullptr);
        return (long double)l;
    };
    auto complete = [](DocumentReader&, ITask* t) {
        LONG c = -7;
        t->get_PercentComplete(&c);
        return (long double)c;
    };
    const std::string font = R"(FontName="Arial" FontHeight="10" )";

    const Case cases[] = {
        {"", expanded, -1},
        {R"(is_expanded="")", expanded, -1},
        {R"(is_expanded="0")", expanded, 0},
        {R"(is_expanded="true")", expanded, -1},
        {R"(is_expanded="yes")", expanded, 0},
        {font + R"(Bold="true")", bold, 0},
        {font + R"(Bold="True")", bold, -1},
        {font + R"(Bold="1")", bold, -1},
        {font + R"(Bold="-1")", bold, 0},
        {font + R"(StrikeOut="True")", strikeOut, -1},
        {font + R"(StrikeOut="true")", strikeOut, 0},
        {"", alpha, 255},
        {R"(FontAlpha="")", alpha, 255},
        {R"(FontAlpha="x")", alpha, 0},
        {R"(FontAlpha="300")", alpha, 44},
        {R"(IsTablet="True" TabletData="abc")", tablet, 0},
        {R"(IsTablet="true" TabletData="abc")", tablet, -1},
        {R"(IsTablet="true" TabletData="abc")", tabletDataLength, 3},
        {R"(IsTablet="0" TabletData="abc")", tabletDataLength, 0},
        {R"(TabletData="abc")", tabletDataLength, 0},
        {R"(priority="7 ")", priority, 7},
        {R"(priority="7x")", priority, 7},
        {R"(priority="")", priority, 0},
        {R"(priority="  +3")", priority, 3},
        {R"(priority="12")", priority, 0},
        {R"(complete="")", complete, 0},
        {R"(complete="-1")", complete, -1},
        {R"(duration=" 2.5")", duration, 2.5},
        {R"(duration="2,5")", duration, 2},
        {R"(duration="1e2")", duration, 100},
        {R"(duration="nan")", duration, 0},
        {R"(duration="inf")", duration, 0},
        {R"(duration="-infinity")", duration, 0},
        {R"(start="5/3/2006")", start, 38781},
        {R"(start="5/3/2006.4")", start, 38781.5},
        {R"(start="05.03.2006 18:00")", start, 38781.75},
        {R"(start=" 5/3/2006 ")", start, 38781},
        {R"(start="2006-03-05")", start, 0},
        {R"(start="31/2/2006")", start, 0},
        {R"(start="5/3/2006.9")", start, 0},
        {R"(start="5/3/06x")", start, 0},
        {R"(tasklocked="true")", locked, -1},
        {R"(tasklocked="yes")", locked, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ITask* task = Topic(c.attributes);
        ASSERT_NE(nullptr, task);
        EXPECT_EQ(c.expected, c.read(*this, task));
    }

    struct NoteCase {
        const char* notes;
        LONG color;
    };
    for (const NoteCase& c : {NoteCase{"<notes/>", 16777215}, NoteCase{R"(<notes notes_rtf_color=""/>)", 16777215},
                              NoteCase{R"(<notes notes_rtf_color="abc"/>)", 0},
                              NoteCase{R"(<notes notes_rtf_color="255"/>)", 255}, NoteCase{"", 16777215}}) {
        SCOPED_TRACE(c.notes);
        LONG color = -1;
        NoteOf(Topic("", c.notes))->get_NotesRtfColor(&color);
        EXPECT_EQ(c.color, color);
    }
}

// Each attribute of a topic's element is taken under its own name: read with values unlike the
// defaults and written again, every one comes back as it was.
TEST_F(DocumentReader, EveryAttributeOfATopicIsReadUnderItsName)
{
    const std::pair<const char*, const char*> attributes[] = {
        {"is_expanded", "0"}, {"name", "N"}, {"priority", "3"}, {"start", "5/3/2006.4"}, {"end", "6/3/2006"},
        {"duration", "2.5"}, {"duration-unit", "0"}, {"complete", "40"}, {"FontName", "Courier New"},
        {"FontHeight", "12"}, {"FontAlpha", "128"}, {"BackColor", "255"}, {"ForeColor", "65280"}, {"Bold", "1"},
        {"Italic", "1"}, {"StrikeOut", "1"}, {"Underline", "1"}, {"IsTablet", "1"}, {"TabletData", "aW5r"},
        {"penwidth", "4"}, {"Hyperlink", "http://x"}, {"HyperlinkName", "X"}, {"HyperlinkArgs", "-a"},
        {"TabletDataNote", "bm90ZQ=="}, {"TabletTextColor", "5"}, {"TabletFillColor", "6"}, {"TabletPenWidth", "7"},
        {"Resources", "R"}, {"Categories", "C"}, {"tasklocked", "1"}, {"tasknoteslocked", "1"},
    };
    std::string text;
    for (const auto& [name, value] : attributes)
        text += std::string(name) + "=\"" + value + "\" ";
    // The first of two attributes of the same name counts; names differing in case are others.
    ASSERT_NE(nullptr, Topic(text + R"(priority="5" Name="other" NAME="x" Start="1/1/2000" lockpassword="x")"));
    ASSERT_EQ(S_OK, Save(PathOf("again.xml")));
    pugi::xml_document saved;
    ASSERT_TRUE(bn::xml::loadFile(saved, PathOf("again.xml")));
    const pugi::xml_node task = saved.child("project").child("tasks").child("task");
    for (const auto& [name, value] : attributes)
        EXPECT_STREQ(value, task.attribute(name).value()) << name;
    EXPECT_STREQ("", task.attribute("lockPassword").value());
}

TEST_F(DocumentReader, AClearTextLockPasswordOfAnOlderDocumentIsHashedAndStillOpensTheLock)
{
    ITask* topic = Topic(R"(name="old" tasklocked="true" lockPassword="open sesame")");
    CComBSTR stored;
    ASSERT_EQ(S_OK, topic->GetLockInfo(nullptr, nullptr, &stored));
    EXPECT_TRUE(IsHashedLockPassword(stored.view()));
    EXPECT_TRUE(LockPasswordMatches(stored.view(), u"open sesame"));
    EXPECT_FALSE(LockPasswordMatches(stored.view(), u"open"));
    // No password stays no password.
    stored.Empty();
    ASSERT_EQ(S_OK, Topic(R"(name="free" tasklocked="true")")->GetLockInfo(nullptr, nullptr, &stored));
    EXPECT_EQ(u"", stored.view());
}

TEST_F(DocumentReader, UnknownNodesAreSkipped)
{
    writeText(PathOf("odd.xml"),
              "<?xml version=\"1.0\"?><!-- comment --><?pi x?><other><task name=\"no\"/></other>"
              "<project><unknown><task name=\"no\"/></unknown><tasks name=\"T\">"
              "<task name=\"a\" colour=\"red\"><extra><task name=\"no\"/></extra>text<notes>N</notes>"
              "<attributes name=\"k\"/><x:task xmlns:x=\"urn:x\" name=\"prefixed\"/></task>"
              "</tasks></project>");
    ASSERT_EQ(S_OK, Open(PathOf("odd.xml")));
    const std::string dump = Dump();
    EXPECT_EQ(std::string::npos, dump.find("\"no\""));
    EXPECT_NE(std::string::npos, dump.find("\"a\""));
    EXPECT_NE(std::string::npos, dump.find("\"prefixed\"")) << "names compare without their prefix";
    EXPECT_NE(std::string::npos, dump.find(R"(["k", ""])")) << "an attribute without value reads as empty";
    LONG total = 0;
    host->Tree()->get_CountTasks(&total);
    EXPECT_EQ(2, total);
}

TEST_F(DocumentReader, PropertiesComeFromTheTasksElement)
{
    Build(R"({"properties": {"name": "old", "subject": "old", "keywords": "old", "description": "old"}})");
    writeText(PathOf("props.xml"), "<project name=\"P\" subject=\"P\"><tasks name=\"T\" author=\"A\"/></project>");
    ASSERT_EQ(S_OK, Open(PathOf("props.xml")));
    CComBSTR name, subject, author, keywords, description;
    host->Properties().get_Name(&name);
    host->Properties().get_Subject(&subject);
    host->Properties().get_Author(&author);
    host->Properties().get_Keywords(&keywords);
    host->Properties().get_Description(&description);
    EXPECT_EQ(u"T", name.view());
    EXPECT_EQ(u"", subject.view()) << "absent means empty";
    EXPECT_EQ(u"A", author.view());
    EXPECT_EQ(u"", keywords.view());
    EXPECT_EQ(u"old", description.view()) << "no description element, no change";
}

TEST_F(DocumentReader, DocumentsWithoutAProjectOrThatDoNotParse)
{
    Build(R"({"properties": {"name": "kept"}, "tasks": [{"name": "kept"}]})");
    writeText(PathOf("empty.xml"), "<?xml version=\"1.0\"?><map><tasks><task name=\"x\"/></tasks></map>");
    EXPECT_EQ(S_OK, Open(PathOf("empty.xml")));
    for (const char* broken : {"<project><tasks>", "", "not xml at all", "<project></tasks>"}) {
        SCOPED_TRACE(broken);
        writeText(PathOf("broken.bn"), broken);
        EXPECT_EQ(E_FAIL, Open(PathOf("broken.bn")));
    }
    LONG total = 0;
    host->Tree()->get_CountTasks(&total);
    EXPECT_EQ(1, total);
    CComBSTR name;
    host->Properties().get_Name(&name);
    EXPECT_EQ(u"kept", name.view());
}

TEST_F(DocumentReader, ArchiveEntriesAreFoundWithoutRegardToCase)
{
    const std::string xml = documentWith(
        R"(<task name="t"><attachments>)"
        R"(<attachment file_name="{AAAAAAAA-0000-0000-0000-000000000001}" attachment_name="here.txt" attachment_time_modified="02.01.2006 06:00"/>)"
        R"(<attachment file_name="{AAAAAAAA-0000-0000-0000-000000000002}" attachment_name="gone.txt" attachment_time_modified="bad"/>)"
        R"(</attachments></task>)");
    writeArchive(PathOf("case.bnp"), {{u"BN_ATTACHMENTS/{aaaaaaaa-0000-0000-0000-000000000001}", {'h', 'i'}},
                                      {u"DOCUMENT.XML", utf16(xml)}});
    ASSERT_EQ(S_OK, Open(PathOf("case.bnp")));
    CComPtr<IAttachments> attachments;
    Root(0)->get_Attachments(&attachments);
    LONG count = 0;
    attachments->Count(&count);
    ASSERT_EQ(2, count);
    CComPtr<IAttachment> here, gone;
    attachments->Item(0, &here);
    attachments->Item(1, &gone);
    LONG size = -1;
    DATE time = -1;
    here->FileSize(&size);
    here->get_TimeModified(&time);
    EXPECT_EQ(2, size);
    EXPECT_NEAR(38719.25, time, 1e-9);
    CComBSTR name;
    gone->get_FileName(&name);
    gone->FileSize(&size);
    gone->get_TimeModified(&time);
    EXPECT_EQ(u"gone.txt", name.view()) << "a missing entry still gives name and time";
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, time);
}

TEST_F(DocumentReader, DocumentEntryMustBeginWithItsByteOrderMark)
{
    const std::string xml = documentWith(R"(<task name="t"/>)");
    writeArchive(PathOf("utf8.bnp"), {{u"Document.xml", std::vector<char>(xml.begin(), xml.end())}});
    EXPECT_EQ(E_FAIL, Open(PathOf("utf8.bnp"))) << "the first two bytes are skipped, the rest is UTF-16";
    writeArchive(PathOf("none.bnp"), {{u"Other.xml", utf16(xml)}});
    EXPECT_EQ(E_FAIL, Open(PathOf("none.bnp")));
    writeArchive(PathOf("short.bnp"), {{u"Document.xml", {'\xFF'}}});
    EXPECT_EQ(E_FAIL, Open(PathOf("short.bnp")));
    LONG total = 0;
    host->Tree()->get_CountTasks(&total);
    EXPECT_EQ(0, total);
}

TEST_F(DocumentReader, TopicsNestedDeeperThanTheModelTakesAreRefused)
{
    // `levels` topics, each the only child of the one above, the first named `first`.
    const auto nested = [](int levels, const std::string& first) {
        std::string tasks = "<" + first + " name=\"t\">";
        for (int i = 1; i < levels; ++i)
            tasks += "<task name=\"t\"><notes>n</notes>";
        for (int i = 1; i < levels; ++i)
            tasks += "</task>";
        return documentWith(tasks + "</" + first + ">");
    };
    struct Case {
        int levels;
        const char* file;
        std::string first;
        bool opens;
    };
    const Case cases[] = {
        {MaxTaskDepth, "deep.xml", "task", true},
        {MaxTaskDepth + 1, "deep.xml", "task", false},
        {MaxTaskDepth, "deep.bnp", "task", true},
        {MaxTaskDepth + 1, "deep.bnp", "task", false},
        {MaxTaskDepth + 1, "deep.xml", "topic", false}, // the reader makes a topic of any child of tasks
        {100000, "deep.xml", "task", false},
        {100000, "deep.bnp", "task", false},
    };
    Build(R"({"properties": {"name": "kept"}, "tasks": [{"name": "kept"}]})");
    const std::string before = Dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels in " + c.file + " from " + c.first);
        const std::string xml = nested(c.levels, c.first);
        if (CDocumentFile::IsZipContainer(bn::com::utf8ToUtf16(c.file)))
            writeArchive(PathOf(c.file), {{u"Document.xml", utf16(xml)}});
        else
            writeText(PathOf(c.file), xml);
        if (!c.opens) {
            EXPECT_EQ(E_FAIL, Open(PathOf(c.file)));
            EXPECT_TRUE(before == Dump()) << "nothing is added"; // not printed: the map may be huge
            const std::string text = TakeErrorText();
            EXPECT_NE(std::string::npos, text.find("nest deeper than 1000 levels")) << text;
            continue;
        }
        Clear();
        ASSERT_EQ(S_OK, Open(PathOf(c.file)));
        CComPtr<ITask> deepest(Root(0));
        for (int level = 1; level < c.levels; ++level) {
            CComPtr<ITaskList> subtasks;
            CComPtr<ITask> child;
            ASSERT_EQ(S_OK, deepest->get_Subtasks(&subtasks));
            ASSERT_EQ(S_OK, subtasks->get_Tasks(0, &child)) << "level " << level + 1;
            deepest = child;
        }
        EXPECT_EQ(MaxTaskDepth, static_cast<CTask*>(static_cast<ITask*>(deepest))->InternalGetDepth());
        Clear();
        Build(R"({"properties": {"name": "kept"}, "tasks": [{"name": "kept"}]})");
    }
}

TEST_F(DocumentReader, OnlyRegularFilesAreRead)
{
    // Folders and a pipe named like documents: refused at once, the pipe without waiting for a writer.
    for (const char* name : {"folder.bn", "folder.xml", "folder.bnp"})
        fs::create_directory(PathOf(name));
    ASSERT_EQ(0, ::mkfifo(PathOf("pipe.bn").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo(PathOf("pipe.bnp").c_str(), 0600));
    Build(R"({"tasks": [{"name": "kept"}]})");
    const std::string before = Dump();
    for (const char* name : {"folder.bn", "folder.xml", "folder.bnp", "pipe.bn", "pipe.bnp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(E_FAIL, Open(PathOf(name)));
        EXPECT_EQ(before, Dump());
    }
}

TEST_F(DocumentReader, AMapTakesAtMost32767Topics)
{
    const auto Count = [this] {
        LONG total = 0;
        host->Tree()->get_CountTasks(&total);
        return total;
    };
    const auto topics = [](int count) {
        std::string tasks;
        tasks.reserve(size_t(count) * 20);
        for (int i = 0; i < count; ++i)
            tasks += "<task name=\"t\"/>";
        return tasks;
    };
    writeText(PathOf("full.xml"), documentWith(topics(MaxTaskCount)));
    writeText(PathOf("over.xml"), documentWith(topics(MaxTaskCount + 1)));
    writeText(PathOf("ten.xml"), documentWith(topics(10)));
    // In an archive the count ends the reading: what follows the topic one too many is never read,
    // here a text that would not even parse.
    writeArchive(PathOf("over.bnp"),
                 {{u"Document.xml", utf16(documentWith(topics(MaxTaskCount + 1)) + "<unclosed" +
                                          std::string(1 << 20, 'x'))}});
    // Nested topics and topics of other element names count alike; comments, sections, quoted values
    // and elements below a topic's other parts do not: 2 + 16382 + 16383 topics.
    const std::string mixed = "<?xml version=\"1.0\"?><project>"
                              "<tasks><!-- <task/> --><other><![CDATA[<task/>]]>" +
                              topics(MaxTaskCount / 2 - 1) + "</other><task a='/>' b=\"x>\">" +
                              topics(MaxTaskCount / 2) + "<notes><task/></notes></task></tasks></project>";
    writeArchive(PathOf("mixed.bnp"), {{u"Document.xml", utf16(mixed)}});

    // One topic too many: refused as a whole, not opened in part, and no topic is made.
    Build(R"({"properties": {"name": "kept"}})");
    const std::string over = "The document holds more than 32767 topics; a map holds at most 32767. It is not opened.";
    for (const char* file : {"over.xml", "over.bnp"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(E_FAIL, Open(PathOf(file)));
        EXPECT_EQ(over, TakeErrorText());
        EXPECT_EQ(0, Count());
        CComBSTR name;
        host->Properties().get_Name(&name);
        EXPECT_EQ(u"kept", name.view());
    }
    ASSERT_EQ(S_OK, Open(PathOf("mixed.bnp"))) << TakeErrorText();
    EXPECT_EQ(MaxTaskCount, Count());

    // Exactly as many as a map holds.
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("full.xml")));
    EXPECT_EQ(MaxTaskCount, Count());
    // Inserted into a map that is full already: nothing of it is added.
    EXPECT_EQ(E_FAIL, Open(PathOf("ten.xml"), Roots()));
    EXPECT_EQ("The document holds 10 topics and the map 32767 already; a map holds at most 32767. It is not opened.",
              TakeErrorText());
    EXPECT_EQ(MaxTaskCount, Count());
}

TEST_F(DocumentReader, SyncModeTakesAttachmentsFromTheHostFiles)
{
    writeText(PathOf("host-file.txt"), "from the host map");
    Build(R"({"tasks": [{"name": "t", "attachments": [{"name": "own.txt", "file": "host-file.txt"}]}]})");
    CComPtr<IMMAttachments> records;
    Root(0)->get_MMAttachments(&records);
    records->Add(CComBSTR(u"first.txt"), 17, 38718.5);
    records->SetFileLocation(0, CComBSTR(PathOf("host-file.txt")));
    records->Add(CComBSTR(u"missing.txt"), 1, 0);
    records->SetFileLocation(1, CComBSTR(PathOf("missing.txt")));
    records->Add(CComBSTR(u"after.txt"), 17, 0);
    records->SetFileLocation(2, CComBSTR(PathOf("host-file.txt")));
    host->Properties().SetSyncMode(VARIANT_TRUE);
    ASSERT_EQ(S_OK, Save(PathOf("sync.bnp"))) << "a missing host file is no failure";

    // In step with a host, reading adds no attachments.
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("sync.bnp")));
    EXPECT_NE(std::string::npos, Dump().find("\"attachments\": []"));

    // Outside it, the file holds the host's first file; the missing one ended the list.
    host->Properties().SetSyncMode(VARIANT_FALSE);
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("sync.bnp")));
    CComPtr<IAttachments> attachments;
    Root(0)->get_Attachments(&attachments);
    LONG count = 0;
    attachments->Count(&count);
    ASSERT_EQ(1, count);
    CComPtr<IAttachment> attachment;
    attachments->Item(0, &attachment);
    CComBSTR name;
    LONG size = 0;
    DATE time = 0;
    attachment->get_FileName(&name);
    attachment->FileSize(&size);
    attachment->get_TimeModified(&time);
    EXPECT_EQ(u"first.txt", name.view());
    EXPECT_EQ(17, size);
    EXPECT_EQ(38718.5, time);
}

} // namespace
} // namespace bn::test
