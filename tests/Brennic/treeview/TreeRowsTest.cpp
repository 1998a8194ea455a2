// The rows rebuilt from the task tree, their layout and level styles, the selection interface the
// rest of the program calls, and the scroll arithmetic. Metrics: 8 pixels a character, 20 a line.
#include "Brennic/treeview/CaptionWrap.h"
#include "Brennic/treeview/ScreenTreeMetrics.h"
#include "TreeFixture.h"
#include "support/QtApp.h"

namespace
{

using namespace bn::test;

using RowsTest = TreeTest;

// `count` words of five characters, each with its space.
std::u16string Words(int count)
{
    // Five characters a word, so Words(14) is 70 characters: 560 pixels at 8 a character.
    std::u16string words;
    for (int i = 0; i < count; ++i)
        words += u"word ";
    return words;
}

TEST_F(RowsTest, AnEmptyTreeHasNoRowsAndOnlyTheSlackToScroll)
{
    // With no rows the height is 0. Then 0 plus the 70-pixel slack, less the 150-pixel client, is
    // below zero, so the range and the bar's maximum stay 0.
    tree->RefreshTree();
    EXPECT_TRUE(tree->Rows().empty());
    EXPECT_EQ(tree->TotalHeight(), 0);
    EXPECT_EQ(tree->VScrollMax(), 0);
    EXPECT_EQ(window.vBar.maximum, 0);
}

TEST_F(RowsTest, NumberingFollowsTheOutlineOnlyWhileSwitchedOn)
{
    CTask* first = Add(nullptr, u"one");
    CTask* second = Add(nullptr, u"two");
    Add(first, u"a");
    Add(second, u"a");
    Add(second, u"b");
    CTask* third = Add(second, u"c");
    CTask* deep = Add(third, u"x");
    // A number joins each topic's place among its siblings down the outline. third is second's
    // third child, so 2.3, and deep is its first child, so 2.3.1.
    tree->ShowNumbering(true);
    EXPECT_EQ(third->GetLayout().numbering, u"2.3");
    EXPECT_EQ(deep->GetLayout().numbering, u"2.3.1");
    EXPECT_EQ(first->GetLayout().numbering, u"1");
    // Switching numbering off clears it on every row.
    tree->ShowNumbering(false);
    for (const auto& row : tree->Rows())
        EXPECT_EQ(row->GetLayout().numbering, u"");
}

TEST_F(RowsTest, RowsIndentByDepthAndWrapTheirCaptionsInTheTreeColumn)
{
    CTask* root = Add(nullptr, u"root");
    // 14 words of 5 characters: 70 characters of 8 pixels, in 460 pixels at depth 1.
    CTask* child = Add(root, Words(14).c_str());
    tree->RefreshTree();
    // The text does not fit, so the child takes two 20-pixel lines, 20 to 60, under root's 0 to
    // 20. That makes the total 60, and root's stem ends at 40, the middle of its last child.
    const tagRECT& r = child->GetLayout().rowRect;
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 480);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 60) << "two lines";
    EXPECT_EQ(tree->TotalHeight(), 60);
    EXPECT_EQ(root->GetLayout().childrenConnectorY, 40);
    EXPECT_EQ(root->GetLayout().hitRect, (tagRECT{4, 5, 13, 14})) << "laid out with the row, not when painted";

    // A wider tree column and a rebuild: one line again.
    tree->OnLButtonDown(0, {580, 5});
    // Dragging the tree column's right edge from x 580 to 780 widens it by 200 pixels. After the
    // release, the child's 560 pixels fit on one line.
    tree->OnMouseMove(0, {780, 5});
    tree->OnLButtonUp(0, {780, 5});
    EXPECT_EQ(child->GetLayout().rowRect.bottom - child->GetLayout().rowRect.top, 20);
}

