// Maps written to every container and read back through the registered adapter: what goes in comes
// out, except attachment bytes, which only a ".bnp" holds.
#include "AdapterFixture.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/LockPassword.h"

#include <charconv>
#include <filesystem>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

// One case of the round-trip table: `what` labels failures through SCOPED_TRACE, and `json` goes
// to Build as it stands.
struct Row {
    const char* what;
    const char* json; // a whole document in bndoc's form
};

// Each row is one document whose every value must survive a save and an open unchanged.
const Row kRows[] = {
    {"unicode",
     R"({"properties": {"name": "Grüße 日本語 😀", "description": "עברית 😀", "subject": "Ωμέγα",
         "author": "Zoë", "manager": "Ådne", "company": "Łódź", "category": "ĉ", "keywords": "𝄞 ♫"},
        "tasks": [{"name": "Grüße 😀 日本語", "resources": "Zoë, 李", "categories": "😀",
                   "hyperlink": {"link": "https://例え.jp/ü", "name": "例", "args": "-x ü"},
                   "note": {"rtf": "{\\rtf1 😀 \\u26085?}"},
                   "attributes": [["😀", "日本語"], ["ü", "Ωμέγα"]]}]})"},
    {"line breaks and tabs",
     R"({"properties": {"name": "a\r\nb", "description": "one\r\ntwo\rthree\nfour\tfive", "keywords": "k\tk"},
        "tasks": [{"name": "line1\r\nline2\rline3\nline4\tend", "resources": "r\r\nr", "categories": "c\tc",
                   "hyperlink": {"link": "l\nl", "name": "n\rn", "args": "a\r\na"},
                   "note": {"rtf": "{\\rtf1\r\n\\par x\r\n}\r\n", "tabletData": "t\r\nt"},
                   "attributes": [["multi", "x\r\ny\rz\n\tw"], ["blank", "  "]]}]})"},
    {"markup characters",
     R"({"tasks": [{"name": "<a href=\"x\">&amp;</a> 'q'", "note": {"rtf": "]]> <![CDATA[ & < >"},
                   "attributes": [["<&>", "\"'"]]}]})"},
    {"empty values",
     R"({"properties": {"name": "", "description": ""},
        "tasks": [{"name": "", "resources": "", "categories": "", "tabletData": "",
                   "hyperlink": {"link": "", "name": "", "args": ""}, "note": {"rtf": "", "vectorData": ""},
                   "attributes": [["", ""], ["empty", ""]]}]})"},
    {"numbers and flags",
     R"({"tasks": [{"name": "n", "priority": 9, "start": 38718.5, "end": 38719.875, "duration": 12345.678901234,
                   "durationUnit": 0, "complete": 150, "expanded": false, "penWidth": -3,
                   "font": {"name": "Arial", "height": 11, "back": 16711935, "fore": 255, "bold": true,
                            "italic": true, "underline": true, "alpha": 0},
                   "strikeOut": true, "fillColor": 65535, "transparency": 200,
                   "locked": true, "notesLocked": true, "password": "pa ss\t🔑",
                   "note": {"rtfColor": 0, "penWidth": 7, "penColor": 16777215, "fillColor": 123456,
                            "vectorData": "AAECAwQFBgc="}},
                  {"name": "small", "duration": 1e-7, "complete": -1, "start": -1.25, "end": 2958465.5,
                   "font": {"name": "Courier New", "height": 72, "alpha": 255}}]})"},
    {"ink",
     R"({"tasks": [{"name": "", "isTablet": true, "tabletData": "aW5rIGRhdGE=",
                   "note": {"tabletData": "bm90ZSBpbms=", "penWidth": 3, "penColor": 255, "fillColor": 0}}]})"},
    {"nesting and order",
     R"({"tasks": [{"name": "1", "subtasks": [{"name": "1.1", "subtasks": [{"name": "1.1.1"}, {"name": "1.1.2"}]},
                                              {"name": "1.2", "expanded": false}]},
                   {"name": "2"}, {"name": "3", "subtasks": [{"name": "3.1"}]}]})"},
    {"attachments",
     R"({"tasks": [{"name": "files", "attachments": [
                      {"name": "report.txt", "time": 38718.75, "file": "text.txt"},
                      {"name": "empty.bin", "time": 0, "file": "empty.bin"},
                      {"name": "data.bin", "time": 45000.5, "file": "binary.bin"}],
                   "subtasks": [{"name": "inner", "attachments": [{"name": "same.txt", "time": 1, "file": "text.txt"}]}]}]})"},
};

