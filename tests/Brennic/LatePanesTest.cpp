// Panes the window does not show at its start are made after its first paint: a pane on screen is
// made as the window shows, one behind another tab or in a closed bar when it comes on screen or
// once the running event loop has painted the window; a pane made late shows the current topic,
// and a session that never showed a pane keeps what was stored for it.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CMainFrameLibrary.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/panes/CNotesImageDialog.h"
#include "Brennic/panes/CSSplitter.h"
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/CTopicNotes.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "WindowFixture.h"
#include "platform/com/ComBstr.h"
#include "platform/registry/Key.h"
#include "platform/ui/DockBar.h"
#include "support/TempEnv.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

class LatePanes : public WindowTest
{
  protected:
    // The program's frame with its topic panes, not shown yet.
    CFramePanes& MakePanes()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate(true));
        frame->resize(1100, 750);
        return *new CFramePanes(*frame, nullptr);
    }
    void Show()
    {
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // Paints while no event loop runs are the start-up's, as when a map opens from the command line.
        QCoreApplication::processEvents();
    }
    // The running program: its event loop paints the window and goes on.
    void RunEventLoop()
    {
        frame->GetView()->update();
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool OnScreen(unsigned bar) const
    {
        return frame->Bar(bar)->isVisible() && !frame->Bar(bar)->visibleRegion().isEmpty();
    }
    CTreeExtendedCtrl& Tree() const { return *frame->GetView()->GetTreeExtendedCtrl(); }
    // A topic with resources and a note, made current in the tree.
    CTask* CurrentTopic()
    {
        bn::com::CComPtr<ITask> added;
        EXPECT_EQ(S_OK, Tree().GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u"Plan"), &added));
        auto* task = static_cast<CTask*>(added.p);
        task->put_Resources(bn::com::CComBSTR(u"Ann"));
        task->InternalGetNote()->put_Notes(bn::com::CComBSTR(u"{\\rtf1\\ansi Call Bob\\par}"));
        Tree().RefreshTree();
        Tree().SelectTask(task, false);
        return task;
    }
};

TEST_F(LatePanes, APaneOnScreenComesWithTheWindowTheOthersWithTheirTabOrAfterTheFirstPaint)
{
    CFramePanes& panes = MakePanes();
    EXPECT_FALSE(panes.HasTaskInfo());
    EXPECT_FALSE(panes.HasNotes());
    Show();
    // The default layout shows the notes and one tab of the group at the right.
    EXPECT_TRUE(OnScreen(cmd::NotesBar));
    EXPECT_TRUE(panes.HasNotes());
    EXPECT_EQ(frame->Bar(cmd::NotesBar)->pane(), static_cast<QWidget*>(panes.Notes()));
    EXPECT_EQ(panes.HasTaskInfo(), OnScreen(cmd::TaskInfoBar));

    // Choosing the tab of a pane not made yet makes it.
    if (!panes.HasTaskInfo()) {
        ASSERT_TRUE(ChooseTab(cmd::TaskInfoBar));
        EXPECT_TRUE(OnScreen(cmd::TaskInfoBar));
        EXPECT_TRUE(panes.HasTaskInfo());
        EXPECT_EQ(frame->Bar(cmd::TaskInfoBar)->pane(), static_cast<QWidget*>(panes.TaskInfo()));
    }

    // A closed bar's pane waits for the running loop's first paint, and the bar stays closed.
    CFramePanes& late = MakePanes();
    frame->Bar(cmd::TaskInfoBar)->hide();
    Show();
    EXPECT_FALSE(late.HasTaskInfo());
    RunEventLoop();
    EXPECT_TRUE(late.HasTaskInfo());
    EXPECT_FALSE(frame->Bar(cmd::TaskInfoBar)->isVisible());
    // Nothing is shown yet: the pane made late starts empty like the others.
    EXPECT_FALSE(late.TaskInfo()->isEnabled());
}

