// The notes editor offscreen, with a recording host, a scripted speller and scripted dialogs.
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/notes/INotesEditorDialogs.h"
#include "Brennic/notes/INotesEditorHost.h"
#include "Brennic/notes/INotesSpeller.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/LinkOpen.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTextTable>

#include <deque>
#include <gtest/gtest.h>

namespace {

// Host that counts change reports and task saves; locked is what GetNotesLock returns, letting a
// test put the current topic's notes under lock.
class RecordingHost : public INotesEditorHost {
public:
    void ChangeNotes() override { ++changes; }
    void SaveTask() override { ++saves; }
    bool GetNotesLock() override { return locked; }
    int changes = 0, saves = 0;
    bool locked = false;
};

// Speller driven by lists. Check logs each word and fails only words listed in wrong. Ask logs the
// word and hands out the scripted answers in order, then a default SpellAnswer once they run out.
// Learn logs the word.
class ScriptedSpeller : public INotesSpeller {
public:
    bool Check(const QString& word) override
    {
        checked << word;
        return !wrong.contains(word);
    }
    SpellAnswer Ask(const QString& word) override
    {
        asked << word;
        if (answers.empty()) return {};
        SpellAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void Learn(const QString& word) override { learned << word; }
    QStringList wrong, checked, asked, learned;
    std::deque<SpellAnswer> answers;
};

class ScriptedDialogs : public INotesEditorDialogs {
public:
    // Records the text and target the editor offers. With no linkAnswer it returns false, like a
    // cancelled dialog, and leaves both untouched; otherwise it writes the scripted pair back
    // through the references.
    bool EditHyperlink(QWidget*, QString& name, QString& target) override
    {
        shownName = name;
        shownTarget = target;
        if (!linkAnswer) return false;
        name = linkAnswer->first;
        target = linkAnswer->second;
        return true;
    }
    // Colour choice always ends without a colour, as if cancelled.
    std::optional<QColor> ChooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    // Logs the target and answers with the real isOpenableLink check, so the editor's handling of
    // refused links is tested against that filter.
    bool OpenLink(const QString& target) override
    {
        opened << target;
        return bn::ui::isOpenableLink(target);
    }
    std::optional<std::pair<QString, QString>> linkAnswer;
    QString shownName, shownTarget;
    QStringList messages, opened;
};

class NotesEditorTest : public ::testing::Test {
protected:
    // The Qt application must exist, and g_pParams must point at params with the notes font set,
    // before the editor is made; the tests expect that face at size 14.
    NotesEditorTest()
    {
        bn::test::qtApp();
        g_pParams = &params;
        params.FontLevels[CParams::LevelNoteALL].FontName = u"DejaVu Sans";
        params.FontLevels[CParams::LevelNoteALL].FontSize = -14;
        editor = std::make_unique<CRTFEditControl>();
        editor->SetHost(&host);
        editor->SetSpeller(&speller);
        editor->SetDialogs(&dialogs);
        editor->resize(700, 400);
    }
    // The editor is destroyed first, while g_pParams still points at live params. Only then is the
    // global cleared, so no later test finds it pointing at a freed object.
    ~NotesEditorTest() override
    {
        editor.reset();
        g_pParams = nullptr;
    }
    // The underlying rich-text control, used for selections, caret format and line text.
    bn::richtext::RichTextControl& control() { return *editor->Control(); }

