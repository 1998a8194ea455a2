// The rich-text control through its operations and events, offscreen.
#include "platform/richtext/InsideTextDocument.h"
#include "platform/richtext/PreviewView.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/RichTextDialogs.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace bn::richtext;

namespace {

// Answers each dialog the control asks for from fields a test sets beforehand, so commands run
// with no window open: files, table size and search text come from the fields, page setup is
// declined, the preview shows nothing and messages are collected.
class ScriptedDialogs : public RichTextDialogs {
public:
    QString openFileName(QWidget*, const QString&) override { return fileName; }
    QString saveFileName(QWidget*, const QString&) override { return fileName; }
    std::optional<std::pair<int, int>> tableSize(QWidget*) override { return table; }
    std::optional<QString> findText(QWidget*, const QString&) override { return find; }
    bool pageSetup(QWidget*, QPageLayout&) override { return false; }
    void printPreview(QWidget*, const QTextDocument&, const QPageLayout&) override {}
    // Messages are kept so a test can count them, as the Find test does for a text not found.
    void showMessage(QWidget*, const QString& text) override { messages << text; }

    QString fileName;
    std::optional<std::pair<int, int>> table;
    std::optional<QString> find;
    QStringList messages;
};

// Each test gets a fresh control at 400 by 300 with the scripted dialogs set, so positions from
// cursorRect rest on a known width.
class ControlTest : public ::testing::Test {
protected:
    ControlTest()
    {
        control.setDialogs(&dialogs);
        control.resize(400, 300);
    }
    // Types through key events, so the control's own key handling runs as it would for a user.
    void type(const QString& text) { QTest::keyClicks(&control, text); }

