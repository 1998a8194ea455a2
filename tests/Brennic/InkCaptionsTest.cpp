// Ink in the program's window: the tree's ink pad is the program's ink control, a caption written
// in it reaches the topic with one undo step, and the pad's close command ends the editing.
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTaskTree.h"
#include "common/RegistrySwitch.h"
#include "Brennic/notes/CCaptionInkEditor.h"
#include "Brennic/panes/CTopicNotes.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "Brennic/treeview/TreeTaskText.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QTest>

namespace bn::test
{
namespace
{

class InkCaptionsTest : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));
        g_pParams->TabletMode = 1;
        ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
        tree = theApp.GetMainFrame()->GetView()->GetTreeExtendedCtrl();
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override
    {
        if (theApp.GetMainFrame()) {
            messages.answer = bn::ui::MessageAnswer::No; // the written map is not saved
            theApp.OnAppExit();
            EXPECT_EQ(RunPostedQuit(), 0);
        }
        EXPECT_EQ(theApp.GetMainFrame(), nullptr);
        WindowTest::TearDown();
    }
    // A stroke across the pad's writing area (below its tool bar).
    static void Stroke(QWidget* pad, int y)
    {
        QTest::mousePress(pad, Qt::LeftButton, {}, {20, y});
        QTest::mouseMove(pad, {60, y + 10});
        QTest::mouseMove(pad, {120, y});
        QTest::mouseRelease(pad, Qt::LeftButton, {}, {120, y});
    }

    CBrennic_CApp theApp;
    CTreeExtendedCtrl* tree = nullptr;
};

TEST_F(InkCaptionsTest, ACaptionWrittenInTheTreesPadReachesTheTopic)
{
    auto* pad = dynamic_cast<CCaptionInkEditor*>(tree->TreeWindow()->CaptionInk());
    ASSERT_NE(pad, nullptr) << "the program installs its ink pads before the tree is made";
    EXPECT_TRUE(g_pParams->InkAvailable);
    // The pad's window is made when the pad is first used.
    const auto captionControls = [] {
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* control = dynamic_cast<CInkControl*>(widget); control && !control->IsNotesMode()) ++count;
        return count;
    };
    const int before = captionControls();
    g_pParams->CaptionInkColor = 0x123456; // as the formatting bar's text colour sets it
    EXPECT_FALSE(pad->Control().IsNotesMode());
    EXPECT_EQ(captionControls(), before + 1);
    EXPECT_EQ(g_pParams->CaptionInkColor, COLORREF(0x123456)) << "a pad made late leaves the settings as they are";

    bn::com::CComPtr<ITask> added;
    ASSERT_EQ(S_OK, tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u""), &added));
    auto* task = static_cast<CTask*>(static_cast<ITask*>(added));
    tree->RefreshTree();
    tree->SelectTask(task, false);
    tree->GetTaskTree()->ClearUndo();
    tree->BeginEditCaption();
    ASSERT_TRUE(pad->IsVisible());
    EXPECT_TRUE(IsInkCaption(task));
    EXPECT_TRUE(g_bEditingCaption);

    Stroke(&pad->Control(), 60);
    const std::u16string first(TaskTabletData(task).view());
    EXPECT_FALSE(first.empty()) << "the stroke is in the topic while the pad is open";
    Stroke(&pad->Control(), 90);
    EXPECT_NE(std::u16string(TaskTabletData(task).view()), first);
    EXPECT_EQ(tree->GetTaskTree()->UndoCount(), 1u) << "one step for the whole session";
    EXPECT_GT(task->GetLayout().rowRect.bottom - task->GetLayout().rowRect.top, 25) << "the row shows the ink";

    // The pad's close command ends the editing; the ink stays.
    ASSERT_TRUE(pad->Control().onCommand(CInkControl::CmdClose));
    EXPECT_FALSE(pad->IsVisible());
    EXPECT_FALSE(g_bEditingCaption);
    EXPECT_FALSE(TaskTabletData(task).view().empty());
}

