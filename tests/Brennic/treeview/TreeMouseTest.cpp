// The mouse: selection by clicks with Shift and Ctrl, expanding and collapsing, column edges, the
// double-click actions of the columns, and the drag-move of a topic onto another row.
#include "TreeFixture.h"

#include "Brennic/treeview/TreeTaskText.h"
#include "common/MaxTaskDepth.h"

namespace
{

using namespace bn::test;

using MouseTest = TreeTest;

void Click(CTreeExtendedCtrl& tree, TreePoint point, UINT flags = 0)
{
    tree.OnLButtonDown(flags, point);
    tree.OnLButtonUp(flags, point);
}

struct ClickStep {
    size_t row;
    UINT flags;
    std::vector<LONG> selected; // sorted
    size_t current;
};

TEST_F(MouseTest, ClicksSelectByTheShiftAndCtrlRules)
{
    AddRoots(8);
    const std::vector<ClickStep> steps = {
        {2, 0, {2}, 2},
        {5, TreeMouse::Shift, {2, 3, 4, 5}, 2}, // the current row anchors the range and stays current
        {4, 0, {4}, 4},                         // a plain click starts again
        {6, TreeMouse::Control, {4, 6}, 4},     // Ctrl adds without moving the current row
        {4, TreeMouse::Control, {6}, 6},        // Ctrl on the current row: out, the first remaining is current
        {6, TreeMouse::Control, {}, size_t(-1)},
    };
    for (const ClickStep& step : steps) {
        Click(*tree, RowPoint(step.row), step.flags);
        std::vector<LONG> selected = Selected();
        std::sort(selected.begin(), selected.end());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
        EXPECT_EQ(selected, step.selected) << "click on row " << step.row;
        EXPECT_EQ(CurrentRow(), step.current) << "click on row " << step.row;
        for (size_t i = 0; i < tree->Rows().size(); ++i)
            EXPECT_EQ(tree->Rows()[i]->IsSelected(), std::count(selected.begin(), selected.end(), LONG(i)) == 1);
    }
    EXPECT_EQ(panes.shown.back().first, tree->GetCurrentTask());
}

TEST_F(MouseTest, APressInTheHeaderSelectsNothingAndBelowTheRowsClearsTheSelection)
{
    AddRoots(3);
    Click(*tree, RowPoint(1));
    Click(*tree, {300, 10});
    EXPECT_EQ(tree->LastClickKind(), CTreeExtendedCtrl::ClickHeader);
    EXPECT_EQ(CurrentRow(), 1u);
    Click(*tree, {300, 140});
    EXPECT_EQ(tree->LastClickKind(), CTreeExtendedCtrl::ClickNothing);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(tree->GetCurrentTask(), nullptr);
}

TEST_F(MouseTest, ColumnEdgesResizeNoNarrowerThanTenPixelsAndSaveTheLayout)
{
    tree->OnMouseMove(0, {42, 10});
    EXPECT_TRUE(tree->IsOverColumnEdge());
    tree->OnMouseMove(0, {42, 25});
    EXPECT_FALSE(tree->IsOverColumnEdge());
    params.TreeCtrl = tree.get();
    tree->OnLButtonDown(0, {37, 4}); // within 3 pixels of the priority column's right edge
    EXPECT_EQ(tree->GetMouseMode(), CTreeExtendedCtrl::MouseResize);
    tree->OnMouseMove(0, {-50, 4});
    tree->OnLButtonUp(0, {-50, 4});
    EXPECT_EQ(tree->TreeColumns()[0].width, 10);
    EXPECT_EQ(tree->TreeColumns()[1].left, 10);
    EXPECT_EQ(tree->GetMouseMode(), CTreeExtendedCtrl::MouseNone);
    CParams reloaded;
    reloaded.Load();
    ASSERT_FALSE(reloaded.Columns.empty());
    EXPECT_EQ(reloaded.Columns[0].width, 10);
}

// a (b (b1), c), d
class ExpandTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        a = Add(nullptr, u"a");
        b = Add(a, u"b");
        b1 = Add(b, u"b1");
        c = Add(a, u"c");
        d = Add(nullptr, u"d");
        tree->RefreshTree();
    }
    // The client point of a topic's expand button.
    TreePoint Button(CTask* task) const
    {
        const tagRECT& hit = task->GetLayout().hitRect;
        return {tree->TreeColumns()[3].left - tree->ScrollX() + hit.left + 4, hit.top + 4 - tree->ScrollY()};
    }
    CTask *a, *b, *b1, *c, *d;
};

