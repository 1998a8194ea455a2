// The in-place caption editors and the commit of pending pane edits, on the fake window.
#include "TreeFixture.h"

#include "Brennic/core/CTaskNote.h"
#include "Brennic/treeview/TreeTaskText.h"

namespace
{

using namespace bn::test;

class EditTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        task = Add(nullptr, u"first line\nsecond");
        Add(nullptr, u"other");
        tree->RefreshTree();
        tree->SelectRow(0, false);
        task->put_ModifyMask(0);
    }
    UINT Mask() const
    {
        UINT mask = 0;
        task->get_ModifyMask(&mask);
        return mask;
    }
    CTask* task;
};

TEST_F(EditTest, F2ShowsTheCaptionOverItsRowAndEnterStoresIt)
{
    tree->OnKeyDown(TreeKey::F2);
    ASSERT_TRUE(window.editVisible);
    EXPECT_EQ(window.editText, u"first line\nsecond");
    EXPECT_TRUE(window.editAllSelected);
    EXPECT_TRUE(g_bEditingCaption);
    // Over the caption, 20 pixels into the tree column, as tall as its two lines and the box's
    // margins: the row below stays in sight.
    EXPECT_EQ(window.editRect, (tagRECT{100, 20, 580, 62}));
    EXPECT_EQ(host.calls.front(), "NotifyBeginTaskEdit");

    window.editText = u"new\r\ncaption";
    EXPECT_TRUE(tree->OnCaptionEditKey(TreeKey::Return));
    EXPECT_EQ(Name(task), u"new\ncaption") << "line breaks are stored as a line feed alone";
    EXPECT_EQ(Mask(), UINT(BNUpdateCaption));
    EXPECT_EQ(Model()->UndoCount(), 1u);
    EXPECT_FALSE(window.editVisible);
    EXPECT_FALSE(g_bEditingCaption);
    EXPECT_EQ(host.calls.back(), "NotifyTaskUpdated");
}

// A caption longer than the box edits whole (its layout alone took gigabytes) opens as its start and
// "...": Return with nothing typed keeps it whole and records nothing, what is typed replaces it.
TEST_F(EditTest, ACaptionTooLongForTheBoxOpensAsItsStartAndIsKeptOrReplacedWhole)
{
    const std::u16string longCaption(kMaxEditedCaption + 10, u'x');
    task->put_Name(bn::com::CComBSTR(longCaption));
    task->put_ModifyMask(0);
    const auto undo = Model()->UndoCount();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "nothing typed");
        tree->OnKeyDown(TreeKey::F2);
        ASSERT_TRUE(window.editVisible);
        EXPECT_EQ(window.editText, std::u16string(kMaxEditedCaption, u'x') + u"...");
        if (typed) window.editText = u"short";
        EXPECT_TRUE(tree->OnCaptionEditKey(TreeKey::Return));
        EXPECT_FALSE(window.editVisible);
        EXPECT_EQ(Name(task), typed ? u"short" : longCaption);
        EXPECT_EQ(Mask(), typed ? UINT(BNUpdateCaption) : 0u);
        EXPECT_EQ(Model()->UndoCount(), undo + (typed ? 1u : 0u));
    }
}

TEST_F(EditTest, CommittingByAClickElsewhereAlsoMarksTheInkCaption)
{
    tree->BeginEditCaption();
    window.editText = u"clicked away";
    tree->OnLButtonDown(0, RowPoint(1));
    EXPECT_EQ(Name(task), u"clicked away");
    EXPECT_EQ(Mask(), UINT(BNUpdateCaption | BNUpdateTabletCaption));
    EXPECT_FALSE(window.editVisible);
}

TEST_F(EditTest, EscapeDropsTheTextAndReportsNothing)
{
    tree->BeginEditCaption();
    host.calls.clear();
    window.editText = u"typed";
    EXPECT_TRUE(tree->OnCaptionEditKey(TreeKey::Escape));
    EXPECT_EQ(Name(task), u"first line\nsecond");
    EXPECT_EQ(Mask(), 0u);
    EXPECT_EQ(Model()->UndoCount(), 0u);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(window.editVisible);
    EXPECT_FALSE(g_bEditingCaption);
}

TEST_F(EditTest, CtrlEnterIsALineBreakAndOtherKeysGoToTheBox)
{
    tree->BeginEditCaption();
    window.keysDown = {TreeKey::Control};
    EXPECT_FALSE(tree->OnCaptionEditKey(TreeKey::Return));
    EXPECT_FALSE(tree->OnCaptionEditKey(TreeKey::LetterA));
    EXPECT_TRUE(window.editVisible);
    window.editText += u"\nthird";
    tree->OnCaptionEditKey(TreeKey::LetterA);
    EXPECT_EQ(window.editRect.bottom - window.editRect.top, 62) << "the box grows with its lines";
}

