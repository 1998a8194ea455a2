// The property commands that need no dialog: the done check (with its changing tip) and replacing a
// text caption with ink.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTask.h"
#include "TopicCommandsFixture.h"

namespace bn::test
{
namespace
{

using bn::com::CComBSTR;

// Each test starts with one root topic, A, selected and current.
class TopicPropertyTest : public TopicCommandsFixture
{
  protected:
    void SetUp() override
    {
        TopicCommandsFixture::SetUp();
        task = Add(nullptr, u"A");
        Select({task});
    }
    LONG Percent()
    {
        LONG percent = 0;
        task->get_PercentComplete(&percent);
        return percent;
    }
    bn::ui::CommandState Update(unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(commands->onUpdate(id, state)) << id;
        return state;
    }
    bool IsInk(CTask* t)
    {
        VARIANT_BOOL ink = VARIANT_FALSE;
        t->get_IsTabletTask(&ink);
        return ink != VARIANT_FALSE;
    }

    CTask* task = nullptr;
};

// Any value that is not done becomes 100, and 100 becomes -1 (not set). The tip tells which of the
// two the next check does.
TEST_F(TopicPropertyTest, CheckTogglesBetweenDoneAndNotSetWithOneUndoStepEach)
{
    struct Case {
        LONG before, after;
        const char* tip;
    };
    for (const Case& c : {Case{40, 100, "sCheck"}, Case{100, -1, "sUncheck"}, Case{-1, 100, "sCheck"}}) {
        task->put_PercentComplete(c.before);
        // Clears the undo list so that one undo must bring back the value set before.
        Model()->ClearUndo();
        const bn::ui::CommandState state = Update(cmd::Check);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.tip, QString::fromLatin1(c.tip)) << c.before;
        ASSERT_TRUE(commands->onCommand(cmd::Check));
        EXPECT_EQ(Percent(), c.after) << c.before;
        commands->OnUndo();
        EXPECT_EQ(Percent(), c.before) << c.before;
    }
}

TEST_F(TopicPropertyTest, CheckLeavesALockedTopicAlone)
{
    CTask* child = Add(task, u"A1");
    task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
    // A is locked, so its child may not be checked, even when the command is called directly as F8
    // does.
    Select({child}); // locked through its parent
    EXPECT_FALSE(Update(cmd::Check).enabled);
    commands->OnCheck(); // as F8 calls it
    LONG percent = 0;
    child->get_PercentComplete(&percent);
    EXPECT_EQ(percent, -1);
}

TEST_F(TopicPropertyTest, ReplaceTextWithInkTurnsTheTopicAndTheProgramToInk)
{
    FakeInkEditor ink;
    window.inkEditor = &ink;
    // Starts in text mode, so the test can see that the command switches the whole program to ink.
    params.TabletMode = 0;
    Model()->ClearUndo();
    EXPECT_TRUE(Update(cmd::ReplaceTextWithInk).enabled);
    ASSERT_TRUE(commands->onCommand(cmd::ReplaceTextWithInk));
    EXPECT_TRUE(IsInk(task));
    EXPECT_EQ(params.TabletMode, 1);
    EXPECT_TRUE(ink.visible);
    EXPECT_EQ(Model()->UndoCount(), 1u);
    ink.ink = u"strokes"; // written in the pad
    // Ending the caption edit with strokes in the pad keeps the topic ink, so the command is no
    // longer offered.
    tree->EndEditCaption();
    EXPECT_FALSE(Update(cmd::ReplaceTextWithInk).enabled); // already ink

    // Not offered with more than one row selected.
    CTask* b = Add(nullptr, u"B");
    Select({b, task});
    EXPECT_FALSE(Update(cmd::ReplaceTextWithInk).enabled);
    // The fake editor is local to this test, so the window must not keep pointing at it.
    window.inkEditor = nullptr;
}

} // namespace
} // namespace bn::test