TEST_F(ExpandTest, CollapsingMovesAHiddenSelectionOntoTheCollapsedTopic)
{
    tree->SelectTask(b1, false);
    Click(*tree, Button(a));
    EXPECT_EQ(tree->LastClickKind(), CTreeExtendedCtrl::ClickExpand);
    ASSERT_EQ(tree->Rows().size(), 2u);
    EXPECT_EQ(tree->GetCurrentTask(), a);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b1->IsSelected());
    EXPECT_EQ(Selected(), (std::vector<LONG>{0}));
    EXPECT_EQ(panes.shown.back(), (std::pair<CTask*, int>{a, 0}));

    Click(*tree, Button(a)); // expands again
    EXPECT_EQ(tree->Rows().size(), 5u);
}

TEST_F(ExpandTest, CollapsingWithoutASelectedDescendantKeepsTheSelection)
{
    tree->SelectTask(d, false);
    Click(*tree, Button(b));
    EXPECT_TRUE(b->IsCollapsed());
    EXPECT_EQ(tree->GetCurrentTask(), d);
    EXPECT_FALSE(b->IsSelected());
}

TEST_F(ExpandTest, TheButtonIsFoundInAHorizontallyScrolledTree)
{
    window.width = 200;
    tree->OnSize();
    tree->OnHScroll(ScrollCode::ThumbTrack, 60);
    ASSERT_EQ(tree->ScrollX(), 60);
    Click(*tree, Button(b));
    EXPECT_TRUE(b->IsCollapsed());
}

TEST_F(ExpandTest, ExpandAllOpensEveryLevel)
{
    b->put_IsExpanded(VARIANT_FALSE);
    a->put_IsExpanded(VARIANT_FALSE);
    tree->RefreshTree();
    tree->ExpandAll();
    EXPECT_EQ(tree->Rows().size(), 5u);
}

TEST_F(MouseTest, DoubleClicksCycleTheCellsOfTheirColumn)
{
    CTask* task = AddRoots(1)[0];
    const LONG y = RowPoint(0).y;
    task->put_Priority(BNPriority(8));
    tree->OnLButtonDblClk(0, {20, y});
    EXPECT_EQ(PriorityOf(task), 9);
    tree->OnLButtonDblClk(0, {20, y});
    EXPECT_EQ(PriorityOf(task), 0);

    for (LONG expected : {0, 25, 50, 75, 100, 0}) {
        tree->OnLButtonDblClk(0, {60, y});
        EXPECT_EQ(PercentOf(task), expected);
    }
    task->put_PercentComplete(30);
    tree->OnLButtonDblClk(0, {60, y});
    EXPECT_EQ(PercentOf(task), 50);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "NotifyTaskUpdated"), 9);

    tree->OnLButtonDblClk(0, {640, y}); // no hyperlink: nothing
    task->SetHyperlink(bn::com::CComBSTR(u"https://example.org"), nullptr, nullptr);
    tree->OnLButtonDblClk(0, {640, y});
    tree->OnLButtonDblClk(0, {680, y});
    EXPECT_EQ(host.calls.back(), "ShowAttachments");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "OpenHyperlink"), 1);
    tree->OnLButtonDblClk(0, {300, y});
    EXPECT_TRUE(window.editVisible) << "the topic column edits the caption";

    tree->OnLButtonDblClk(0, {300, 140});
    EXPECT_EQ(host.calls.back(), "SendCommand 166") << "below the rows a topic is added";
    EXPECT_EQ(tree->GetMouseMode(), CTreeExtendedCtrl::MouseNone) << "a double click never drags";
}

TEST_F(MouseTest, ALockedTopicIsSelectedButNeitherChangedNorDragged)
{
    CTask* task = AddRoots(2)[0];
    task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
    tree->OnLButtonDown(0, {20, RowPoint(0).y});
    EXPECT_EQ(tree->GetCurrentTask(), task);
    EXPECT_EQ(tree->GetMouseMode(), CTreeExtendedCtrl::MouseNone);
    tree->OnLButtonUp(0, {20, RowPoint(0).y});
    tree->OnLButtonDblClk(0, {20, RowPoint(0).y});
    EXPECT_EQ(PriorityOf(task), 0);
}

