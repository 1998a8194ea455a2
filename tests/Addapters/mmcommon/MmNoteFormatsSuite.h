// Shared cases: links, lists and tables in a topic's notes between MindManager and the program, with
// the adapter in step with the stand-in's model in this process. A named link reaches the program as
// one link over its text and goes back, after the note is edited there, with its target and name;
// lists (with their levels) and a table (merged cells, a fill) reach the program and go back with an
// edit; refreshes without an edit leave the map's notes as they were. Included by one file of each
// adapter's test program, which instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/MmNotesTest.h"

#include "platform/richtext/DocumentDescription.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/NoteFormatFixtures.h"

namespace bn::test
{

template <class Version> class MmNoteFormats : public MmNotesTest<Version>
{
  protected:
    void SetUp() override
    {
        MmNotesTest<Version>::SetUp();
        map = this->Open("formats.mmap", mm::testing::noteFormatsArchive());
        ASSERT_TRUE(map);
        ASSERT_EQ(S_OK, this->ConnectInStep()) << this->TakeErrorText();
    }
    void TearDown() override
    {
        map = nullptr;
        MmNotesTest<Version>::TearDown();
    }
    // The XHTML of the notes of the topic `caption` in the map saved under `name`.
    std::string SavedNotes(const std::string& name, const std::string& caption)
    {
        return mm::testing::topicNotesHtmlOf(
            mm::testing::archiveEntry(this->SaveAs(map, name), "Document.xml").value_or(""), caption);
    }
    static std::string Described(const std::u16string& rtf)
    {
        QTextDocument document;
        mm::testing::readNote(rtf, document);
        return describe(document).join('\n').toStdString();
    }

    CComPtr<typename Version::Document> map;
};
TYPED_TEST_SUITE_P(MmNoteFormats);

TYPED_TEST_P(MmNoteFormats, ANamedLinkIsOneLinkInTheProgramAndKeepsItsTargetAndNameAfterAnEdit)
{
    using namespace mm::testing;
    const CComPtr<ITask> link = Child(this->Root(0), 0);
    ASSERT_EQ("Link", NameOf(link));
    QTextDocument note;
    readNote(this->NotesOf(link), note);
    ASSERT_EQ(QStringLiteral("Go"), note.toPlainText());
    QTextCursor last(&note);
    last.movePosition(QTextCursor::End);
    EXPECT_TRUE(last.charFormat().isAnchor()) << "the link's last character is a link too";
    EXPECT_EQ(QString::fromStdString(kNoteLink), last.charFormat().anchorHref());
    EXPECT_EQ(QStringList{"anchor"}, last.charFormat().anchorNames());

    this->SetNotes(link, editedRtf(this->NotesOf(link), u" more"));
    const std::string html = this->SavedNotes("edited.mmap", "Link");
    EXPECT_NE(std::string::npos, html.find("<a href=\"" + kNoteLink + "\" name=\"anchor\">")) << html;
    EXPECT_NE(std::string::npos, html.find(">Go more</a>")) << html;
    EXPECT_EQ(1u, countOf(html, "<a ")) << html;
}

TYPED_TEST_P(MmNoteFormats, ListsAndATableReachTheProgramAndGoBackWithItsEdit)
{
    using namespace mm::testing;
    const std::string asRead = this->SavedNotes("read.mmap", "Lists");
    const CComPtr<ITask> lists = Child(this->Root(0), 1);
    ASSERT_EQ("Lists", NameOf(lists));
    QTextDocument note;
    readNote(this->NotesOf(lists), note);
    std::vector<std::pair<QString, int>> items; // each list item and its level
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next())
        if (block.textList()) items.emplace_back(block.text(), block.textList()->format().indent());
    EXPECT_EQ((std::vector<std::pair<QString, int>>{
                  {"Budget", 1}, {"Staff", 1}, {"hiring", 2}, {"Dates", 1}, {"first", 1}, {"second", 1}}),
              items);
    QTextTable* table = QTextCursor(note.findBlock(note.toPlainText().indexOf("Who"))).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(2, table->rows());
    EXPECT_EQ(3, table->columns());
    EXPECT_EQ(2, table->cellAt(0, 0).columnSpan());

    // Refreshed both ways with no edit between: the map's notes stay as the file held them.
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_FALSE));
    EXPECT_EQ(asRead, this->SavedNotes("refreshed.mmap", "Lists"));

    // Edited in the program: the lists and the table are in MindManager's notes, which read as the
    // program's note does.
    const CComPtr<ITask> refreshed = Child(this->Root(0), 1);
    const std::u16string edited = editedRtf(this->NotesOf(refreshed), u" more");
    this->SetNotes(refreshed, edited);
    const std::string path = this->SaveAs(this->map, "edited.mmap");
    const std::string html = topicNotesHtmlOf(archiveEntry(path, "Document.xml").value_or(""), "Lists");
    EXPECT_NE(std::string::npos, html.find("Agenda more")) << html;
    for (const auto& [part, count] : std::vector<std::pair<std::string, size_t>>{
             {"<ul>", 2}, {"<ol>", 1}, {"<li>", 6}, {"<table ", 1}, {"<tr>", 2}, {"<td", 5}, {"<td colspan=\"2\"", 1}})
        EXPECT_EQ(count, countOf(html, part)) << part << "\n" << html;
    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(path, saved, error)) << error;
    EXPECT_EQ(this->Described(edited), this->Described(mm::notesRtfOf(*saved.find(guid(3)))));
}

REGISTER_TYPED_TEST_SUITE_P(MmNoteFormats, ANamedLinkIsOneLinkInTheProgramAndKeepsItsTargetAndNameAfterAnEdit,
                            ListsAndATableReachTheProgramAndGoBackWithItsEdit);

} // namespace bn::test