// Uses std::to_chars, whose default form is the shortest text that reads back as exactly the same
// double, so the dates test builds its JSON without losing bits. 32 characters are more than any
// double's shortest form needs. The string runs from the buffer start to the end pointer that
// to_chars returns.
std::string number(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

class DocumentRoundTrip : public AdapterTest
{
  protected:
    // The base SetUp runs first. Then this writes the three files the "attachments" row names
    // under "file": text with both a CR LF and a lone LF, a zero-byte file and a 70000-byte binary
    // file.
    void SetUp() override
    {
        AdapterTest::SetUp();
        writeText(PathOf("text.txt"), "attached text\r\nwith two lines\n");
        writeText(PathOf("empty.bin"), "");
        std::vector<char> binary(70000);
        // Each byte is the low eight bits of (i * 7919) >> 3. Bytes 1 and 2 are 989 and 1979
        // truncated, 0xDD and 0xBB, so the bytes vary through the file, whose size is above 65535.
        for (size_t i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919) >> 3);
        writeBytes(PathOf("binary.bin"), binary);
    }

    // Removes every attachment of the map: what a bare document keeps.
    void DropAttachments(ITaskList* list)
    {
        // Walks the tree depth first: each topic's attachments are emptied, then its subtasks get
        // the same treatment, so nested topics such as "inner" in the attachments row lose theirs
        // too. An empty list ends the recursion.
        LONG count = 0;
        list->get_Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<ITask> task;
            list->get_Tasks(i, &task);
            CComPtr<IAttachments> attachments;
            task->get_Attachments(&attachments);
            LONG n = 0;
            attachments->Count(&n);
            // Runs exactly n times and always removes index 0, because the remaining items move
            // down after each removal. Removing at a rising index would skip every second item.
            while (n-- > 0)
                attachments->Remove(0);
            CComPtr<ITaskList> subtasks;
            task->get_Subtasks(&subtasks);
            DropAttachments(subtasks);
        }
    }
};

// Each row is built fresh, dumped, saved to ".bnp" and read back, and the read must give the same
// dump. The same live map, attachments and all, is then saved to ".bn" and ".xml". Only after
// those saves are its attachments dropped, so the "bare" dump is what those two files must read
// back as, even though they were written from a map that had attachments.
TEST_F(DocumentRoundTrip, EveryValueSurvivesEveryContainer)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // Removes the previous row's topics so each row's dump holds only its own.
        Clear();
        Build(row.json);
        const std::string original = Dump();
        ASSERT_EQ(S_OK, Save(PathOf("doc.bnp")));
        EXPECT_EQ(original, DumpOfFile(PathOf("doc.bnp")));

        ASSERT_EQ(S_OK, Save(PathOf("doc.bn")));
        ASSERT_EQ(S_OK, Save(PathOf("doc.xml")));
        DropAttachments(Roots());
        const std::string bare = Dump();
        EXPECT_EQ(bare, DumpOfFile(PathOf("doc.bn")));
        EXPECT_EQ(bare, DumpOfFile(PathOf("doc.xml")));
    }
}