// A caption of 100,000 words: its row lays out its first 1,000 characters and "...", 200 words and
// the dots in lines of 12 words (in 480 pixels), where the whole would take 8,334 lines; the topic
// keeps it whole.
TEST_F(RowsTest, ACaptionLongerThanARowShowsIsLaidOutAsItsStartAndDots)
{
    const std::u16string words = Words(100000);
    CTask* task = Add(nullptr, words.c_str());
    tree->RefreshTree();
    const tagRECT& r = task->GetLayout().rowRect;
    EXPECT_EQ(r.right - r.left, 480);
    // The 200 words fill 16 lines of 12, which holds 192 words. The last 8 words and the dots take
    // a 17th line, so the row is 340 pixels high.
    EXPECT_EQ(r.bottom - r.top, 17 * 20);
    // Only the row's layout is shortened; the topic's name still holds all 500,000 characters.
    EXPECT_EQ(task->InternalGetName().view(), words);
}

TEST_F(RowsTest, ANarrowTreeColumnStillGivesDeepRowsOnePixel)
{
    CTask* a = Add(nullptr, u"a");
    CTask* b = Add(a, u"b");
    CTask* c = Add(b, u"c");
    tree->OnLButtonDown(0, {580, 5}); // the tree column's right edge
    tree->OnMouseMove(0, {100, 5});   // dragged to its left + 10 at most
    tree->OnLButtonUp(0, {100, 5});
    // TreeColumns()[3] is the tree column here, and the drag leaves it 20 pixels wide.
    EXPECT_EQ(tree->TreeColumns()[3].width, 20);
    // c sits at depth 2, 40 pixels in, which is more than the column leaves. Its row is still 1
    // pixel wide, not zero or negative.
    EXPECT_EQ(c->GetLayout().rowRect.right - c->GetLayout().rowRect.left, 1);
}

TEST_F(RowsTest, TopicsTakeTheStyleOfTheirLevelWhenFirstShown)
{
    CTask* task = Add(nullptr, u"top");
    for (int depth = 1; depth <= 5; ++depth)
        task = Add(task, u"deeper");
    // The LevelALL style is changed before the first rebuild, which is when the topics take their
    // level's style.
    params.FontLevels[CParams::LevelALL].FontAlpha = 100;
    params.FontLevels[CParams::LevelALL].FontBackground = 0x123456;
    tree->RefreshTree();
    const auto& rows = tree->Rows();
    // Depths 0 and 2 take their own level's font, while depth 5 takes LevelALL's font, alpha and
    // background.
    EXPECT_EQ(*rows[0]->InternalGetFont(), params.CreateLevelFont(0));
    EXPECT_EQ(*rows[2]->InternalGetFont(), params.CreateLevelFont(2));
    CTask* depth5 = rows[5];
    EXPECT_EQ(*depth5->InternalGetFont(), params.CreateLevelFont(CParams::LevelALL));
    EXPECT_EQ(depth5->InternalGetAlpha(), 100);
    EXPECT_EQ(depth5->InternalGetBackColor(), 0x123456u);
}

TEST_F(RowsTest, CollapsedTopicsHideTheirChildrenAndTheSelectionFollowsTheFlags)
{
    CTask* a = Add(nullptr, u"a");
    CTask* child = Add(a, u"child");
    CTask* b = Add(nullptr, u"b");
    tree->RefreshTree();
    // The flags are set on the topics, so only the next rebuild turns them into the selection,
    // listed by row: child is row 1 and b is row 2.
    b->SetSelected(true);
    child->SetSelected(true);
    tree->RefreshTree();
    EXPECT_EQ(Selected(), (std::vector<LONG>{1, 2})) << "rebuilt in row order";

    // Collapsing a leaves rows a and b. child keeps its flag but has no row, and selecting it
    // makes no topic current.
    a->put_IsExpanded(VARIANT_FALSE);
    tree->RefreshTree();
    ASSERT_EQ(tree->Rows().size(), 2u);
    EXPECT_EQ(Selected(), (std::vector<LONG>{1})) << "a selected topic without a row is not in the selection";
    tree->SelectTask(child, false);
    EXPECT_EQ(tree->GetCurrentTask(), nullptr);

    // ShowTask finds the topic by ID and expands the collapsed a so child gets a row. It then
    // makes child current.
    tree->ShowTask(child->InternalGetID());
    EXPECT_EQ(tree->GetCurrentTask(), child);
    EXPECT_FALSE(a->IsCollapsed());
    tree->ShowTask(-5); // unknown: nothing
    EXPECT_EQ(tree->GetCurrentTask(), child);
}