TEST_F(MouseTest, InHostAttachmentModeWithoutASinkTheAttachmentCellDoesNothing)
{
    AddRoots(1);
    tree->SetMMAttachmentMode(true);
    tree->OnLButtonDblClk(0, {680, RowPoint(0).y});
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "ShowAttachments"), 0);
}

TEST_F(MouseTest, TheNoteCellSwitchesTheNotesPane)
{
    CTask* task = AddRoots(1)[0];
    task->InternalGetNote()->put_Notes(bn::com::CComBSTR(u"{\\rtf1 note}"));
    host.notesBar = true;
    host.notesHidden = true;
    tree->OnLButtonDblClk(0, {600, RowPoint(0).y});
    EXPECT_FALSE(host.notesHidden);
    EXPECT_EQ(panes.notesPages.back(), "text");
    tree->OnLButtonDblClk(0, {600, RowPoint(0).y});
    EXPECT_TRUE(host.notesHidden);
    EXPECT_EQ(host.calls.back(), "CancelNotesBarMode");
}

// Drags: r1 (c1 (g1)), r2 (c2), r3.
class DragTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        window.height = 400;
        r1 = Add(nullptr, u"r1");
        c1 = Add(r1, u"c1");
        g1 = Add(c1, u"g1");
        r2 = Add(nullptr, u"r2");
        c2 = Add(r2, u"c2");
        r3 = Add(nullptr, u"r3");
        tree->RefreshTree();
    }

    // Drags `task` from its row to `to` and lets go there.
    void Drag(CTask* task, TreePoint to)
    {
        const TreePoint from = RowPoint(size_t(tree->RowOf(task)));
        tree->OnLButtonDown(0, from);
        tree->OnMouseMove(0, {from.x + 3, from.y + 3});
        tree->OnMouseMove(0, to);
        tree->OnLButtonUp(0, to);
    }
    TreePoint On(CTask* task) const { return RowPoint(size_t(tree->RowOf(task))); }
    CTask* Parent(CTask* task) const { return task->InternalGetParentTask(); }

    CTask *r1, *c1, *g1, *r2, *c2, *r3;
};

TEST_F(DragTest, ATopicDroppedOnARowBecomesItsLastSubtopicWithAnUndoStep)
{
    Drag(c2, On(r1));
    EXPECT_EQ(Parent(c2), r1);
    EXPECT_EQ(r1->InternalGetSubtasks()->At(1), c2);
    EXPECT_EQ(Model()->UndoCount(), 1u);
    // It still wore its level's style, so it is styled for its new level (the same one here) too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"FireBeginTaskEdit " + std::to_string(c2->InternalGetID()),
                                                    "FireTaskUpdate " + std::to_string(c2->InternalGetID()),
                                                    "NotifyTaskUpdated", "NotifyTaskMoved"}));
    EXPECT_EQ(tree->GetCurrentTask(), nullptr);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(c2->IsSelected());
    EXPECT_EQ(panes.shown.back(), (std::pair<CTask*, int>{nullptr, 0}));
    Model()->Undo();
    EXPECT_EQ(Parent(c2), r2);
}

struct DropCase {
    const char* what;
    int dragged; // 0 r1, 1 c1, 2 g1, 3 r2, 4 c2, 5 r3
    int target;  // the same, or -1 below the rows
};

class Drops : public DragTest, public ::testing::WithParamInterface<DropCase>
{
  protected:
    CTask* Topic(int i) { return std::vector<CTask*>{r1, c1, g1, r2, c2, r3}[size_t(i)]; }
};

TEST_P(Drops, IntoTheOwnSubtreeOrTheSameParentMoveNothing)
{
    const DropCase& drop = GetParam();
    CTask* dragged = Topic(drop.dragged);
    CTask* parentBefore = Parent(dragged);
    Drag(dragged, drop.target < 0 ? TreePoint{300, 390} : On(Topic(drop.target)));
    EXPECT_EQ(Parent(dragged), parentBefore) << drop.what;
    EXPECT_EQ(Model()->UndoCount(), 0u) << drop.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Drops,
                         ::testing::Values(DropCase{"onto itself", 0, 0}, DropCase{"onto its child", 0, 1},
                                           DropCase{"onto its grandchild", 0, 2}, DropCase{"onto its parent", 2, 1},
                                           DropCase{"a top-level topic below the rows", 5, -1}));