// Build hashes the password as soon as it is set. Both containers store the hash and give it back;
// the secret itself is never stored.
TEST_F(DocumentRoundTrip, LockPasswordTravelsAsItsHashAndStillOpensTheLock)
{
    const std::u16string secret = u"s3cr3t&<\r\n";
    Build(R"({"tasks": [{"name": "locked", "locked": true, "password": "s3cr3t&<\r\n"}]})");
    CComBSTR stored;
    ASSERT_EQ(S_OK, Root(0)->GetLockInfo(nullptr, nullptr, &stored));
    ASSERT_TRUE(IsHashedLockPassword(stored.view()));
    ASSERT_EQ(S_OK, Save(PathOf("lock.bnp")));
    ASSERT_EQ(S_OK, Save(PathOf("lock.bn")));
    // The explicit length of 12 keeps the zero bytes. Without it, the std::string constructor
    // would stop at the first zero and search only for "s". The bytes are "s3cr3t" in
    // little-endian UTF-16.
    const std::string utf16Secret("s\0" "3\0" "c\0" "r\0" "3\0" "t\0", 12); // the file is UTF-16
    EXPECT_EQ(std::string::npos, bn::test::readFile(PathOf("lock.bn")).find(utf16Secret)) << "no clear text in the file";

    for (const char* file : {"lock.bnp", "lock.bn"}) {
        SCOPED_TRACE(file);
        Clear();
        ASSERT_EQ(S_OK, Open(PathOf(file)));
        // Both flags start opposite to the expected values, so the checks below pass only if
        // GetLockInfo writes them.
        VARIANT_BOOL locked = VARIANT_FALSE, notesLocked = VARIANT_TRUE;
        CComBSTR password;
        ASSERT_EQ(S_OK, Root(0)->GetLockInfo(&locked, &notesLocked, &password));
        EXPECT_EQ(VARIANT_TRUE, locked);
        EXPECT_EQ(VARIANT_FALSE, notesLocked);
        // The value read equals the hash held before saving, so reading a hashed value does not
        // hash it again.
        EXPECT_EQ(stored.view(), password.view()) << "a hashed password is kept as it is";
        // The whole secret, with its "&<" and CR LF, must match the hash read back, while its
        // "s3cr3t" prefix alone must not.
        EXPECT_TRUE(LockPasswordMatches(password.view(), secret));
        EXPECT_FALSE(LockPasswordMatches(password.view(), u"s3cr3t"));
    }
    // Checked on the map opened last, from "lock.bn".
    EXPECT_EQ(std::string::npos, Dump().find("s3cr3t")) << "the dump never shows the password";
}