TEST_F(RowsTest, SelectingReplacesOrWithShiftExtendsTheSelection)
{
    AddRoots(4);
    // Without Shift, the second select replaces the first.
    tree->SelectRow(1, false);
    tree->SelectRow(3, false);
    EXPECT_EQ(Selected(), (std::vector<LONG>{3}));
    window.keysDown = {TreeKey::Shift};
    // With Shift, row 0 is added after row 3, so the selection keeps the order of selecting and
    // GetSelectedTask(0) is row 3. An index past the two entries gives null.
    tree->SelectRow(0, true);
    EXPECT_EQ(Selected(), (std::vector<LONG>{3, 0}));
    EXPECT_EQ(tree->GetSelectedTask(0), tree->Rows()[3]);
    EXPECT_EQ(tree->GetSelectedTask(2), nullptr);
    ASSERT_FALSE(panes.shown.empty());
    // The panes' last entry comes from the Shift select of row 0.
    EXPECT_EQ(panes.shown.back(), (std::pair<CTask*, int>{tree->Rows()[0], 1}));
    tree->SelectRow(9, false); // outside the rows: nothing
    EXPECT_EQ(CurrentRow(), 0u);
}

TEST_F(RowsTest, SelectAllMakesTheFirstRowCurrentWithoutThePanes)
{
    AddRoots(3);
    const size_t shown = panes.shown.size();
    // SelectAll selects every row and makes row 0 current, but adds nothing to the panes' record.
    tree->SelectAll();
    EXPECT_EQ(Selected(), (std::vector<LONG>{0, 1, 2}));
    EXPECT_EQ(CurrentRow(), 0u);
    EXPECT_EQ(panes.shown.size(), shown);
}

TEST_F(RowsTest, DoneHelpersLookAtEveryVisibleRow)
{
    auto tasks = AddRoots(3);
    // A single done topic among the rows is enough for both helpers to answer true.
    EXPECT_FALSE(tree->AnySelectedDone());
    EXPECT_FALSE(tree->AllSelectedDoneUnlocked());
    tasks[1]->put_PercentComplete(100);
    EXPECT_TRUE(tree->AnySelectedDone());
    EXPECT_TRUE(tree->AllSelectedDoneUnlocked());
    // A lock on the done topic makes AllSelectedDoneUnlocked false.
    tasks[1]->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
    EXPECT_FALSE(tree->AllSelectedDoneUnlocked());
}

TEST_F(RowsTest, CurrentTopicAtAClientY)
{
    AddRoots(3);
    // Client y 45 is 25 in row layout, inside row 1 (20 to 40). y 40 is 20, the edge between rows
    // 0 and 1, which goes to row 1. y 500 lies below the three rows.
    EXPECT_EQ(tree->SetCurrentTaskAtY(45), tree->Rows()[1]) << "rows start under the 20-pixel header";
    EXPECT_EQ(tree->SetCurrentTaskAtY(40), tree->Rows()[1]) << "the last row that holds the edge";
    EXPECT_EQ(tree->SetCurrentTaskAtY(500), nullptr);
    // Finding the current topic this way selects nothing.
    EXPECT_TRUE(Selected().empty());
}

// The control measuring with the fonts of the screen.
class ScreenRowsTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        qtApp();
        TreeTest::SetUp();
        // The fixture's control is replaced by a new one, attached to the fixture's window and
        // host, with the built-in tree columns added.
        tree = std::make_unique<CTreeExtendedCtrl>(params, nullptr);
        tree->AttachWindow(&window);
        tree->SetTreeHost(&host);
        AddBuiltInTreeColumns(*tree, nullptr);
    }
};