TEST_F(InkCaptionsTest, InsertOpensThePadInTheWindowAndNoWayOutLeavesATopicWithoutCaption)
{
    CMainFrame* frame = theApp.GetMainFrame();
    auto* pad = dynamic_cast<CCaptionInkEditor*>(tree->TreeWindow()->CaptionInk());
    ASSERT_NE(pad, nullptr);
    bn::com::CComPtr<ITask> added;
    ASSERT_EQ(S_OK, tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u"Plan"), &added));
    auto* plan = static_cast<CTask*>(static_cast<ITask*>(added));
    tree->RefreshTree();
    tree->SelectTask(plan, false);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    tree->Window()->setFocus();
    const auto insert = [&]() -> CTask* {
        QTest::keyClick(tree->Window(), Qt::Key_Insert);
        QCoreApplication::processEvents(); // a key's command is posted, as a menu's is
        CTask* task = tree->GetCurrentTask();
        EXPECT_NE(task, plan) << "Insert adds a subtopic";
        EXPECT_TRUE(pad->IsVisible());
        EXPECT_TRUE(pad->HasFocus());
        return task;
    };
    const auto captioned = [](CTask* task) { return !IsInkCaption(task) && !TaskName(task).view().empty(); };

    // The pad is part of the main window, with no window (title, buttons) of its own.
    CTask* first = insert();
    EXPECT_FALSE(pad->Control().isWindow());
    EXPECT_EQ(pad->Control().window(), frame);
    EXPECT_TRUE(IsInkCaption(first));
    // Esc closes it; nothing was written, so the topic takes its level's caption.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(pad->IsVisible());
    EXPECT_FALSE(g_bEditingCaption);
    EXPECT_TRUE(captioned(first));
    EXPECT_EQ(QApplication::focusWidget(), tree->Window()) << "the keyboard is back in the tree";

    // Keys typed before anything is written make a text caption of them.
    tree->SelectTask(plan, false);
    CTask* second = insert();
    for (const char c : {'C', 'a', 'l', 'l'}) // each to where the keyboard is by then
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(pad->IsVisible());
    EXPECT_EQ(TaskName(second).view(), u"Call");
    EXPECT_FALSE(IsInkCaption(second));

    // Turning the mode off while the pad is open closes it, again with a caption.
    tree->SelectTask(plan, false);
    CTask* third = insert();
    frame->Router().execute(cmd::TabletPC);
    EXPECT_EQ(g_pParams->TabletMode, 0);
    EXPECT_FALSE(pad->IsVisible());
    EXPECT_TRUE(captioned(third));
}

TEST_F(InkCaptionsTest, TheNotesPaneHasItsInkTabWhileTabletModeIsOn)
{
    auto* notes = theApp.GetMainFrame()->findChild<CTopicNotes*>(QStringLiteral("TopicNotes"));
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(notes->TabStrip(), nullptr);
    EXPECT_TRUE(notes->IsTabletMode());
    EXPECT_TRUE(notes->InkControl()->IsNotesMode());

    bn::ui::CommandRouter& router = theApp.GetMainFrame()->Router();
    ASSERT_TRUE(router.update(cmd::TabletPC).enabled);
    router.execute(cmd::TabletPC);
    EXPECT_EQ(g_pParams->TabletMode, 0);
    EXPECT_FALSE(notes->IsTabletMode()) << "at once, not at the next topic";
    router.execute(cmd::TabletPC);
    EXPECT_TRUE(notes->IsTabletMode());
}

TEST_F(InkCaptionsTest, ThePadsGoWithTheWindow)
{
    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
    EXPECT_EQ(ModelHook<ICaptionInkEditorFactory>::Get().CreateCaptionInkEditor(nullptr), nullptr);
}

} // namespace
} // namespace bn::test
