// The topic commands in the program's window: the Edit commands reach the caption edit box and the
// notes editor through the real widgets, and the formatting bar's boxes show the current topic's
// font and give a chosen face to the selected topics.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFormattingBar.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/TopicEditTargets.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/CTreeExtendedWnd.h"
#include "WindowFixture.h"
#include "platform/com/ComBstr.h"
#include "platform/richtext/RichTextControl.h"

#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

using Action = ITopicEditTargets::Action;

// Fixture for the topic-command tests: it builds the program's frame, hooks a fresh application
// object into its view, and adds top-level topics with a given font.
class TopicWindow : public WindowTest
{
  protected:
    // The program's frame, its topic commands reporting to `app`.
    CMainFrame& MakeConnectedFrame()
    {
        CMainFrame& f = MakeProgramFrame();
        // The application object is created here and handed to the frame's view, so it exists only
        // in tests that call this method.
        EXPECT_EQ(S_OK, bn::com::createObject(&app));
        f.GetView()->SetApplication(app);
        return f;
    }
    void TearDown() override
    {
        // Detaches `app` from the view before the base teardown runs; skipped when no frame was
        // made, as in the test that builds its own widgets.
        if (frame) frame->GetView()->SetApplication(nullptr);
        WindowTest::TearDown();
    }
    CTreeExtendedCtrl& Tree() const { return *frame->GetView()->GetTreeExtendedCtrl(); }
    CTask* Add(const char16_t* caption, const TaskFont& font)
    {
        bn::com::CComPtr<ITask> task;
        // A failed add is only reported, and the cast below still runs on whatever the call left
        // in `task`.
        EXPECT_EQ(S_OK, Tree().GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(caption), &task));
        auto* topic = static_cast<CTask*>(task.p);
        // The font tuple's second field is a height: the formatting-bar test shows -32 as size 24
        // and -16 as size 12.
        topic->InternalSetFont(font);
        return topic;
    }

    bn::com::CComPtr<CApplication> app;
};

TEST_F(TopicWindow, TheEditTargetsCutCopyPasteAndUndoInTheirBoxes)
{
    QWidget window;
    auto* caption = new QPlainTextEdit(&window);
    auto* notes = new bn::richtext::RichTextControl(&window);
    auto* elsewhere = new QPlainTextEdit(&window);
    // The targets reach the boxes only through these callbacks, so each action acts on whatever
    // widget the callback returns at that moment.
    TopicEditTargets targets([caption] { return caption; }, [notes]() -> QWidget* { return notes; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QClipboard* clipboard = QGuiApplication::clipboard();

    caption->setPlainText(QStringLiteral("Plan the week"));
    caption->selectAll();
    EXPECT_TRUE(targets.IsCaptionEditVisible());
    targets.CaptionEdit(Action::Copy);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Plan the week"));
    // Cut empties the box but leaves the copied caption on the clipboard, which the Paste below
    // and the notes paste later rely on.
    targets.CaptionEdit(Action::Cut);
    EXPECT_TRUE(caption->toPlainText().isEmpty());
    targets.CaptionEdit(Action::Paste);
    EXPECT_EQ(caption->toPlainText(), QStringLiteral("Plan the week"));
    // Undo reverts only the last step, the paste, so the box is empty again rather than back to
    // the full caption.
    targets.CaptionEdit(Action::Undo);
    EXPECT_TRUE(caption->toPlainText().isEmpty());
    caption->hide();
    EXPECT_FALSE(targets.IsCaptionEditVisible());

    // Focus goes to a third box first, so the next check shows the notes editor is not reported as
    // focused when it is not.
    elsewhere->setFocus();
    EXPECT_FALSE(targets.NotesEditorHasFocus());
    notes->setFocus();
    ASSERT_TRUE(targets.NotesEditorHasFocus());
    // Nothing was copied from the notes, so this paste takes the caption text still on the
    // clipboard.
    targets.NotesEditor(Action::Paste);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Plan the week"));
    notes->selectAll();
    targets.NotesEditor(Action::Cut);
    EXPECT_TRUE(notes->toPlainText().isEmpty());
    targets.NotesEditor(Action::Undo);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Plan the week"));
}

TEST_F(TopicWindow, CopyInTheProgramCopiesTheCaptionBeingEdited)
{
    CMainFrame& f = MakeConnectedFrame();
    CTask* task = Add(u"Budget review", {u"Arial", -16, 400, 0, 0, 0});
    Tree().RefreshTree();
    Tree().SelectTask(task, false);
    Tree().BeginEditCaption();
    auto* box = dynamic_cast<CTreeExtendedWnd*>(Tree().Window())->CaptionEditBox();
    ASSERT_TRUE(box->isVisible());
    // With the clipboard empty, the caption that appears on it after Copy can only come from the
    // edit box.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(f.Router().update(cmd::Paste).enabled); // the box takes text, topics or not
    ASSERT_TRUE(f.Router().execute(cmd::Copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Budget review"));
    // Closes the caption box opened by BeginEditCaption.
    Tree().EndEditCaption();
}

TEST_F(TopicWindow, TheFormattingBarShowsTheCurrentFontAndGivesAChosenFaceToTheSelection)
{
    CMainFrame& f = MakeConnectedFrame();
    CTask* first = Add(u"First", {u"Arial", -32, 400, 0, 0, 0});
    CTask* second = Add(u"Second", {u"Arial", -16, 700, 0, 0, 0});
    Tree().RefreshTree();
    Tree().SelectTask(first, false);
    CFormattingBar* bar = f.FormattingBar();
    bar->UpdateControls();
    EXPECT_EQ(bar->FontNameBox()->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(bar->FontSizeBox()->currentText(), QStringLiteral("24"));
    Tree().SelectTask(second, false);
    bar->UpdateControls();
    EXPECT_EQ(bar->FontSizeBox()->currentText(), QStringLiteral("12"));

    // Clearing the undo list first means the count of 1 below is the single undo step made by the
    // face change.
    Tree().GetTaskTree()->ClearUndo();
    bar->FontNameBox()->setCurrentIndex(bar->FontNameBox()->findText(QStringLiteral("Tahoma")));
    bar->OnFontChange();
    // Only the face changes: the second topic keeps its height of -16 and weight of 700.
    EXPECT_EQ(*second->InternalGetFont(), (TaskFont{u"Tahoma", -16, 700, 0, 0, 0}));
    // The first topic is no longer selected, so it keeps its own face.
    EXPECT_EQ(first->InternalGetFont()->faceName, u"Arial");
    EXPECT_EQ(Tree().GetTaskTree()->UndoCount(), 1u);
}

} // namespace
} // namespace bn::test