TEST_F(ScreenRowsTest, RowsTakeTheHeightOfTheirCaptionsFullWrappingAndTheRangeFollows)
{
    // The captions cover short, wrapping, unbreakable, two-paragraph, non-Latin and blank text.
    const std::vector<std::u16string> captions = {
        u"A task",
        u"Work package with a caption of a few words",
        u"A long caption that certainly wraps in the tree column, because it goes on and on with words "
        u"that are all short enough to fit on a line of their own, so it takes several lines",
        u"Words and Averyveryverylongwordthatcannotbreakanywhereinthecolumnevenwhenitisaswideasthescreen too",
        u"Two paragraphs\r\nthe second one long enough to wrap in the column: with more words than fit on one "
        u"line of the tree column's width",
        u"Текст на русском языке, который переносится в колонке, если он достаточно длинный для этого",
        u"   ",
    };
    // Each depth's first topic becomes the parent of the next depth. Every caption then appears at
    // depths 0, 1 and 2, 21 rows in all.
    CTask* parent = nullptr;
    for (int depth = 0; depth < 3; ++depth) {
        CTask* first = nullptr;
        for (const std::u16string& caption : captions) {
            CTask* task = Add(parent, caption.c_str());
            if (!first) first = task;
        }
        parent = first;
    }
    tree->RefreshTree();

    // The expected heights come from WrapCaption with the screen metrics, each row's font and its
    // own row width. The rows must lie end to end from 0.
    const std::unique_ptr<ITreeMetrics> screen = CreateScreenTreeMetrics();
    LONG top = 0, wrapped = 0;
    for (const auto& row : tree->Rows()) {
        const tagRECT& r = row->GetLayout().rowRect;
        const std::u16string name = Name(row);
        const LONG height = WrapCaption(*screen, row->InternalGetFont(), name, r.right - r.left).Height();
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.bottom - r.top, height) << std::string(name.begin(), name.end());
        // A row taller than one line of its font counts as wrapped; the test expects at least nine
        // such rows over the three depths.
        if (height > screen->LineHeight(row->InternalGetFont())) ++wrapped;
        top += height;
    }
    EXPECT_GE(wrapped, 9) << "the long captions wrap at every depth";
    EXPECT_EQ(tree->TotalHeight(), top);
    // The range is the total height plus the slack, less the client height.
    EXPECT_EQ(tree->VScrollMax(), top + CTreeExtendedCtrl::ScrollSlack - window.height);
}

TEST(ApplyTransparency, MixesTowardsWhite)
{
    // Alpha 255 keeps the colour and 0 gives white, while black at 128 ends at 0x7F in each
    // channel, 127 of the 255 steps towards white.
    EXPECT_EQ(CTreeExtendedCtrl::ApplyTransparency(0x123456, 255), 0x123456u);
    EXPECT_EQ(CTreeExtendedCtrl::ApplyTransparency(0x123456, 0), 0xFFFFFFu);
    EXPECT_EQ(CTreeExtendedCtrl::ApplyTransparency(0x000000, 128), 0x7F7F7Fu);
}

// Ten rows of 20 pixels in a client area 150 pixels high.
class ScrollTest : public TreeTest
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // Ten rows of 20 pixels make 200.
        AddRoots(10);
    }
};

TEST_F(ScrollTest, TheRangeEndsSeventyPixelsBelowTheLastRow)
{
    // 200 plus the 70-pixel slack, less the 150-pixel client, gives 120.
    EXPECT_EQ(tree->VScrollMax(), 120);
    EXPECT_EQ(window.vBar.maximum, 120);
    // A thumb past the range is clamped to 120. ScrollY is the bar position less the 20-pixel
    // header, so 100, and the last row ends at y 100 on screen with 50 pixels below it.
    tree->OnVScroll(ScrollCode::ThumbTrack, 500);
    EXPECT_EQ(window.vBar.position, 120);
    EXPECT_EQ(tree->ScrollY(), 100);
    EXPECT_EQ(tree->Rows().back()->GetLayout().rowRect.bottom - tree->ScrollY(), 100);
}

// One case holds the position set first, the scroll code, the thumb value it carries, and the bar
// position expected after it.
struct ScrollStep {
    LONG start;
    ScrollCode code;
    LONG thumb;
    LONG expected;
};

class ScrollCodes : public ScrollTest, public ::testing::WithParamInterface<ScrollStep>
{
};