TEST_F(DocumentRoundTrip, DatesAreKeptToTheNearestEighthOfADayAndStayOnTheirDay)
{
    struct Case {
        double written, read;
    };
    const Case cases[] = {
        {0, 0},
        {38718.5, 38718.5},                           // 1/1/2006 12:00
        {38718 + 1.0 / 24, 38718},                    // 01:00 rounds down to midnight
        {38718 + 2.0 / 24, 38718.125},                // 02:00 rounds up to 03:00
        {38791.75, 38791.75},                         // 15/3/2006 18:00
        {38718 + 22.5 / 24, 38718 + 1439.0 / 1440},   // 22:30 and later are the day's last minute
        {38718 + 23.99 / 24, 38718 + 1439.0 / 1440},  // not the next midnight
        {-1.25, -1.25},                               // 29/12/1899 06:00
        {-1.97, -1 - 1439.0 / 1440},                  // 29/12/1899 23:16
        {2958465.0 + 0.3, 2958465.25},                // 31/12/9999
        {2958465.0 + 0.99, 2958465 + 1439.0 / 1440},  // the last day, late
        {-657434.0, -657434.0},                       // 1/1/100
    };
    // Each case adds one topic whose start and end are both the written value, followed by a
    // comma.
    std::string json = R"({"tasks": [)";
    for (const Case& c : cases)
        json += R"({"name": "d", "start": )" + number(c.written) + R"(, "end": )" + number(c.written) + "},";
    // Replaces the last comma with the bracket that closes the array. The table is never empty, so
    // a comma is always there.
    json.back() = ']';
    json += "}";
    Build(json);
    ASSERT_EQ(S_OK, Save(PathOf("dates.bn")));
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("dates.bn")));
    for (LONG i = 0; i < LONG(std::size(cases)); ++i) {
        // -99 is no case's expected value, so a getter that writes nothing fails the check.
        DATE start = -99, end = -99;
        Root(i)->get_StartDate(&start);
        Root(i)->get_EndDate(&end);
        EXPECT_NEAR(cases[i].read, start, 1e-9) << "case " << i;
        EXPECT_NEAR(cases[i].read, end, 1e-9) << "case " << i;
    }
    // A second save writes the same text.
    const std::vector<char> first = readBytes(PathOf("dates.bn"));
    // `first` is the text of the first save. This second save is made from the map read back from
    // it, so equal date texts show that reading and writing again changes none of them.
    ASSERT_EQ(S_OK, Save(PathOf("again.bn")));
    const std::vector<char> second = readBytes(PathOf("again.bn"));
    // Compares only the start and end texts, not the whole bytes of the two files.
    const auto dates = [](const std::vector<char>& bytes) {
        // The start and end texts of every topic, from the UTF-16 text (ASCII in these attributes).
        std::string text;
        // From byte 2 on, keeps the first byte of each two-byte unit, which for ASCII in
        // little-endian UTF-16 is the character itself. The condition i + 1 < size stops before an
        // odd last byte.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += bytes[i];
        std::string found;
        // For each topic, takes the text from " start=\"" up to the following "duration". Then
        // ++at moves past the match so the next search finds the next topic.
        for (size_t at = 0; (at = text.find(" start=\"", at)) != std::string::npos; ++at)
            found += text.substr(at, text.find("duration", at) - at) + "\n";
        return found;
    };
    EXPECT_EQ(dates(first), dates(second));
    EXPECT_NE(std::string::npos, dates(first).find("end=\"1/1/2006.8\"")) << dates(first);
}

TEST_F(DocumentRoundTrip, AttachmentTimesKeepTheMinute)
{
    // 0.7503 of a day is 1080.432 minutes, which is 18:00 and about 26 seconds. Only the minute,
    // 0.75, comes back.
    Build(R"({"tasks": [{"name": "t", "attachments": [{"name": "a", "time": 38718.7503, "file": "text.txt"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("times.bnp")));
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("times.bnp")));
    CComPtr<IAttachments> attachments;
    Root(0)->get_Attachments(&attachments);
    CComPtr<IAttachment> attachment;
    ASSERT_EQ(S_OK, attachments->Item(0, &attachment));
    DATE time = 0;
    attachment->get_TimeModified(&time);
    EXPECT_NEAR(38718.75, time, 1e-9) << "18:00:26 is stored as 18:00";
}

TEST_F(DocumentRoundTrip, CharactersXmlCannotHoldAreDropped)
{
    Build(R"({"properties": {"name": "a\u0001b"},
              "tasks": [{"name": "x\u0000y\u001Fz\uFFFE\uFFFF!", "note": {"rtf": "n\u0008o"},
                         "attributes": [["k\u0002", "v\u000Bw"]]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("controls.bnp")));
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("controls.bnp"))) << "a saved file always opens again";
    CComBSTR name, notes, value;
    Root(0)->get_Name(&name);
    EXPECT_EQ(u"xyz!", name.view());
    CComPtr<ITaskNote> note;
    Root(0)->get_Note(&note);
    note->get_Notes(&notes);
    EXPECT_EQ(u"no", notes.view());
    CComPtr<ITaskAttributes> attributes;
    Root(0)->get_Attributes(&attributes);
    // The attribute is looked up by "k", the key without its dropped U+0002.
    attributes->GetAttribute(CComBSTR(u"k"), &value);
    EXPECT_EQ(u"vw", value.view());
    CComBSTR documentName;
    host->Properties().get_Name(&documentName);
    EXPECT_EQ(u"ab", documentName.view());
}