TEST_F(EditTest, TheBoxFollowsItsRowWhenScrolledAndStopsAtTheBottom)
{
    for (int i = 0; i < 10; ++i)
        Add(nullptr, u"more");
    tree->RefreshTree();
    tree->BeginEditCaption();
    tree->OnVScroll(ScrollCode::ThumbPosition, 10);
    EXPECT_EQ(window.editRect.top, 10);
    window.editText = u"1\n2\n3\n4\n5\n6\n7\n8";
    tree->OnMouseWheel(0);
    EXPECT_EQ(window.editRect.bottom, 150);
}

TEST_F(EditTest, ALockedTopicIsNotEdited)
{
    task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
    tree->OnKeyDown(TreeKey::F2);
    EXPECT_FALSE(window.editVisible);
    EXPECT_FALSE(g_bEditingCaption);
}

TEST_F(EditTest, InTabletModeAnEmptyCaptionIsEditedAsInk)
{
    FakeInkEditor ink;
    window.inkEditor = &ink;
    params.TabletMode = 1;
    tree->OnKeyDown(TreeKey::F2); // the caption is not empty: it stays text
    EXPECT_TRUE(window.editVisible);
    tree->OnCaptionEditKey(TreeKey::Escape);

    CTask* empty = Add(nullptr, u"");
    tree->RefreshTree();
    tree->SelectTask(empty, false);
    tree->OnKeyDown(TreeKey::F2);
    EXPECT_TRUE(IsInkCaption(empty));
    EXPECT_TRUE(ink.visible);
    EXPECT_EQ(ink.prepared, 1);
    EXPECT_GE(ink.placed.right - ink.placed.left, 330);

    ink.ink = u"strokes";
    tree->EndEditCaption();
    EXPECT_FALSE(ink.visible);
    EXPECT_EQ(std::u16string(TaskTabletData(empty).view()), u"strokes");
    EXPECT_EQ(ink.renders.front(), ICaptionInkEditor::RenderMode::Caption);
}

TEST_F(EditTest, WithoutAnInkPadTabletModeEditsText)
{
    params.TabletMode = 1;
    CTask* empty = Add(nullptr, u"");
    tree->RefreshTree();
    tree->SelectTask(empty, false);
    tree->OnKeyDown(TreeKey::F2);
    EXPECT_FALSE(IsInkCaption(empty));
    EXPECT_TRUE(window.editVisible);
}

TEST_F(EditTest, PendingPaneEditsAreCommittedOnceWhenTheTreeLosesTheFocus)
{
    tree->OnKillFocus();
    EXPECT_EQ(panes.saves, 0) << "nothing pending: nothing announced";

    task->m_bPendingResources = true;
    tree->OnKillFocus();
    EXPECT_EQ(panes.saves, 1);
    EXPECT_EQ(Mask(), 0u) << "resources add no bit here";
    EXPECT_FALSE(task->m_bPendingResources);

    task->m_bPendingNotes = true;
    tree->SaveCurrentTask();
    EXPECT_EQ(Mask(), UINT(BNUpdateRTF));
    EXPECT_FALSE(task->m_bPendingNotes);
}

TEST_F(EditTest, AChangedDrawingStoresTheNotesInkOfThePane)
{
    CTaskNote* note = task->InternalGetNote();
    note->put_TabletDataNotes(bn::com::CComBSTR(u"kept ink"));
    note->Drawing().SetModifiedFlag(true);
    tree->SaveCurrentTask(); // the pane holds no edit of the ink: the note keeps its own
    bn::com::CComBSTR ink;
    note->get_TabletDataNotes(&ink);
    EXPECT_EQ(ink.view(), u"kept ink");
    EXPECT_EQ(Mask() & BNUpdateNotes, UINT(BNUpdateNotes));
    EXPECT_FALSE(note->Drawing().IsModified());

    panes.notesTabletData = u"pane ink";
    note->Drawing().SetModifiedFlag(true);
    tree->SaveCurrentTask();
    bn::com::CComBSTR stored;
    note->get_TabletDataNotes(&stored);
    EXPECT_EQ(stored.view(), u"pane ink");
    EXPECT_EQ(Model()->UndoCount(), 2u);
    EXPECT_EQ(panes.saves, 2);
}

} // namespace