    // The comma expression starts the application while members are built; members are built in
    // declaration order, so this line must stay above control, or the widget would be made with no
    // application.
    bool withApp = (bn::test::qtApp(), true); // before the control below is constructed
    ScriptedDialogs dialogs;
    RichTextControl control;
};

// Two paragraphs in Arial at 10 points, \fs counting half-points; several tests load it and
// compare the RTF they get back with it.
const QString kRtf = QStringLiteral("{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one two\\par three\\par}");

TEST_F(ControlTest, LoadingIsNoEditAndKeepsTheRtfUntilTheTextChanges)
{
    // The spy counts contentChanged from here on, so loading must emit nothing.
    QSignalSpy changed(&control, &RichTextControl::contentChanged);
    ASSERT_TRUE(control.setRichText(kRtf));
    EXPECT_EQ(changed.count(), 0);
    // Until an edit, the control hands back the very string it was given.
    EXPECT_EQ(control.rtfText(), kRtf);

    // Moving the caret or releasing a key changes nothing.
    QTest::keyClick(&control, Qt::Key_Right);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(control.rtfText(), kRtf);

    // The caret moved one place right, so X lands after the first letter, giving oXne.
    type("X");
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(control.isEdited());
    EXPECT_NE(control.rtfText(), kRtf);
    EXPECT_EQ(control.toPlainText(), "oXne two\nthree");

    // A refused text leaves the control empty.
    EXPECT_FALSE(control.setRichText("{\\rtf1 {\\b cut"));
    // A refused load keeps nothing, not even the earlier text.
    EXPECT_FALSE(control.hasContent());
}

// A text longer than the control lays out shows its beginning, read-only whatever the commands ask,
// and goes back whole, in RTF as in plain text; a short text afterwards is editable again.
TEST_F(ControlTest, ATextTooLongToShowIsShownCutReadOnlyAndGivenBackWhole)
{
    // Five-character words, half as many as the limit, make a text two and a half times as long as
    // the control shows.
    const QString words = QStringLiteral("word ").repeated(MaxShownCharacters / 2);
    const QString rtf = QStringLiteral("{\\rtf1\\ansi {\\b ") + words + QStringLiteral("}\\par}");
    // The same checks run for RTF and for plain text, which setRichText also takes.
    for (const QString& text : {rtf, words}) {
        SCOPED_TRACE(text.left(10).toStdString());
        ASSERT_TRUE(control.setRichText(text));
        EXPECT_TRUE(control.isCut());
        EXPECT_TRUE(control.isReadOnly());
        EXPECT_FALSE(control.toolTip().isEmpty());
        const QString shown = control.toPlainText();
        // The text is cut to the limit and one ellipsis, U+2026, is added.
        EXPECT_EQ(MaxShownCharacters + 1, shown.size());
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        control.runCommand(EditorCommand::Editable);
        EXPECT_TRUE(control.isReadOnly()) << "a cut text cannot be edited";
        type("X");
        EXPECT_FALSE(control.isEdited());
        // rtfText still gives back the whole text as it was loaded, not the cut one.
        EXPECT_EQ(text, control.rtfText());
    }
    // After a cut text, a short one is editable again and has no tooltip.
    ASSERT_TRUE(control.setRichText(kRtf));
    EXPECT_FALSE(control.isCut());
    EXPECT_FALSE(control.isReadOnly());
    EXPECT_TRUE(control.toolTip().isEmpty());
    // ReadOnly, then a cut text, then Editable while it is shown, leaves the next short text
    // editable: the last request is kept.
    control.runCommand(EditorCommand::ReadOnly);
    ASSERT_TRUE(control.setRichText(rtf));
    control.runCommand(EditorCommand::Editable);
    ASSERT_TRUE(control.setRichText(kRtf));
    EXPECT_FALSE(control.isReadOnly()) << "editable as last asked";
}

TEST_F(ControlTest, LinesCaretSelectionAndReplacement)
{
    control.setRichText(kRtf);
    ASSERT_EQ(control.lineCount(), 2);
    EXPECT_EQ(control.lineText(1), "three");
    control.selectRange(0, 4, 0, 7);
    EXPECT_EQ(control.selectedText(), "two");
    EXPECT_EQ(control.caretPosition(), std::make_pair(0, 7));
    control.replaceSelection("2");
    EXPECT_EQ(control.lineText(0), "one 2");
    // Out-of-range positions are clamped rather than refused.
    control.selectRange(5, 99, 7, 99);
    EXPECT_EQ(control.caretPosition(), std::make_pair(1, 5));
}

TEST_F(ControlTest, ContentIsTextPicturesOrTables)
{
    // An RTF with no text and a text of only blanks count as empty; a letter, a picture or a table
    // each count as content.
    control.setRichText("{\\rtf\\ansi}");
    EXPECT_FALSE(control.hasContent());
    control.setRichText("  \n\t");
    EXPECT_FALSE(control.hasContent());
    control.setRichText("a");
    EXPECT_TRUE(control.hasContent());
    control.setRichText(QString());
    control.insertImage(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_TRUE(control.hasContent());
    control.setRichText(QString());
    control.insertTable(1, 1);
    EXPECT_TRUE(control.hasContent());
}

TEST_F(ControlTest, FormatsAtTheCaret)
{
    // Colour 0 of the table is left empty, so \cf1 picks red for the text and \cb2 green for the
    // background; \fs28 is 14 points.
    control.setRichText("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"
                        "\\f0\\fs28\\b\\cf1\\cb2 bold red\\par}");
    // An empty selection at column 2 reads the format of the text at the caret.
    control.selectRange(0, 2, 0, 2);
    const CaretFormat f = control.caretFormat();
    EXPECT_EQ(f.face, "Arial");
    EXPECT_EQ(f.size, 14);
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    EXPECT_EQ(f.text, QColor(255, 0, 0));
    EXPECT_EQ(f.back, QColor(0, 255, 0));

    // Face, size and italic are set on the first four characters; the caret at column 1 then lies
    // inside them.
    control.selectRange(0, 0, 0, 4);
    control.setFontFace("Liberation Serif");
    control.setFontSize(9);
    control.setItalic(true);
    control.selectRange(0, 1, 0, 1);
    EXPECT_EQ(control.caretFormat().face, "Liberation Serif");
    EXPECT_EQ(control.caretFormat().size, 9);
    EXPECT_TRUE(control.caretFormat().italic);
}

// The keys the editor's help names: Ctrl+B, Ctrl+I and Ctrl+U switch the selection's format, and the
// change is reported as an edit.
TEST_F(ControlTest, FormatKeysSwitchBoldItalicAndUnderline)
{
    control.setRichText(kRtf);
    QSignalSpy changed(&control, &RichTextControl::contentChanged);
    const struct {
        Qt::Key key;
        EditorCommand command;
    } cases[] = {{Qt::Key_B, EditorCommand::Bold}, {Qt::Key_I, EditorCommand::Italic},
                 {Qt::Key_U, EditorCommand::Underline}};
    for (const auto& c : cases) {
        // Each key is pressed twice on the first word, with the state read with the caret inside
        // it: the first press switches the format on, the second off.
        control.selectRange(0, 0, 0, 3);
        QTest::keyClick(&control, c.key, Qt::ControlModifier);
        control.selectRange(0, 1, 0, 1);
        EXPECT_TRUE(control.isCommandChecked(c.command)) << int(c.key);
        control.selectRange(0, 0, 0, 3);
        QTest::keyClick(&control, c.key, Qt::ControlModifier);
        control.selectRange(0, 1, 0, 1);
        EXPECT_FALSE(control.isCommandChecked(c.command)) << int(c.key);
    }
    // Two presses for each of three keys give at least six changes, and the text itself stays as
    // it was.
    EXPECT_GE(changed.count(), 6);
    EXPECT_EQ(control.lineText(0), QStringLiteral("one two"));
}

TEST_F(ControlTest, CommandsWithTheirEnabledAndCheckedStates)
{
    // Right after loading, Undo is off since loading is no edit, and Copy is off with nothing
    // selected.
    control.setRichText("plain");
    EXPECT_FALSE(control.isCommandEnabled(EditorCommand::Undo));
    EXPECT_FALSE(control.isCommandEnabled(EditorCommand::Copy));
    control.selectRange(0, 0, 0, 5);
    EXPECT_TRUE(control.isCommandEnabled(EditorCommand::Copy));

    struct Toggle {
        EditorCommand command;
    } toggles[] = {{EditorCommand::Bold}, {EditorCommand::Italic}, {EditorCommand::Underline},
                   {EditorCommand::Bullets}, {EditorCommand::Numbering}, {EditorCommand::ShowMarkers},
                   {EditorCommand::Ruler}};
    // Each toggle run twice goes back to unchecked; these runs leave Undo enabled afterwards.
    for (const Toggle& t : toggles) {
        EXPECT_FALSE(control.isCommandChecked(t.command)) << int(t.command);
        control.runCommand(t.command);
        EXPECT_TRUE(control.isCommandChecked(t.command)) << int(t.command);
        control.runCommand(t.command);
        EXPECT_FALSE(control.isCommandChecked(t.command)) << int(t.command);
    }
    EXPECT_TRUE(control.isCommandEnabled(EditorCommand::Undo));

    // Exactly one alignment is checked after each command, whichever came before.
    for (EditorCommand align : {EditorCommand::AlignCenter, EditorCommand::AlignRight, EditorCommand::Justify,
                                EditorCommand::AlignLeft}) {
        control.runCommand(align);
        for (EditorCommand other : {EditorCommand::AlignCenter, EditorCommand::AlignRight, EditorCommand::Justify,
                                    EditorCommand::AlignLeft})
            EXPECT_EQ(control.isCommandChecked(other), other == align) << int(align) << " " << int(other);
    }

    // Table commands act only inside a table.
    EXPECT_FALSE(control.isCommandEnabled(EditorCommand::InsertRow));
    // The scripted dialog answers 2 rows by 3 columns; the caret sits at the end of plain, column
    // 5.
    dialogs.table = std::pair{2, 3};
    control.selectRange(0, 5, 0, 5);
    control.runCommand(EditorCommand::InsertTable);
    QTextTable* table = control.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    // One row and one column are added at the caret, making 3 by 4.
    control.runCommand(EditorCommand::InsertRow);
    control.runCommand(EditorCommand::InsertColumn);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 4);
    control.setCellFill(QColor(1, 2, 3));
    EXPECT_EQ(table->cellAt(control.textCursor()).format().background().color(), QColor(1, 2, 3));
    // With the caret in one cell, DeleteCells takes one row away, from 3 back to 2.
    control.runCommand(EditorCommand::DeleteCells);
    EXPECT_EQ(table->rows(), 2);

    // Read-only: nothing that edits is enabled, copying still is.
    control.runCommand(EditorCommand::ReadOnly);
    EXPECT_TRUE(control.isCommandChecked(EditorCommand::ReadOnly));
    // In read-only mode, anything that changes the text is off, opening a file included, while
    // saving stays on.
    for (EditorCommand edit : {EditorCommand::Paste, EditorCommand::Bold, EditorCommand::InsertTable,
                               EditorCommand::InsertPicture, EditorCommand::OpenFile})
        EXPECT_FALSE(control.isCommandEnabled(edit)) << int(edit);
    EXPECT_TRUE(control.isCommandEnabled(EditorCommand::SaveFile));
    control.runCommand(EditorCommand::Editable);
    EXPECT_TRUE(control.isCommandEnabled(EditorCommand::Bold));
}

TEST_F(ControlTest, FindSelectsTheNextMatchAndWraps)
{
    // Each Find selects the next match and leaves the caret at its end: 3, then 11 for the second
    // cat, then back to 3 at the first.
    control.setRichText("cat dog cat");
    dialogs.find = QStringLiteral("cat");
    control.runCommand(EditorCommand::Find);
    EXPECT_EQ(control.caretPosition(), std::make_pair(0, 3));
    control.runCommand(EditorCommand::Find);
    EXPECT_EQ(control.caretPosition(), std::make_pair(0, 11));
    control.runCommand(EditorCommand::Find);
    EXPECT_EQ(control.caretPosition(), std::make_pair(0, 3));
    // A text not found is reported once through showMessage.
    dialogs.find = QStringLiteral("bird");
    control.runCommand(EditorCommand::Find);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(ControlTest, LinksAreInsertedFoundAndOpenedWithCtrlClick)
{
    control.setRichText("see ");
    control.moveCursor(QTextCursor::End);
    // The link goes after "see ", so site takes positions 4 to 7 and the caret at column 5 is
    // inside it.
    control.insertLink("site", "https://example.org");
    control.insertPlainText(" end");
    control.selectRange(0, 5, 0, 5);
    // linkAtCaret(true) also selects the whole link, as the selectedText check shows.
    const LinkAtCaret link = control.linkAtCaret(true);
    EXPECT_EQ(link.text, "site");
    EXPECT_EQ(link.target, "https://example.org");
    EXPECT_EQ(control.selectedText(), "site");
    EXPECT_TRUE(control.rtfText().contains("HYPERLINK \"https://example.org\""));

    // The control is shown so that clicks reach its viewport and cursorRect gives real positions.
    control.show();
    QSignalSpy opened(&control, &RichTextControl::linkActivated);
    QSignalSpy clicked(&control, &RichTextControl::clicked);
    QTextCursor c(control.document());
    c.setPosition(6);
    const QPoint onLink = control.cursorRect(c).center();
    // Position 6 is inside site; a click there with Ctrl emits linkActivated with the link's text
    // and target, while a plain click only emits clicked.
    QTest::mouseClick(control.viewport(), Qt::LeftButton, Qt::ControlModifier, onLink);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), "site");
    EXPECT_EQ(opened[0][1].toString(), "https://example.org");
    QTest::mouseClick(control.viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ControlTest, PicturesAndRtfFiles)
{
    // A real 3 by 2 PNG and a text file that is no picture.
    const std::string dir = bn::test::makeTempDir("pictures");
    const QString png = QString::fromStdString(dir + "/p.png");
    QImage(3, 2, QImage::Format_RGB32).save(png);
    const QString text = QString::fromStdString(dir + "/t.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    control.setRichText(QString());
    QString error;
    // The text file is refused with an error text, and nothing is inserted.
    EXPECT_FALSE(control.insertPictureFile(text, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(control.hasContent());
    ASSERT_TRUE(control.insertPictureFile(png, &error));
    // A PNG picture is written into the RTF as \pngblip data.
    EXPECT_TRUE(control.rtfText().contains("\\pngblip"));

    const QString saved = QString::fromStdString(dir + "/n.rtf");
    // The saved file opens in a second control, which shows that saving wrote RTF it can read.
    ASSERT_TRUE(control.saveFile(saved));
    RichTextControl other;
    ASSERT_TRUE(other.openFile(saved));
    EXPECT_TRUE(other.hasContent());
    EXPECT_TRUE(other.isEdited());  // an opened file is an edit of the note
    EXPECT_FALSE(other.openFile(QString::fromStdString(dir + "/missing.rtf"), &error));
}

TEST_F(ControlTest, CopiedPicturesPasteIntoAnotherNote)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    control.setRichText("x");
    control.moveCursor(QTextCursor::End);
    // A 4 by 4 red picture after x; copying all of it puts RTF on the clipboard.
    control.insertImage(red);
    control.selectAll();
    control.copy();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"))
        << QApplication::clipboard()->mimeData()->formats().join(",").toStdString();

    // Loading the next note drops the first note's images; the pasted copy brings its own.
    control.setRichText("y");
    control.moveCursor(QTextCursor::End);
    control.paste();
    QTextCursor c(control.document());
    c.movePosition(QTextCursor::End);
    // At End, charFormat is the format of the character before the caret, the pasted picture,
    // whose name finds its resource.
    const QImage pasted = control.document()
                              ->resource(QTextDocument::ImageResource, QUrl(c.charFormat().toImageFormat().name()))
                              .value<QImage>();
    ASSERT_FALSE(pasted.isNull());
    EXPECT_EQ(pasted.pixelColor(1, 1), QColor(Qt::red));
    // The picture shows in the plain text as U+FFFC after yx.
    EXPECT_EQ(control.toPlainText(), QStringLiteral("yx") + QChar(0xFFFC));
}

// Paste is enabled while the clipboard holds something the control takes, whatever changed it last.
TEST_F(ControlTest, PasteFollowsTheClipboard)
{
    QApplication::clipboard()->clear();
    EXPECT_FALSE(control.isCommandEnabled(EditorCommand::Paste));
    // Checked at once, with no event processing between the change and the check.
    QApplication::clipboard()->setText(QStringLiteral("words"));
    EXPECT_TRUE(control.isCommandEnabled(EditorCommand::Paste)) << "a change within the same pass";
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // A picture on the clipboard enables Paste as well, here after events are processed; clearing
    // again turns it off.
    QApplication::clipboard()->setImage(picture);
    QCoreApplication::processEvents();
    EXPECT_TRUE(control.isCommandEnabled(EditorCommand::Paste));
    QApplication::clipboard()->clear();
    EXPECT_FALSE(control.isCommandEnabled(EditorCommand::Paste));
}

// A word processor's table whose rows have different cells: each cell shows at its own place.
// A note whose table merges cells alike in every row, after an empty paragraph with space after it:
// an edit elsewhere saves the table with all its columns and the paragraph with its space.
TEST_F(ControlTest, AnEditElsewhereKeepsTheNotesTableGridAndParagraphSpacing)
{
    // Three cell edges at 1000, 2000 and 3000 twips; \clmgf on the second cell and \clmrg on the
    // third merge them, so each row shows a, then b over two columns.
    const QString row = QStringLiteral("\\trowd\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\intbl a\\cell b\\cell\\cell\\row");
    // An empty paragraph with 400 twips of space after it comes first, then two such rows, then
    // end.
    ASSERT_TRUE(control.setRichText("{\\rtf1\\ansi\\pard\\sa400\\par" + row + row + "\\pard end\\par}"));
    // The edit, a ! after end, is as far from the table as it can be.
    QTest::keyClick(&control, Qt::Key_End, Qt::ControlModifier);
    type("!");
    ASSERT_TRUE(control.isEdited());

    QTextDocument saved;
    ASSERT_TRUE(readRtf(rtfBytes(control.rtfText()), saved));
    EXPECT_EQ(saved.toPlainText().trimmed(), "a\nb\na\nb\nend!");
    // 400 twips are 400/15 pixels, about 26.7.
    EXPECT_EQ(saved.begin().blockFormat().bottomMargin(), 400 / 15.0);
    QTextTable* table = saved.find(QStringLiteral("b")).currentTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    // Row 1 column 1 still spans two columns, so the grid kept three columns and the merge.
    EXPECT_EQ(table->cellAt(1, 1).columnSpan(), 2);
}

// Tab goes from cell to cell as in a word processor: on past a merged cell, back with Shift+Tab, a
// new row past the last cell; and a table's cells, new rows too, type in the font of the text.
TEST_F(ControlTest, TabMovesBetweenTableCellsInTheTextsFont)
{
    // Arial at 12 points, \fs24 in half-points; Return after Rooms gives the table a paragraph of
    // its own.
    control.setRichText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Rooms\\par}"));
    QTest::keyClick(&control, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&control, Qt::Key_Return);
    control.insertTable(2, 3);
    QTextTable* table = control.textCursor().currentTable();
    ASSERT_TRUE(table);
    type("Room");
    QTest::keyClick(&control, Qt::Key_Tab);
    type("Seats");
    QTest::keyClick(&control, Qt::Key_Tab);
    type("Floor");
    const QStringList words{"Room", "Seats", "Floor"};
    // Each cell's text is selected from its first to its last position, and the format at its end
    // is read for the font.
    for (int column = 0; column < 3; ++column) {
        const QTextTableCell cell = table->cellAt(0, column);
        QTextCursor text = cell.firstCursorPosition();
        text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        EXPECT_EQ(text.selectedText(), words[column]);
        QTextCursor typed = cell.lastCursorPosition();
        EXPECT_EQ(typed.charFormat().fontFamilies().toStringList().value(0), "Arial") << column;
        EXPECT_EQ(typed.charFormat().fontPointSize(), 12) << column;
    }
    QTest::keyClick(&control, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(table->cellAt(control.textCursor()).column(), 1);
    EXPECT_EQ(control.textCursor().block().text(), "Seats");
    // From column 1, five Tabs go to (0,2), (1,0), (1,1), (1,2) and, past the last cell, into a
    // new row 2.
    for (int i = 0; i < 5; ++i) QTest::keyClick(&control, Qt::Key_Tab);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->cellAt(control.textCursor()).row(), 2);
    EXPECT_EQ(control.caretFormat().face, "Arial");
    EXPECT_EQ(control.caretFormat().size, 12);
    // Tab moves between cells and never types a tab character.
    EXPECT_EQ(control.toPlainText().count('\t'), 0);
    // A column and a row put in take the font of the cells beside them.
    control.runCommand(EditorCommand::InsertColumn);
    control.runCommand(EditorCommand::InsertRow);
    ASSERT_EQ(table->rows(), 4);
    // A cell of the new column in row 0 and two cells of the new row are checked.
    for (const auto& [r, c] : {std::pair{0, 1}, std::pair{3, 0}, std::pair{3, 1}}) {
        control.setTextCursor(table->cellAt(r, c).firstCursorPosition());
        EXPECT_EQ(control.caretFormat().face, "Arial") << r << " " << c;
        EXPECT_EQ(control.caretFormat().size, 12) << r << " " << c;
    }

    // Cells merged across are one stop; Shift+Tab in the first cell stays there.
    const QString row = QStringLiteral("\\trowd\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\intbl a\\cell b\\cell\\cell\\row");
    ASSERT_TRUE(control.setRichText("{\\rtf1\\ansi" + row + row + "\\pard end\\par}"));
    table = control.document()->find(QStringLiteral("a")).currentTable();
    ASSERT_TRUE(table);
    control.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    // From (0,0), Tab goes to the merged cell (0,1), which spans columns 1 and 2, then straight on
    // to row 1.
    const std::pair<int, int> stops[] = {{0, 1}, {1, 0}, {1, 1}};
    for (const auto& [r, c] : stops) {
        QTest::keyClick(&control, Qt::Key_Tab);
        EXPECT_EQ(table->cellAt(control.textCursor()).row(), r);
        EXPECT_EQ(table->cellAt(control.textCursor()).column(), c);
    }
    // Four Shift+Tabs from (1,1) reach (1,0), (0,1), (0,0) and then stay there, adding no row.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&control, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(table->cellAt(control.textCursor()).row(), 0);
    EXPECT_EQ(table->cellAt(control.textCursor()).column(), 0);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(control.toPlainText().count('\t'), 0);
}

TEST_F(ControlTest, PastedTableWithUnevenRowsShowsEveryCell)
{
    // Wide enough for the 9000-twip table, 600 pixels, to fit.
    control.resize(900, 300);
    auto* mime = new QMimeData;
    // The first row has one cell to 9000 twips and the second three cells of 3000 each, so the
    // rows differ in cell count; plain text is set as the clipboard's other form.
    mime->setData("text/rtf", "{\\rtf1\\ansi\\trowd\\cellx9000 \\intbl Approval\\cell\\row \\trowd\\cellx3000\\cellx6000"
                              "\\cellx9000 \\intbl Date\\cell By\\cell Comments\\cell\\row}");
    mime->setText("Approval Date By Comments");
    QApplication::clipboard()->setMimeData(mime);
    control.setRichText("");
    control.paste();
    control.show();
    QCoreApplication::processEvents();

    // The x of the caret before a word's first letter, with a failure if the word is not found.
    auto leftOf = [&](const char* word) {
        QTextCursor found = control.document()->find(QString::fromLatin1(word));
        EXPECT_FALSE(found.isNull()) << word;
        found.setPosition(found.selectionStart());
        return control.cursorRect(found).left();
    };
    const int date = leftOf("Date"), by = leftOf("By"), comments = leftOf("Comments");
    // Approval and Date both start at the table's left edge.
    EXPECT_EQ(leftOf("Approval"), date);
    EXPECT_NEAR(by - date, 200, 2);  // 3000 twips
    EXPECT_NEAR(comments - by, 200, 2);
    QTextTable* table = control.document()->find(QStringLiteral("Approval")).currentTable();
    ASSERT_TRUE(table);
    // The one-cell row spans all three columns of the three-cell row.
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 3);
}

// Pasted HTML that names pictures and style sheets outside (an endless device, a file of the user's,
// the network) reads none of them: the text comes in, the pictures are left out, in the control and
// in any other document of the process.
TEST_F(ControlTest, PastedHtmlReadsNoFileItNames)
{
    // A real PNG at a known path, so a read of it would find a picture.
    const QString outside = QString::fromStdString(bn::test::makeTempDir("pastedhtml")) + "/outside.png";
    QImage green(6, 5, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(outside, "PNG"));
    // The style sheet link names the PNG too, not a style sheet.
    QString html = "<html><head><link rel=\"stylesheet\" href=\"" + outside + "\"/></head><body><p>Before</p>";
    // Each name is used both as a paragraph background and as an img source.
    for (const QString& name : {QStringLiteral("/dev/zero"), outside, "file://" + outside, QStringLiteral("http://127.0.0.1:9/a.png")})
        html += "<p style=\"background-image:url(" + name + ")\">x<img src=\"" + name + "\"/></p>";
    html += "<p>After</p></body></html>";
    auto* mime = new QMimeData;
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
    control.setRichText("");
    control.paste();
    control.show();
    control.grab(); // paints the pictures, which asks for them
    EXPECT_TRUE(control.toPlainText().contains("After"));
    // No picture data reached the note's RTF.
    EXPECT_FALSE(control.rtfText().contains("\\pict")) << control.rtfText().left(400).toStdString();

    EXPECT_FALSE(control.toPlainText().contains(QChar(0xFFFC))) << "no copy of the note asks for them again";

    // A separate document given the same HTML shows that dropOutsidePictures removes every picture
    // it names and keeps the text.
    InsideTextDocument other;
    other.setHtml(html);
    dropOutsidePictures(other);
    EXPECT_EQ(other.toPlainText().count(QChar(0xFFFC)), 0);
    EXPECT_TRUE(other.toPlainText().contains("After"));
}

TEST(PreviewView, PagesAreClampedAndPrintToPdf)
{
    bn::test::qtApp();
    QTextDocument doc;
    QString text;
    // Two hundred lines fill more than one A4 page with 20 mm margins.
    for (int i = 0; i < 200; ++i) text += QStringLiteral("Line %1\n").arg(i);
    doc.setPlainText(text);
    PreviewView view;
    view.resize(400, 500);
    view.setDocument(doc, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
    const int pages = view.pageCount();
    ASSERT_GT(pages, 1);
    // showPage clamps: past the end goes to the last page, below 0 to the first.
    view.showPage(pages + 5);
    EXPECT_EQ(view.currentPage(), pages - 1);
    view.showPage(-3);
    EXPECT_EQ(view.currentPage(), 0);

    // The page shows the first line near its top left corner, in black on white.
    QImage image(view.pageSizePixels().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.paintPage(painter, 0);
    painter.end();
    // Counts dark pixels in a 70 by 40 box where the first line falls; more than 20 show that text
    // was drawn there.
    int dark = 0;
    for (int y = 70; y < 110; ++y)
        for (int x = 70; x < 140; ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);

    const QString pdf = QString::fromStdString(bn::test::makeTempDir("pdf") + "/out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view.print(printer));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The PDF page tree's /Count holds the number of pages, which must match the preview's count.
    EXPECT_TRUE(bytes.contains(QByteArray("/Count ") + QByteArray::number(pages)));
}

} // namespace