// After a save and an open, a topic that never had a font still has none, and GetFontConverted
// answers S_FALSE.
TEST_F(DocumentRoundTrip, TopicWithoutFontSavesAndStaysWithoutFont)
{
    Build(R"({"tasks": [{"name": "plain"}]})");
    ASSERT_EQ(S_OK, Save(PathOf("plain.bn")));
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("plain.bn")));
    CComBSTR face;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = 0, italic = 0, underline = 0;
    BYTE alpha = 0;
    EXPECT_EQ(S_FALSE, Root(0)->GetFontConverted(&face, &height, &back, &fore, &bold, &italic, &underline, &alpha));
}

TEST_F(DocumentRoundTrip, ReadingReportsProgressAndAnOpenRecordsNoUndo)
{
    // This relies on the order of kRows: index 6 is the "nesting and order" row, whose topics are
    // 1, 1.1, 1.1.1, 1.1.2, 1.2, 2, 3 and 3.1.
    Build(kRows[6].json); // eight topics at three depths
    ASSERT_EQ(S_OK, Save(PathOf("progress.bnp")));
    Clear();
    // Cleared after Clear, so only the progress calls made by the open are counted.
    host->ClearRecorded();
    ASSERT_EQ(S_OK, Open(PathOf("progress.bnp")));
    // Expects one show called with 0 and 8, then one step per topic read, whatever its depth, and
    // then one hide.
    EXPECT_EQ((std::vector<LONG>{0, 8}), host->Recorded().showProgress);
    EXPECT_EQ(8, host->Recorded().progressSteps);
    EXPECT_EQ(1, host->Recorded().hideProgress);
    EXPECT_EQ(size_t(0), host->Tree()->UndoCount()) << "an open fills an empty map: nothing to undo";
}

// Saving must not make attribute or attachment containers for a plain topic, although the topic
// beside it has both and the save walks them. With sync mode on, the saved file keeps the
// attribute value "Ann" but not the attachment "a.txt"; with it off, it keeps both.
TEST_F(DocumentRoundTrip, SavingMakesNoPartsATopicNeverHad)
{
    Build(R"({"tasks": [{"name": "plain"}, {"name": "full", "attributes": [["Owner", "Ann"]],
              "attachments": [{"name": "a.txt", "time": 1, "file": "text.txt"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("parts.bnp")));
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("parts.bnp")));
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "in step with a host" : "on its own");
        host->Properties().SetSyncMode(sync ? VARIANT_TRUE : VARIANT_FALSE);
        ASSERT_EQ(S_OK, Save(PathOf("again.bnp")));
        // Root(0) is "plain" as read back from "parts.bnp", checked again after each save.
        const CTask* plain = static_cast<CTask*>(Root(0));
        EXPECT_EQ(nullptr, plain->InternalAttributesIfAny());
        EXPECT_EQ(nullptr, plain->InternalAttachmentsIfAny());
        EXPECT_EQ(nullptr, plain->InternalMMAttachmentsIfAny());
        const std::string dump = DumpOfFile(PathOf("again.bnp"));
        EXPECT_NE(std::string::npos, dump.find("Ann")) << dump;
        EXPECT_EQ(!sync, dump.find("a.txt") != std::string::npos) << dump;
    }
}