// Shown through the View menu before it was made, a pane shows the current topic at once, its menu
// item's mark follows, and the requests that need a pane make it.
TEST_F(LatePanes, APaneShownFromTheViewMenuBeforeItWasMadeShowsTheCurrentTopic)
{
    CFramePanes& panes = MakePanes();
    frame->Bar(cmd::TaskInfoBar)->hide();
    frame->Bar(cmd::NotesBar)->hide();
    Show();
    CurrentTopic();
    ASSERT_FALSE(panes.HasTaskInfo());
    ASSERT_FALSE(panes.HasNotes());

    for (unsigned bar : {cmd::TaskInfoBar, cmd::NotesBar}) {
        EXPECT_FALSE(frame->Router().update(bar).checked);
        EXPECT_TRUE(frame->Router().execute(bar));
        EXPECT_TRUE(frame->Router().update(bar).checked);
        EXPECT_TRUE(frame->Bar(bar)->isVisible());
        // The properties come back as a tab of their group, shown when the tab is chosen.
        if (!OnScreen(bar)) EXPECT_TRUE(ChooseTab(bar));
        EXPECT_TRUE(OnScreen(bar));
    }
    ASSERT_TRUE(panes.HasTaskInfo());
    ASSERT_TRUE(panes.HasNotes());
    EXPECT_TRUE(panes.TaskInfo()->isEnabled());
    EXPECT_EQ(panes.TaskInfo()->ResourcesEdit()->toPlainText(), QStringLiteral("Ann"));
    EXPECT_TRUE(panes.Notes()->isEnabled());
    EXPECT_TRUE(panes.Notes()->GetPlainText().contains(QStringLiteral("Call Bob")));
}

TEST_F(LatePanes, ARequestForTheNotesMakesThePaneFirst)
{
    CFramePanes& panes = MakePanes();
    frame->Bar(cmd::NotesBar)->hide();
    Show();
    CTask* task = CurrentTopic();
    ASSERT_FALSE(panes.HasNotes());
    // The plain text of a note comes from the notes pane.
    bn::com::CComBSTR plain;
    ASSERT_EQ(S_OK, task->InternalGetNote()->get_PlainNotes(&plain));
    EXPECT_NE(std::u16string(plain.view()).find(u"Call Bob"), std::u16string::npos);
    EXPECT_TRUE(panes.HasNotes());
    EXPECT_FALSE(frame->Bar(cmd::NotesBar)->isVisible());
}

// A session that never shows the picture library (its bar closed in the stored layout) keeps the
// library's stored splitter place and the closed bar.
TEST_F(LatePanes, AnExitWithoutShowingAPaneKeepsItsStoredSettings)
{
    const QString images = QString::fromStdString(makeTempDir("images"));
    {
        MakePanes();
        frame->Bar(cmd::PictureBar)->hide();
        ASSERT_TRUE(frame->SaveBarState(u""));
        frame.reset();
    }
    const std::u16string splitter = CSSplitter::ProfileKey(false, CNotesImageDialog::IDC_SPLITTER);
    bn::reg::Key key;
    ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_CURRENT_USER, splitter));
    ASSERT_EQ(ERROR_SUCCESS, key.setDword(u"HorizSplitPos", 321));

    CFramePanes& panes = MakePanes();
    auto* library = new CMainFrameLibrary(*frame, panes, [](const QString&) {}, QString(), images);
    Show();
    RunEventLoop();
    EXPECT_FALSE(frame->Bar(cmd::PictureBar)->isVisible());
    EXPECT_TRUE(frame->Bar(cmd::PictureBar)->pane() != nullptr && !frame->Bar(cmd::PictureBar)->isPaneDue());
    EXPECT_NE(library->PictureLibrary(), nullptr);
    frame->SaveLayout();
    frame.reset();

    DWORD stored = 0;
    ASSERT_EQ(ERROR_SUCCESS, key.open(HKEY_CURRENT_USER, splitter, KEY_READ));
    EXPECT_EQ(ERROR_SUCCESS, key.queryDword(u"HorizSplitPos", stored));
    EXPECT_EQ(stored, 321u);
    MakePanes();
    EXPECT_TRUE(frame->Bar(cmd::PictureBar)->isHidden());
}

} // namespace
} // namespace bn::test
