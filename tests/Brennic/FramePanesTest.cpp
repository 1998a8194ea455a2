// The topic panes in the main window: docked in their bars, installed for the model, the spelling
// and dictionary commands on the route, and gone cleanly with the frame.
#include "Brennic/WindowFixture.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/CTopicNotes.h"
#include "platform/ui/DockBar.h"

#include <gtest/gtest.h>

namespace
{

using bn::test::WindowTest;

TEST_F(WindowTest, ThePanesDockInTheirBarsAndServeTheModel)
{
    CMainFrame& frame = MakeFrame();
    auto* panes = new CFramePanes(frame, nullptr);
    EXPECT_EQ(frame.Bar(cmd::TaskInfoBar)->pane(), panes->TaskInfo());
    EXPECT_EQ(frame.Bar(cmd::NotesBar)->pane(), panes->Notes());
    EXPECT_EQ(&ModelHook<ITaskInfoDispatcher>::Get(), &panes->Dispatcher());
    // Nothing is shown: both panes are disabled and the notes covered.
    EXPECT_FALSE(panes->TaskInfo()->isEnabled());
    EXPECT_FALSE(panes->Notes()->isEnabled());
    EXPECT_EQ(panes->Notes()->TabStrip() != nullptr, g_pParams->TabletMode != 0);
    // The spelling commands want a topic; the dictionary command does not.
    EXPECT_FALSE(frame.Router().update(cmd::SpellAll).enabled);
    EXPECT_FALSE(frame.Router().update(cmd::SpellSelected).enabled);
    EXPECT_TRUE(frame.Router().update(cmd::Dictionaries).enabled);
}

TEST_F(WindowTest, ThePanesLeaveWithTheFrame)
{
    auto* panes = new CFramePanes(MakeFrame(), nullptr);
    ITaskInfoDispatcher* installed = &panes->Dispatcher();
    this->frame.reset();
    // The model's default answers again.
    EXPECT_NE(&ModelHook<ITaskInfoDispatcher>::Get(), installed);
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
}

} // namespace
