// The keyboard of the tree: moving the current topic, Shift ranges, the Ctrl shortcuts, expanding
// and collapsing, and the keys handed to the view's commands.
#include "TreeFixture.h"

namespace
{

using namespace bn::test;

using KeysTest = TreeTest;

struct KeyCase {
    const char* what;
    size_t startRow; // SIZE_MAX: no current topic
    UINT key;
    bool ctrl;
    size_t expectedRow;
};

// r0 (r0c0, r0c1), r1, r2 ... r9: twelve rows of 20 pixels in 150.
class KeyMoves : public TreeTest, public ::testing::WithParamInterface<KeyCase>
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        CTask* first = Add(nullptr, u"r0");
        Add(first, u"r0c0");
        Add(first, u"r0c1");
        for (int i = 1; i < 10; ++i)
            Add(nullptr, u"r");
        tree->RefreshTree();
    }
};

TEST_P(KeyMoves, SelectTheRowTheTableNames)
{
    const KeyCase& c = GetParam();
    if (c.startRow != SIZE_MAX) tree->SelectRow(c.startRow, false);
    if (c.ctrl) window.keysDown = {TreeKey::Control};
    tree->OnKeyDown(c.key);
    EXPECT_EQ(CurrentRow(), c.expectedRow) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMoves,
    ::testing::Values(KeyCase{"down", 4, TreeKey::Down, false, 5}, KeyCase{"up", 4, TreeKey::Up, false, 3},
                      KeyCase{"up at the first row", 0, TreeKey::Up, false, 0},
                      KeyCase{"down at the last row", 11, TreeKey::Down, false, 11},
                      KeyCase{"up without a current topic", SIZE_MAX, TreeKey::Up, false, 0},
                      KeyCase{"home", 6, TreeKey::Home, false, 0}, KeyCase{"end", 2, TreeKey::End, false, 11},
                      KeyCase{"page down: rows while the page lasts", 0, TreeKey::Next, false, 8},
                      KeyCase{"page up", 8, TreeKey::Prior, false, 0},
                      KeyCase{"ctrl+home: the top-level ancestor", 2, TreeKey::Home, true, 0},
                      KeyCase{"ctrl+up: the parent", 2, TreeKey::Up, true, 0},
                      KeyCase{"ctrl+down: the last subtopic", 0, TreeKey::Down, true, 2},
                      KeyCase{"ctrl+page down wraps to the first sibling", 2, TreeKey::Next, true, 1},
                      KeyCase{"ctrl+page up wraps to the last sibling", 1, TreeKey::Prior, true, 2},
                      KeyCase{"ctrl+page down at the top level", 3, TreeKey::Next, true, 4}));

TEST_F(KeysTest, ShiftExtendsDownwardsAndShrinksBack)
{
    AddRoots(8);
    tree->SelectRow(2, false);
    window.keysDown = {TreeKey::Shift};
    for (int i = 0; i < 3; ++i)
        tree->OnKeyDown(TreeKey::Down);
    EXPECT_EQ(Selected(), (std::vector<LONG>{2, 3, 4, 5}));
    EXPECT_EQ(CurrentRow(), 5u);
    tree->OnKeyDown(TreeKey::Up);
    EXPECT_EQ(CurrentRow(), 4u);
    EXPECT_FALSE(tree->Rows()[5]->IsSelected());
    const std::vector<LONG> selected = Selected();
    EXPECT_EQ(std::count(selected.begin(), selected.end(), 5), 0);
    for (size_t row : {2u, 3u, 4u})
        EXPECT_TRUE(tree->Rows()[row]->IsSelected());
}

TEST_F(KeysTest, LeftCollapsesAndASelectedChildKeepsItsFlagButNotItsRow)
{
    CTask* parent = Add(nullptr, u"p");
    CTask* child = Add(parent, u"c");
    tree->RefreshTree();
    tree->SelectRow(1, false);
    window.keysDown = {TreeKey::Shift};
    tree->SelectRow(0, false);
    window.keysDown.clear();
    tree->OnKeyDown(TreeKey::Left);
    EXPECT_TRUE(parent->IsCollapsed());
    EXPECT_TRUE(child->IsSelected());
    EXPECT_EQ(Selected(), (std::vector<LONG>{0}));
    tree->OnKeyDown(TreeKey::Right);
    EXPECT_FALSE(parent->IsCollapsed());
}

TEST_F(KeysTest, CommandKeysGoToTheView)
{
    AddRoots(2);
    tree->OnKeyDown(TreeKey::F8); // no current topic
    tree->SelectRow(0, false);
    tree->OnKeyDown(TreeKey::F8);
    tree->OnKeyDown(TreeKey::Space);
    tree->OnKeyDown(TreeKey::Return);
    tree->OnKeyDown(TreeKey::Delete);
    window.keysDown = {TreeKey::Control};
    tree->OnKeyDown(TreeKey::Delete);
    tree->OnKeyDown(TreeKey::LetterA + ('B' - 'A'));
    tree->OnKeyDown(TreeKey::LetterA + ('I' - 'A'));
    tree->OnKeyDown(TreeKey::LetterA + ('U' - 'A'));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OnCheck", "SendCommand 166", "SendCommand 166", "OnDeleteTopic",
                                                    "OnDeleteTopic", "OnFontBold", "OnFontItalic", "OnFontUnderline"}));
}

TEST_F(KeysTest, WhileTheEditorIsOpenKeysDoNotAddOrDeleteTopics)
{
    AddRoots(2);
    tree->SelectRow(0, false);
    tree->OnKeyDown(TreeKey::F2);
    ASSERT_TRUE(window.editVisible);
    host.calls.clear();
    for (UINT key : {TreeKey::Space, TreeKey::Return, TreeKey::Delete, TreeKey::F8})
        tree->OnKeyDown(key);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(KeysTest, TypingALetterOpensTheEditorWithThatLetter)
{
    AddRoots(1);
    tree->SelectRow(0, false);
    tree->OnKeyDown(TreeKey::LetterA + ('Q' - 'A'));
    tree->OnChar(u"q");
    EXPECT_TRUE(window.editVisible);
    EXPECT_EQ(window.editText, u"q");
    EXPECT_TRUE(g_bEditingCaption);
}

} // namespace
