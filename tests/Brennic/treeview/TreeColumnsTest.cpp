// The columns of the tree: positions, showing and hiding, add-in columns and their cookies, the saved
// layout, and the column menu's commands.
#include "TreeFixture.h"

#include <set>

namespace
{

using namespace bn::test;

std::vector<std::pair<LONG, LONG>> Edges(const CTreeExtendedCtrl& tree)
{
    std::vector<std::pair<LONG, LONG>> edges;
    for (const TreeColumn& column : tree.TreeColumns())
        edges.emplace_back(column.left, column.right);
    return edges;
}

using ColumnsTest = TreeTest;

TEST_F(ColumnsTest, BuiltInColumnsLieSideBySideWithNumberingHidden)
{
    EXPECT_EQ(Edges(*tree), (std::vector<std::pair<LONG, LONG>>{
                                {0, 40}, {40, 80}, {80, 80}, {80, 580}, {580, 620}, {620, 660}, {660, 700}}));
    EXPECT_EQ(tree->TreeColumnIndex(), CTreeExtendedCtrl::ColumnTopics);
    EXPECT_FALSE(tree->IsColumnVisible(CTreeExtendedCtrl::ColumnNumbering));
    EXPECT_FALSE(tree->IsColumnVisible(-1));
    EXPECT_FALSE(tree->IsColumnVisible(7));
}

TEST_F(ColumnsTest, HidingAColumnMovesTheOthersAndShowingRestoresThem)
{
    const auto before = Edges(*tree);
    tree->ShowColumn(0, false);
    EXPECT_EQ(Edges(*tree)[0], (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(Edges(*tree)[6], (std::pair<LONG, LONG>{620, 660}));
    tree->ShowColumn(0, true);
    EXPECT_EQ(Edges(*tree), before);
    tree->ShowColumn(99, false); // ignored
    EXPECT_EQ(Edges(*tree), before);
}

TEST_F(ColumnsTest, AddInColumnsGetUniqueNonZeroCookiesAndAreRemovedByThem)
{
    std::set<DWORD> cookies;
    for (int i = 0; i < 40; ++i) {
        DWORD cookie = 0;
        tree->AddTreeColumn(u"Add-in " + std::u16string(1, char16_t(u'A' + i)), 30, false, 0xFFFFFF, nullptr, &cookie);
        EXPECT_NE(cookie, 0u);
        cookies.insert(cookie);
    }
    EXPECT_EQ(cookies.size(), 40u);

    const DWORD second = tree->TreeColumns()[8].cookie;
    const DWORD first = tree->TreeColumns()[7].cookie;
    const int builds = window.menuBuilds;
    tree->RemoveTreeColumn(first);
    EXPECT_EQ(tree->TreeColumns()[7].cookie, second);
    EXPECT_EQ(tree->TreeColumns()[7].left, 700) << "positions are recomputed from the removed column";
    EXPECT_EQ(tree->TreeColumns()[7].right, 730);
    EXPECT_GT(window.menuBuilds, builds) << "the column menu follows";

    const size_t count = tree->TreeColumns().size();
    tree->RemoveTreeColumn(0);     // no add-in column has cookie 0: the built-in ones stay
    tree->RemoveTreeColumn(first); // gone already
    EXPECT_EQ(tree->TreeColumns().size(), count);
}

TEST_F(ColumnsTest, AnAddInColumnTakesTheSavedWidthAndVisibilityOfItsCaption)
{
    TreeColumn saved;
    saved.caption = u"Alarm";
    saved.width = 77;
    saved.visible = 0;
    params.Columns.push_back(saved);
    DWORD a = 0, b = 0;
    tree->AddTreeColumn(u"Alarm", 30, false, 0, nullptr, &a);
    tree->AddTreeColumn(u"Alarm", 30, false, 0, nullptr, &b);
    for (size_t i : {7u, 8u}) {
        EXPECT_EQ(tree->TreeColumns()[i].width, 77);
        EXPECT_EQ(tree->TreeColumns()[i].visible, 0);
        EXPECT_EQ(tree->TreeColumns()[i].right, 700);
    }
    EXPECT_EQ(tree->FindSavedColumn(u"alarm"), -1) << "captions compare exactly";
}

TEST_F(ColumnsTest, ColumnMenuTogglesEveryColumnButTheTree)
{
    const auto items = tree->ColumnMenuItems();
    ASSERT_EQ(items.size(), 6u);
    for (const auto& item : items)
        EXPECT_NE(item.caption, u"sTopics");
    EXPECT_EQ(items[3].command, 4004u);

    bn::ui::CommandState state;
    ASSERT_TRUE(tree->onUpdate(4000, state));
    EXPECT_TRUE(state.checked);
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(tree->onCommand(4000));
    EXPECT_FALSE(tree->IsColumnVisible(0));
    ASSERT_TRUE(tree->onUpdate(4000, state));
    EXPECT_FALSE(state.checked);
    ASSERT_TRUE(tree->onUpdate(4003, state));
    EXPECT_FALSE(state.enabled) << "the tree column cannot be hidden from the menu";

    EXPECT_FALSE(tree->onCommand(4007)) << "past the last column the route goes on";
    EXPECT_FALSE(tree->onUpdate(4049, state));
    EXPECT_FALSE(tree->onCommand(166));
}

TEST_F(ColumnsTest, NumberingShowsItsColumnAndIsKeptInTheSettings)
{
    tree->ShowNumbering(true);
    EXPECT_TRUE(tree->IsColumnVisible(CTreeExtendedCtrl::ColumnNumbering));
    EXPECT_EQ(params.EnumTasks, 1);
    EXPECT_EQ(tree->TreeColumns()[CTreeExtendedCtrl::ColumnTopics].left, 120);
}

TEST_F(ColumnsTest, RightClickOnTheHeaderShowsTheColumnMenuThere)
{
    tree->OnRButtonDown(0, {50, 10});
    ASSERT_EQ(window.menuShownAt.size(), 1u);
    EXPECT_EQ(window.menuShownAt[0], (TreePoint{1050, 510}));
    tree->OnRButtonDown(0, {50, 20}); // the first row, not the header
    EXPECT_EQ(window.menuShownAt.size(), 1u);
}

} // namespace