TEST_P(ScrollCodes, MoveByTheirAmountAndClamp)
{
    const ScrollStep& step = GetParam();
    tree->OnVScroll(ScrollCode::ThumbPosition, step.start);
    // In every case, ScrollY trails the position by the 20-pixel header.
    tree->OnVScroll(step.code, step.thumb);
    EXPECT_EQ(window.vBar.position, step.expected);
    EXPECT_EQ(tree->ScrollY(), step.expected - 20);
}

// A line is 5 pixels, and PageDown from 0 and PageUp from 120 run to the ends. A negative thumb
// clamps to 0, and any other code leaves the position at 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollCodes,
    ::testing::Values(ScrollStep{0, ScrollCode::LineUp, 0, 0}, ScrollStep{0, ScrollCode::LineDown, 0, 5},
                      ScrollStep{100, ScrollCode::LineDown, 0, 105}, ScrollStep{0, ScrollCode::PageDown, 0, 120},
                      ScrollStep{120, ScrollCode::PageUp, 0, 0}, ScrollStep{50, ScrollCode::ThumbTrack, -7, 0},
                      ScrollStep{50, ScrollCode::Other, 0, 50}));

TEST_F(ScrollTest, TheWheelMovesAWholeNotchAndStopsAtTheEnds)
{
    // A notch up at the top stays at 0. One notch down reaches the end, 120, and another stays
    // there.
    tree->OnMouseWheel(120);
    EXPECT_EQ(window.vBar.position, 0);
    tree->OnMouseWheel(-120);
    EXPECT_EQ(window.vBar.position, 120);
    tree->OnMouseWheel(-120);
    EXPECT_EQ(window.vBar.position, 120);
}

TEST_F(ScrollTest, HorizontalPagesAreAQuarterOfTheRange)
{
    window.width = 300;
    tree->OnSize();
    // The horizontal range is 400 here, so a page is a quarter of it, 100. LineUp then takes 5
    // off, leaving 95, and a thumb of 1000 clamps to 400.
    EXPECT_EQ(tree->HScrollMax(), 400);
    tree->OnHScroll(ScrollCode::PageDown, 0);
    EXPECT_EQ(tree->ScrollX(), 100);
    tree->OnHScroll(ScrollCode::LineUp, 0);
    EXPECT_EQ(tree->ScrollX(), 95);
    tree->OnHScroll(ScrollCode::ThumbTrack, 1000);
    EXPECT_EQ(tree->ScrollX(), 400);
}

TEST_F(ScrollTest, SelectingAHiddenRowScrollsItIntoView)
{
    // Row 9 ends at 200; to end at the client's bottom, 150, ScrollY becomes 50.
    tree->SelectRow(9, false);
    const tagRECT& last = tree->Rows()[9]->GetLayout().rowRect;
    EXPECT_EQ(last.bottom - tree->ScrollY(), 150) << "a row below ends at the bottom edge";
    // Row 2 starts at 40; to sit just under the header at y 20, ScrollY becomes 20, position 40.
    tree->SelectRow(2, false);
    EXPECT_EQ(tree->Rows()[2]->GetLayout().rowRect.top - tree->ScrollY(), 20) << "a row above goes under the header";

    // A row half under the header is hidden too.
    tree->OnVScroll(ScrollCode::ThumbPosition, 50);
    tree->SelectRow(3, false); // top 60, on screen at 30: visible, nothing moves
    EXPECT_EQ(window.vBar.position, 50);
    tree->SelectRow(2, false); // top 40, on screen at 10: half under the header
    EXPECT_EQ(window.vBar.position, 40);
}

TEST_F(ScrollTest, RebuildsKeepThePositionWithinTheNewRange)
{
    // With eight rows, 160 pixels, the range becomes 160 + 70 − 150 = 80, and the position of 120
    // is pulled back to it.
    tree->OnVScroll(ScrollCode::ThumbPosition, 120);
    Model()->DeleteTask(tree->Rows()[9]->InternalGetID());
    Model()->DeleteTask(tree->Rows()[8]->InternalGetID());
    tree->RefreshTree();
    EXPECT_EQ(window.vBar.maximum, 80);
    EXPECT_EQ(window.vBar.position, 80);
}

} // namespace