TEST_F(DragTest, BelowTheRowsATopicGoesToTheTopLevelUnlessTheMapKeepsOneRoot)
{
    params.SyncOnlyOneMap = 1;
    params.StandAloneLayout = 0;
    Drag(c2, {300, 390});
    EXPECT_EQ(Parent(c2), r2);
    params.StandAloneLayout = 1;
    Drag(c2, {300, 390});
    EXPECT_EQ(Parent(c2), nullptr);
    EXPECT_EQ(Model()->GetRootList()->At(3), c2);
}

TEST_F(DragTest, ReleasedOutsideTheWindowNothingIsDropped)
{
    Drag(c2, {300, 420});
    EXPECT_EQ(Parent(c2), r2);
    EXPECT_FALSE(window.labelVisible);
}

TEST_F(DragTest, SmallMovesAreNoDrag)
{
    const TreePoint from = On(c2);
    tree->OnLButtonDown(0, from);
    tree->OnMouseMove(0, {from.x + 5, from.y - 5});
    EXPECT_FALSE(tree->IsDragging());
    tree->OnLButtonUp(0, {from.x + 5, from.y - 5});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(tree->GetCurrentTask(), c2);
}

TEST_F(DragTest, TheLabelFollowsThePointerAndNamesTheTopic)
{
    const TreePoint from = On(r3);
    tree->OnLButtonDown(0, from);
    tree->OnMouseMove(0, {from.x, from.y + 30});
    EXPECT_TRUE(window.labelVisible);
    EXPECT_EQ(window.labelText, u"Moving tasks:\nr3");
    const TreePoint screen{from.x + 1000, from.y + 30 + 500};
    EXPECT_EQ(window.labelRect, (tagRECT{screen.x + 10, screen.y + 20, screen.x + 10 + 13 * 6 + 16, screen.y + 52}));
    EXPECT_EQ(tree->GetDropTask(), nullptr) << "between the last row and the bottom";
    tree->OnMouseMove(0, On(r1));
    EXPECT_EQ(tree->GetDropTask(), r1);
    tree->OnLButtonUp(0, On(r1));
    EXPECT_FALSE(window.labelVisible);
}

TEST_F(DragTest, AMoveTheModelRefusesChangesNothing)
{
    // A chain as deep as the model allows: nothing with a subtopic may go below its end.
    CTask* deepest = r3;
    for (int depth = 2; depth <= MaxTaskDepth - 1; ++depth)
        deepest = Add(deepest, u"d");
    window.height = 30000;
    tree->RefreshTree();
    Drag(c1, On(deepest));
    EXPECT_EQ(Parent(c1), r1);
    EXPECT_EQ(Model()->UndoCount(), 0u);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "NotifyTaskMoved"), 0);
}

TEST_F(DragTest, AMovedTopicTakesTheDefaultsOfItsNewLevel)
{
    auto& levels = params.FontLevels;
    levels[CParams::Level1].TopicName = u"Central";
    levels[CParams::Level2].TopicName = u"Main";
    levels[CParams::Level3].TopicName = u"Sub";
    levels[CParams::LevelALL].TopicName = u"Detail";
    CTask* moved = Add(nullptr, u"Central");
    CTask* kept = Add(nullptr, u"My own");
    CTask* child = Add(moved, u"Main");
    tree->RefreshTree();
    kept->SetFontConverted(bn::com::CComBSTR(u"Courier"), 9, 0xFFFFFF, 0, VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE,
                           255);

    Drag(moved, On(c2)); // to depth 2
    EXPECT_EQ(Name(moved), u"Sub");
    EXPECT_EQ(*moved->InternalGetFont(), params.CreateLevelFont(2));
    EXPECT_EQ(Name(child), u"Detail") << "its child, at depth 3, takes the last level's name";
    EXPECT_EQ(*child->InternalGetFont(), params.CreateLevelFont(3));

    Drag(kept, On(c2));
    EXPECT_EQ(Name(kept), u"My own");
    EXPECT_EQ(kept->InternalGetFont()->faceName, u"Courier");
}

} // namespace