TEST_F(DocumentRoundTrip, TemplatesOfSelectedTopics)
{
    Build(kRows[6].json);
    // Select 1.1 (under an unselected topic) and 3 (with its child).
    CComPtr<ITaskList> children;
    Root(0)->get_Subtasks(&children);
    CComPtr<ITask> child;
    children->get_Tasks(0, &child);
    // The CComPtr first yields its raw ITask pointer, which is then cast down to CTask to call
    // SetSelected.
    static_cast<CTask*>(static_cast<ITask*>(child))->SetSelected(true);
    static_cast<CTask*>(Root(2))->SetSelected(true);
    // From the same selection, VARIANT_TRUE saves only the selected topics and VARIANT_FALSE saves
    // the whole map.
    ASSERT_EQ(S_OK, adapter->SaveTemplate(CComBSTR(PathOf("selected.bn")), VARIANT_TRUE));
    ASSERT_EQ(S_OK, adapter->SaveTemplate(CComBSTR(PathOf("whole.bn")), VARIANT_FALSE));
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("selected.bn")));
    const std::string dump = Dump();
    // Names are searched with their quotes so that "\"1\"" does not match inside "1.1" or "1.1.1".
    // A selected topic brings its whole subtree, since 1.1.1 and 1.1.2 were never selected.
    for (const char* name : {"\"1.1\"", "\"1.1.1\"", "\"1.1.2\"", "\"3\"", "\"3.1\""})
        EXPECT_NE(std::string::npos, dump.find(name)) << name;
    for (const char* name : {"\"1\"", "\"1.2\"", "\"2\""})
        EXPECT_EQ(std::string::npos, dump.find(name)) << name;
    LONG count = 0;
    Roots()->get_Count(&count);
    EXPECT_EQ(2, count) << "1.1 moves up to the top level";
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("whole.bn")));
    Roots()->get_Count(&count);
    EXPECT_EQ(3, count);

    // Nothing selected: the properties and an empty list of topics.
    Clear();
    Build(R"({"properties": {"name": "Empty template"}, "tasks": [{"name": "unselected"}]})");
    ASSERT_EQ(S_OK, adapter->SaveTemplate(CComBSTR(PathOf("none.bn")), VARIANT_TRUE));
    const std::string none = DumpOfFile(PathOf("none.bn"));
    EXPECT_NE(std::string::npos, none.find("Empty template"));
    EXPECT_NE(std::string::npos, none.find("\"tasks\": []"));
}

// Opening into a target list adds the file's topics after what the list already holds and replaces
// the document properties with the file's, so "first" stays ahead of "x" and "y".
TEST_F(DocumentRoundTrip, OpeningIntoAListAppendsAndTakesTheProperties)
{
    Build(
        R"({"properties": {"name": "Inserted", "description": "from the file"}, "tasks": [{"name": "x"}, {"name": "y"}]})");
    ASSERT_EQ(S_OK, Save(PathOf("insert.bnp")));
    Clear();
    Build(R"({"properties": {"name": "Host"}, "tasks": [{"name": "top", "subtasks": [{"name": "first"}]}]})");
    CComPtr<ITaskList> subtasks;
    Root(0)->get_Subtasks(&subtasks);
    // The second argument is the list that receives the file's topics, here the subtasks of "top"
    // instead of the top level.
    ASSERT_EQ(S_OK, Open(PathOf("insert.bnp"), subtasks));
    std::vector<std::u16string> names;
    LONG count = 0;
    subtasks->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> task;
        subtasks->get_Tasks(i, &task);
        CComBSTR name;
        task->get_Name(&name);
        names.emplace_back(name.view());
    }
    EXPECT_EQ((std::vector<std::u16string>{u"first", u"x", u"y"}), names);
    CComBSTR name, description;
    host->Properties().get_Name(&name);
    host->Properties().get_Description(&description);
    EXPECT_EQ(u"Inserted", name.view());
    EXPECT_EQ(u"from the file", description.view());

    // The insert is a step to undo: undone, the list holds what it held before.
    EXPECT_EQ(size_t(2), host->Tree()->UndoCount()) << "one AddTopic per topic inserted";
    // Undoes every step: the two AddTopic steps remove "x" and "y", leaving "first" alone.
    while (host->Tree()->UndoCount() > 0)
        host->Tree()->Undo();
    subtasks->get_Count(&count);
    EXPECT_EQ(1, count);
}

} // namespace
} // namespace bn::test
