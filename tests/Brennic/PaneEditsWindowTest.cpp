// The panes' edits in the program's window, made with the mouse and the keyboard as a user makes
// them: whatever the user does next (a property, a command from a key or a button, another topic),
// what was typed into a pane is in the topic first; a date field changes only when the user edits
// that field, and the pane shows the dates the topic has.
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/CTopicNotes.h"
#include "MapWindowFixture.h"
#include "platform/richtext/RichTextControl.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPlainTextEdit>

namespace bn::test
{
namespace
{

class PaneEditsWindow : public MapWindowTest
{
  protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        // Days first, written without a leading zero ("2/3/01"), whatever the machine's language:
        // a "2" typed into the day is a day already, on the way to "20".
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ASSERT_TRUE(QLocale().dateFormat(QLocale::ShortFormat).startsWith(QStringLiteral("d/")));
        StartProgram(false);
        CMainFrame* frame = theApp.GetMainFrame();
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        frame->BuildPane(cmd::TaskInfoBar);
        frame->BuildPane(cmd::NotesBar);
        info = dynamic_cast<CTaskInfo*>(frame->findChild<QWidget*>(QStringLiteral("TaskInfo")));
        notes = dynamic_cast<CTopicNotes*>(frame->findChild<QWidget*>(QStringLiteral("TopicNotes")));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(notes, nullptr);
        a = Add(u"A");
        b = Add(u"B");
        tree->RefreshTree();
    }
    void TearDown() override
    {
        MapWindowTest::TearDown();
        QLocale::setDefault(previousLocale);
    }
    void TypeNote(const char* text)
    {
        QWidget* editor = notes->Editor()->Control();
        QTest::mouseClick(static_cast<QTextEdit*>(editor)->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClicks(editor, text);
    }
    // Opens the priority box with a click and takes the entry below the shown one with Down, Enter.
    void NextPriorityByKeys()
    {
        QComboBox* box = info->PriorityCombo();
        QTest::mouseClick(box, Qt::LeftButton);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "the box did not open";
        QWidget* list = popup->focusWidget() ? popup->focusWidget() : popup;
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    }
    std::string NoteOf(CTask* task)
    {
        bn::com::CComBSTR text;
        task->InternalGetNote()->get_PlainNotes(&text);
        return text.toUtf8();
    }

    QLocale previousLocale;
    CTaskInfo* info = nullptr;
    CTopicNotes* notes = nullptr;
    CTask* a = nullptr;
    CTask* b = nullptr;
};

// The fault as a user met it: the note typed, a priority chosen, another topic and back.
TEST_F(PaneEditsWindow, ANoteTypedAndThenAPropertyChangedIsKept)
{
    Click(a);
    TypeNote("note A");
    NextPriorityByKeys();
    BNPriority priority = prNone;
    a->get_Priority(&priority);
    EXPECT_EQ(priority, pr1);
    Click(b);
    Click(a);
    EXPECT_NE(NoteOf(a).find("note A"), std::string::npos) << NoteOf(a);
    EXPECT_NE(notes->Editor()->Control()->toPlainText().toStdString().find("note A"), std::string::npos);
}

// A command from a tool button or a key takes no focus from the notes: the note goes in first, so
// the command acts on the topic as the user sees it, and undoing the command keeps the note.
TEST_F(PaneEditsWindow, ANoteTypedGoesInBeforeACommandActsOnTheTopic)
{
    Click(a);
    TypeNote("before the command");
    theApp.GetMainFrame()->Router().execute(cmd::AddSubTopic); // its button; the new topic is shown
    ASSERT_EQ(a->InternalGetSubtasks()->Count(), 1);
    EXPECT_NE(NoteOf(a).find("before the command"), std::string::npos) << NoteOf(a);
    tree->GetTaskTree()->Undo(); // the new topic (the Undo key would undo the typing in the notes)
    EXPECT_EQ(a->InternalGetSubtasks()->Count(), 0);
    EXPECT_NE(NoteOf(a).find("before the command"), std::string::npos) << NoteOf(a);

    Click(a);
    TypeNote(" and moved");
    KeyToWindow(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier); // Shift down; the focus stays in the notes
    ASSERT_EQ(a->InternalGetIndex(), 1) << "the topic moved";
    EXPECT_NE(NoteOf(a).find("and moved"), std::string::npos) << NoteOf(a);
    tree->GetTaskTree()->Undo(); // the move
    EXPECT_EQ(a->InternalGetIndex(), 0);
    EXPECT_NE(NoteOf(a).find("and moved"), std::string::npos) << NoteOf(a);
}

// Typing a date into the due field: the start field and the topic's start stay as they were, the
// due date is taken once, when the typing is finished, and the pane shows what the topic holds.
TEST_F(PaneEditsWindow, TypingADueDateChangesNothingElse)
{
    a->put_EndDate(CTaskInfo::DateOf(QDateTime(QDate(2001, 3, 15), QTime(0, 0))));
    Click(a);
    ASSERT_EQ(a->InternalGetStartDate(), 0) << "a topic without a start date";
    ASSERT_EQ(info->StartPicker()->date(), QDate::currentDate()) << "shown as today";
    tree->GetTaskTree()->ClearUndo();

    // Into the start field and to its year (its last part), then Tab: the focus goes to the due
    // field with its day selected. Keys go to the window, as the keyboard delivers them.
    QDateTimeEdit* start = info->StartPicker();
    // (A click would do for the focus on the screen; the offscreen style takes a press in the field
    // for its step-down button.)
    start->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(start->hasFocus());
    ASSERT_EQ(start->date(), QDate::currentDate());
    KeyToWindow(Qt::Key_End);
    ASSERT_EQ(start->currentSection(), QDateTimeEdit::YearSection);
    KeyToWindow(Qt::Key_Tab);
    ASSERT_TRUE(info->DuePicker()->hasFocus());
    ASSERT_EQ(info->DuePicker()->currentSection(), QDateTimeEdit::DaySection);
    KeyToWindow(Qt::Key_2);
    KeyToWindow(Qt::Key_0);
    KeyToWindow(Qt::Key_Tab);

    EXPECT_EQ(info->StartPicker()->date(), QDate::currentDate());
    EXPECT_EQ(a->InternalGetStartDate(), 0);
    EXPECT_EQ(info->DuePicker()->date(), QDate(2001, 3, 20));
    EXPECT_EQ(CTaskInfo::DateTimeOf(a->InternalGetEndDate()).date(), QDate(2001, 3, 20));
    EXPECT_EQ(tree->GetTaskTree()->UndoCount(), 1u) << "the day on its way (\"2\") is no edit";
}

// Text still in a box with the focus goes in before a command given from the keyboard.
TEST_F(PaneEditsWindow, TextStillInItsBoxGoesInBeforeACommand)
{
    Click(a);
    QTest::mouseClick(info->CategoriesEdit()->viewport(), Qt::LeftButton);
    QTest::keyClicks(info->CategoriesEdit(), "Alice");
    theApp.GetMainFrame()->Router().execute(cmd::Copy); // without leaving the box
    bn::com::CComBSTR categories;
    a->get_Categories(&categories);
    EXPECT_EQ(categories.view(), u"Alice");
}

} // namespace
} // namespace bn::test