    CParams params;
    RecordingHost host;
    ScriptedSpeller speller;
    ScriptedDialogs dialogs;
    std::unique_ptr<CRTFEditControl> editor;
};

// Liberation Serif at \fs30. RTF sizes count half-points, so the format bar shows 15.
const QString kNote = QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs30 Hello world\\par}");

TEST_F(NotesEditorTest, RtfTextOfEmptyTextOnlyAndPictureOnlyNotes)
{
    // An empty string in gives empty RTF and empty plain text back.
    editor->SetRtfText(QString());
    EXPECT_EQ(editor->GetRtfText(), QString());
    EXPECT_EQ(editor->GetPlainText(), QString());

    // Unchanged notes go back byte for byte, even ones the editor refused to read.
    editor->SetRtfText(kNote);
    EXPECT_EQ(editor->GetRtfText(), kNote);
    // Truncated RTF with an unclosed group; it still comes back unchanged because nothing was
    // edited.
    const QString broken = QStringLiteral("{\\rtf1 {\\b unfinished");
    editor->SetRtfText(broken);
    EXPECT_EQ(editor->GetRtfText(), broken);

    editor->SetRtfText(kNote);
    // Typing marks the note as edited, so its RTF is written anew rather than returned as stored.
    // The typed A lands before Hello.
    QTest::keyClicks(editor->Control(), "A");
    EXPECT_TRUE(editor->GetRtfText().startsWith("{\\rtf1"));
    EXPECT_TRUE(editor->GetPlainText().startsWith("AHello"));

    // An edited note left without text is empty; one holding only a small picture is not.
    control().selectAll();
    QTest::keyClick(editor->Control(), Qt::Key_Delete);
    EXPECT_EQ(editor->GetRtfText(), QString());
    // A 2 by 2 PNG in a temp folder is dropped into the emptied note. The RTF embeds it as
    // \pngblip, and the plain text holds only U+FFFC, Qt's placeholder for an inline object.
    const QString png = QString::fromStdString(bn::test::makeTempDir("notes") + "/dot.png");
    QImage(2, 2, QImage::Format_RGB32).save(png);
    editor->OnDropFile(png.toStdString());
    EXPECT_TRUE(editor->GetRtfText().contains("\\pngblip"));
    EXPECT_EQ(editor->GetPlainText().trimmed(), QString(QChar(0xFFFC)));
}

TEST_F(NotesEditorTest, EditsAreReportedOnlyWhenTheContentChanges)
{
    // Loading a note is no edit, so no change is reported.
    editor->SetRtfText(kNote);
    EXPECT_EQ(host.changes, 0);
    // Caret movement, a lone Shift and a click leave the content as it is, so none of them is
    // reported; one typed character is.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_End, Qt::Key_Down, Qt::Key_Shift})
        QTest::keyClick(editor->Control(), key);
    QTest::mouseClick(control().viewport(), Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(host.changes, 0);
    QTest::keyClicks(editor->Control(), "x");
    EXPECT_EQ(host.changes, 1);

    // The notes background reports a change only when it really changes.
    host.changes = 0;
    bn::ui::ColorButton* back = editor->ColourButton(CRTFEditControl::ID_NOTES_BACK);
    // The background is already white, so picking 0xFFFFFF again reports nothing.
    back->pickColor(0xFFFFFF);
    EXPECT_EQ(host.changes, 0);
    // rgb puts red in the low byte: red 0x10, green 0x20 and blue 0x30 read back as 0x302010.
    back->pickColor(bn::ui::rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(editor->GetBackColor(), 0x302010u);
}

TEST_F(NotesEditorTest, FormatBarShowsTheFormatAtTheCaret)
{
    // An empty note at its start shows the default notes font, its size as a positive number.
    editor->SetRtfText(QString());
    EXPECT_EQ(editor->FontList()->currentText(), "DejaVu Sans");
    // The font level's size of -14 is shown as 14.
    EXPECT_EQ(editor->SizeList()->currentText(), "14");
    QTest::keyClicks(editor->Control(), "typed");
    // Text typed into the empty note takes that same face and size.
    EXPECT_EQ(control().caretFormat().face, "DejaVu Sans");
    EXPECT_EQ(control().caretFormat().size, 14);

    editor->SetRtfText(kNote);
    // An empty range at column 3 puts the caret inside Hello; OnClick refreshes the bar from the
    // note's own font.
    control().selectRange(0, 3, 0, 3);
    editor->OnClick();
    EXPECT_EQ(editor->FontList()->currentText(), "Liberation Serif");
    EXPECT_EQ(editor->SizeList()->currentText(), "15");

    // Choosing a face with an empty size list applies size 8.
    control().selectRange(0, 0, 0, 5);
    // Index -1 leaves the size list with no current entry.
    editor->SizeList()->setCurrentIndex(-1);
    const int serif = editor->FontList()->findText("DejaVu Serif");
    ASSERT_GE(serif, 0);
    editor->FontList()->setCurrentIndex(serif);
    // In Qt, setCurrentIndex does not emit activated, so the signal is emitted by hand, as a
    // user's pick would emit it.
    emit editor->FontList()->activated(serif);
    // A caret inside the restyled range reads its format.
    control().selectRange(0, 2, 0, 2);
    EXPECT_EQ(control().caretFormat().face, "DejaVu Serif");
    EXPECT_EQ(control().caretFormat().size, 8);
}

// A format key as the first key in an empty note holds for what is typed next, in the default notes
// font; pressed again it ends.
TEST_F(NotesEditorTest, AFormatKeyFirstInAnEmptyNoteHolds)
{
    // Pairs each key with a pointer to the matching flag of CaretFormat, which is read through .*
    // below.
    const struct {
        Qt::Key key;
        bool bn::richtext::CaretFormat::*on;
    } keys[] = {{Qt::Key_B, &bn::richtext::CaretFormat::bold},
                {Qt::Key_I, &bn::richtext::CaretFormat::italic},
                {Qt::Key_U, &bn::richtext::CaretFormat::underline}};
    for (const auto& k : keys) {
        editor->SetRtfText(QString());
        QTest::mouseClick(control().viewport(), Qt::LeftButton, {}, QPoint(30, 10));
        // The Ctrl shortcut before AAA turns the format on, and the same shortcut before " bbb"
        // turns it off.
        QTest::keyClick(editor->Control(), k.key, Qt::ControlModifier);
        QTest::keyClicks(editor->Control(), "AAA");
        QTest::keyClick(editor->Control(), k.key, Qt::ControlModifier);
        QTest::keyClicks(editor->Control(), " bbb");
        // Column 1 is inside AAA and column 6 is inside bbb. The first must carry the flag in the
        // notes font at 14; the second must not, and is still at size 14.
        control().selectRange(0, 1, 0, 1);
        const bn::richtext::CaretFormat first = control().caretFormat();
        EXPECT_TRUE(first.*k.on) << int(k.key);
        EXPECT_EQ(first.face, "DejaVu Sans");
        EXPECT_EQ(first.size, 14);
        control().selectRange(0, 6, 0, 6);
        EXPECT_FALSE(control().caretFormat().*k.on) << int(k.key);
        EXPECT_EQ(control().caretFormat().size, 14);
    }
}

TEST_F(NotesEditorTest, CommandsReachTheirOperations)
{
    editor->SetRtfText(kNote);
    // Selecting Hello gives each toggle text to act on.
    control().selectRange(0, 0, 0, 5);
    const struct {
        unsigned id;
        bn::richtext::EditorCommand checked;
    } toggles[] = {
        {CRTFEditControl::ID_BOLD, bn::richtext::EditorCommand::Bold},
        {CRTFEditControl::ID_ITALIC, bn::richtext::EditorCommand::Italic},
        {CRTFEditControl::ID_UNDERLINE, bn::richtext::EditorCommand::Underline},
        {CRTFEditControl::ID_CENTER, bn::richtext::EditorCommand::AlignCenter},
        {CRTFEditControl::ID_RIGHT, bn::richtext::EditorCommand::AlignRight},
        {CRTFEditControl::ID_JUSTIFY, bn::richtext::EditorCommand::Justify},
        {CRTFEditControl::ID_LEFT, bn::richtext::EditorCommand::AlignLeft},
        {CRTFEditControl::ID_NUMBERING, bn::richtext::EditorCommand::Numbering},
        {CRTFEditControl::ID_BULLETS, bn::richtext::EditorCommand::Bullets},
        {CRTFEditControl::ID_MARKERS, bn::richtext::EditorCommand::ShowMarkers},
        {CRTFEditControl::ID_RULER, bn::richtext::EditorCommand::Ruler},
    };
    // Each command must be handled (onCommand true), reported checked by onUpdate, and checked in
    // the control as well. Each alignment is checked straight after its own command, before the
    // next one replaces it.
    for (const auto& t : toggles) {
        ASSERT_TRUE(editor->onCommand(t.id)) << t.id;
        bn::ui::CommandState state;
        ASSERT_TRUE(editor->onUpdate(t.id, state));
        EXPECT_TRUE(state.checked) << t.id;
        EXPECT_TRUE(control().isCommandChecked(t.checked)) << t.id;
    }
    EXPECT_FALSE(editor->onCommand(12345));  // not ours: the route goes on

    // Cut removes the selected Hello and leaves the leading space; Undo brings it back.
    editor->onCommand(CRTFEditControl::ID_CUT);
    EXPECT_EQ(control().lineText(0), " world");
    editor->onCommand(CRTFEditControl::ID_UNDO);
    EXPECT_EQ(control().lineText(0), "Hello world");

    // Lists, colour buttons and open RTF file follow the notes lock of the current topic.
    host.locked = true;
    // Under the lock, the font list, text colour and open-RTF commands report themselves disabled.
    for (unsigned id : {CRTFEditControl::ID_FONT, CRTFEditControl::ID_TEXT_COLOUR, CRTFEditControl::ID_OPEN_RTF}) {
        bn::ui::CommandState state;
        editor->onUpdate(id, state);
        EXPECT_FALSE(state.enabled) << id;
    }
    // The table command stays enabled under the lock.
    bn::ui::CommandState table;
    editor->onUpdate(CRTFEditControl::ID_TABLE, table);
    EXPECT_TRUE(table.enabled);
}

TEST_F(NotesEditorTest, TableMenuOffersCellColoursOnlyInsideATable)
{
    editor->SetRtfText(kNote);
    // Counts the menu entries that open a submenu.
    auto submenus = [this] {
        std::unique_ptr<QMenu> menu(editor->CreateTableMenu());
        int count = 0;
        for (QAction* action : menu->actions()) count += action->menu() != nullptr;
        return count;
    };
    EXPECT_EQ(submenus(), 0);
    control().insertTable(2, 2);
    // After insertTable the menu gains two submenus; outside a table it had none.
    EXPECT_EQ(submenus(), 2);
}

TEST_F(NotesEditorTest, SpellingStopReplaceAndLearn)
{
    // Stopped at the first wrong word: one change report and one save, and true.
    editor->SetRtfText("one twoo three");
    speller.wrong = {"twoo"};
    speller.answers = {{0x10, {}}};
    EXPECT_TRUE(editor->SpellCheck());
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(host.saves, 1);
    // The stop leaves the wrong word selected.
    EXPECT_EQ(control().selectedText(), "twoo");

    // Replacements longer and shorter than the word keep the following words at their columns.
    host = {};
    // The second line is Cyrillic, so replacements are also checked on non-ASCII words.
    editor->SetRtfText("a wrng b wrdd c\nПривет мирр");
    speller.wrong = {"wrng", "wrdd", "мирр"};
    speller.asked.clear();
    // Each answer carries its replacement text. wrng to wrong adds one character and shifts wrdd
    // one column right; wrdd to wd then removes two, and c must still follow. A run to the end
    // returns false.
    speller.answers = {{0x02, "wrong"}, {0x80, "wd"}, {0x02, "мир"}};
    EXPECT_FALSE(editor->SpellCheck());
    EXPECT_EQ(speller.asked, QStringList({"wrng", "wrdd", "мирр"}));
    EXPECT_EQ(control().lineText(0), "a wrong b wd c");
    EXPECT_EQ(control().lineText(1), "Привет мир");
    // The whole run saves once; change reports come at least once.
    EXPECT_EQ(host.saves, 1);
    EXPECT_GE(host.changes, 1);

    // Learning a word, or leaving it, changes nothing and reports nothing.
    host = {};
    // A comma separates odd from word, so both are checked and both are asked about.
    editor->SetRtfText("keep odd,word");
    speller.wrong = {"odd", "word"};
    // The two answers lead to odd being learned and word being left, so only odd reaches Learn and
    // the text stays as it was.
    speller.answers = {{0x40, {}}, {0x00, {}}};
    EXPECT_FALSE(editor->SpellCheck());
    EXPECT_EQ(speller.learned, QStringList({"odd"}));
    EXPECT_EQ(host.changes, 0);
    EXPECT_EQ(host.saves, 0);
    EXPECT_EQ(control().lineText(0), "keep odd,word");
}

TEST_F(NotesEditorTest, FindSelectsTheFirstMatchingLine)
{
    editor->SetRtfText("Alpha beta\n\nconcat Cat cat");
    // BETA finds beta although the case differs. The caret ends after the match, at column 10 of
    // the first line.
    EXPECT_TRUE(editor->FindText("BETA", false, false));
    EXPECT_EQ(control().caretPosition(), std::make_pair(0, 10));
    // The first match in the line is the cat that ends concat, so the caret stops at column 6.
    EXPECT_TRUE(editor->FindText("cat", true, false));
    EXPECT_EQ(control().caretPosition(), std::make_pair(2, 6));  // inside "concat"
    // Whole word counts only the first occurrence, as the topic find does.
    EXPECT_FALSE(editor->FindText("cat", true, true));
    EXPECT_TRUE(editor->FindText("concat", false, true));
    // With the caret back at the start, a failed search leaves it there.
    control().selectRange(0, 0, 0, 0);
    EXPECT_FALSE(editor->FindText("gamma", false, false));
    EXPECT_EQ(control().caretPosition(), std::make_pair(0, 0));
}

TEST_F(NotesEditorTest, LinksOpenOnlyWebAndMailAddresses)
{
    // Two hyperlink fields on one line: bad points at a file URL and good at a web address.
    editor->SetRtfText("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"file:///bin/sh\"}}{\\fldrslt bad}} "
                       "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}{\\fldrslt good}}\\par}");
    control().selectRange(0, 1, 0, 1);
    editor->OnDblClick();
    // The refused target is still handed to OpenLink. The editor then shows its message because
    // the check refused it.
    EXPECT_EQ(dialogs.opened, QStringList({"file:///bin/sh"}));
    EXPECT_EQ(dialogs.messages, QStringList({"Cannot execute this file"}));
    // Column 6 is inside good; this link opens and adds no message.
    control().selectRange(0, 6, 0, 6);
    editor->OnDblClick();
    EXPECT_EQ(dialogs.opened.last(), "https://example.org");
    EXPECT_EQ(dialogs.messages.size(), 1);

    // The hyperlink command shows the selected text and the target, and puts the link in.
    editor->SetRtfText("plain words");
    // Columns 6 to 11 select words. The dialog is shown that text, and the answer replaces it with
    // site linked to the new target.
    control().selectRange(0, 6, 0, 11);
    dialogs.linkAnswer = std::pair{QStringLiteral("site"), QStringLiteral("https://example.net")};
    editor->onCommand(CRTFEditControl::ID_HYPERLINK);
    EXPECT_EQ(dialogs.shownName, "words");
    EXPECT_EQ(control().lineText(0), "plain site");
    EXPECT_TRUE(editor->GetRtfText().contains("HYPERLINK \"https://example.net\""));
}

TEST_F(NotesEditorTest, CoverHidesTheTextWhileNoTopicIsShown)
{
    // The editor is shown so that grab renders it.
    editor->show();
    editor->SetBackColor(0x00FF00);
    // The cover is put over a green background, yet GetBackColor reads white while it is up.
    editor->ShowCover();
    EXPECT_TRUE(editor->IsCovered());
    EXPECT_EQ(editor->GetBackColor(), 0xFFFFFFu);
    const QImage shot = editor->grab().toImage();
    const QColor face = editor->palette().color(QPalette::Button);
    // The pixel in the middle, 20 rows above the bottom, has the palette's button colour, so the
    // cover is painted over the text area.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 20), face);
    editor->HideCover();
    EXPECT_FALSE(editor->IsCovered());
}

} // namespace
