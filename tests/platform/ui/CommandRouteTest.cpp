// The command route, the registry's actions and update handlers, and menus and tool bars built from
// tables.
#include "platform/ui/CommandRegistry.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/MenuTable.h"
#include "support/QtApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bn::test {
namespace {

using bn::ui::CommandState;

// A target that knows a set of ids, logs what reaches it and answers with fixed states.
class Target final : public bn::ui::CommandTarget
{
  public:
    Target(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    bool onCommand(unsigned id) override
    {
        log.push_back(name + ":" + std::to_string(id));
        if (!states.count(id)) return false;
        if (onRun) onRun(id);
        return true;
    }
    bool onUpdate(unsigned id, CommandState& state) override
    {
        auto it = states.find(id);
        if (it == states.end()) return false;
        state = it->second;
        return true;
    }
    std::string name;
    std::vector<std::string>& log;
    std::map<unsigned, CommandState> states;
    std::function<void(unsigned)> onRun;
};

TEST(CommandRoute, TravelsTheLinksInOrderSkippingEmptyOnesAndDisablesWhatNobodyKnows)
{
    std::vector<std::string> log;
    Target tree("tree", log), view("view", log), app("app", log);
    tree.states[1] = {};
    view.states[1] = {};
    view.states[2] = CommandState{true, true, QStringLiteral("Two"), {}};
    app.states[3] = CommandState{false, false, {}, {}};
    bn::ui::CommandRouter router(4);
    router.setLink(0, &tree);
    router.setLink(1, &view);
    router.setLink(3, &app); // link 2 (the frame) is empty

    EXPECT_TRUE(router.execute(1));
    EXPECT_TRUE(router.execute(3));
    EXPECT_FALSE(router.execute(9));
    EXPECT_EQ(log, (std::vector<std::string>{"tree:1", "tree:3", "view:3", "app:3", "tree:9", "view:9", "app:9"}));

    EXPECT_TRUE(router.update(1).enabled);
    EXPECT_EQ(router.update(2).text, QStringLiteral("Two")); // the first target that knows it decides
    EXPECT_TRUE(router.update(2).checked);
    EXPECT_FALSE(router.update(3).enabled);
    EXPECT_FALSE(router.update(9).enabled);
}

TEST(CommandRoute, ATargetMayDestroyTheRouterWhileItRunsTheCommand)
{
    std::vector<std::string> log;
    Target frame("frame", log);
    frame.states[57665] = {};
    auto router = std::make_unique<bn::ui::CommandRouter>(1);
    router->setLink(0, &frame);
    frame.onRun = [&](unsigned) { router.reset(); }; // the exit command ends the window
    EXPECT_TRUE(router->execute(57665));
    EXPECT_EQ(router, nullptr);
}

class Registry : public testing::Test
{
  protected:
    void SetUp() override
    {
        qtApp();
        router.setLink(0, &view);
        view.states[10] = {};
        view.states[11] = CommandState{false, false, {}, {}};
        view.states[12] = CommandState{true, true, {}, {}};
        for (unsigned id : {10u, 11u, 12u, 13u})
            registry.add({id, "mi" + QString::number(id), "s" + QString::number(id), "tip" + QString::number(id), {}});
    }
    std::vector<std::string> log;
    Target view{"view", log};
    bn::ui::CommandRouter router;
    bn::ui::CommandRegistry registry{router};
};

TEST_F(Registry, OneActionPerCommandRunsTheRouteAndTakesItsStateFromTheUpdateHandlers)
{
    QAction* a = registry.action(10);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(registry.add({10, "mi10", "s10", "tip10", {}}), a); // registered again: the same action
    EXPECT_EQ(bn::ui::CommandRegistry::idOf(a), 10u);
    EXPECT_FALSE(a->isEnabled()); // nothing said yet
    a->trigger();
    EXPECT_TRUE(log.empty()); // a disabled command does not run

    registry.updateAll();
    a->trigger();
    EXPECT_TRUE(log.empty()); // once the triggering event is handled
    QCoreApplication::processEvents();
    EXPECT_EQ(log, std::vector<std::string>{"view:10"});
    EXPECT_TRUE(registry.action(10)->isEnabled());
    EXPECT_FALSE(registry.action(11)->isEnabled());
    EXPECT_TRUE(registry.action(12)->isChecked());
    EXPECT_FALSE(registry.action(13)->isEnabled()); // no handler anywhere

    // A checked command clicked by the user keeps the mark its handler gives it.
    view.states[12].checked = false;
    registry.action(12)->trigger();
    QCoreApplication::processEvents();
    registry.updateAll();
    EXPECT_FALSE(registry.action(12)->isChecked());
    view.states[10].text = QStringLiteral("Renamed");
    registry.updateAll();
    EXPECT_EQ(registry.action(10)->text(), QStringLiteral("Renamed"));
}

// The exit command destroys the window with its menu bar: a command chosen from a menu may delete
// that menu.
TEST_F(Registry, ACommandChosenFromAMenuMayDeleteTheMenu)
{
    registry.updateAll();
    QPointer<QMenu> menu = new QMenu;
    menu->addAction(registry.action(10));
    view.onRun = [&](unsigned) { delete menu.data(); };
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(registry.action(10)).center());
    QTRY_VERIFY(menu.isNull());
    EXPECT_EQ(log, std::vector<std::string>{"view:10"});
}

TEST_F(Registry, TranslatesKeysOnlyInTheRangeAskedAndOnlyToNonEmptyTexts)
{
    registry.add({5600, "Add-in command", "", "Add-in tip", {}, false});
    const std::map<QString, QString> language = {{"mi10", "Ten"}, {"tip10", "Ten tip"}, {"s10", "Does ten"},
                                                 {"mi11", ""},    {"mi12", "Twelve"},   {"Add-in command", "X"}};
    registry.translate(
        [&](const QString& key) {
            auto it = language.find(key);
            return it == language.end() ? key : it->second;
        },
        [](unsigned id) { return id != 12; });
    EXPECT_EQ(registry.action(10)->text(), QStringLiteral("Ten"));
    EXPECT_EQ(registry.action(10)->toolTip(), QStringLiteral("Ten tip"));
    EXPECT_EQ(registry.action(10)->statusTip(), QStringLiteral("Does ten"));
    EXPECT_EQ(registry.action(11)->text(), QStringLiteral("mi11")); // empty translation: the text stays
    EXPECT_EQ(registry.action(12)->text(), QStringLiteral("mi12")); // outside the range
    EXPECT_EQ(registry.action(5600)->text(), QStringLiteral("Add-in command"));
}

TEST_F(Registry, MenusAndToolBarsComeFromTablesAndCountSeparatorsInPositions)
{
    using namespace bn::ui;
    const MenuTable table = {
        Popup("miFile", {Command(10), Separator(), Popup("miRecent", {}), Command(99), Command(11)}),
        Popup("miView", {Command(12)}),
    };
    QMenuBar bar;
    appendEntries(&bar, table, registry);
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(findItemByText(bar.actions(), "miView"), 1);
    QMenu* file = popupAt(bar.actions(), 0);
    ASSERT_NE(file, nullptr);
    // The unknown command 99 is left out; the separator counts as a position.
    ASSERT_EQ(file->actions().size(), 4);
    EXPECT_EQ(file->actions()[0], registry.action(10));
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_EQ(findItemByText(file->actions(), "miRecent"), 2);
    EXPECT_EQ(findItemByText(file->actions(), "nothing"), -1);
    EXPECT_EQ(popupAt(file->actions(), 0), nullptr);

    QAction extra("extra");
    insertAt(file, 3, &extra);
    EXPECT_EQ(file->actions()[3], &extra);
    QAction last("last");
    insertAt(file, 50, &last);
    EXPECT_EQ(file->actions().back(), &last);

    // A popup runs its update handlers before it shows.
    EXPECT_FALSE(registry.action(10)->isEnabled());
    emit file->aboutToShow();
    EXPECT_TRUE(registry.action(10)->isEnabled());
    EXPECT_FALSE(registry.action(11)->isEnabled());

    QToolBar tools;
    appendButtons(&tools, {10, 0, 11, 12}, registry);
    ASSERT_EQ(tools.actions().size(), 4);
    EXPECT_TRUE(tools.actions()[1]->isSeparator());
    EXPECT_EQ(findButton(&tools, 12), registry.action(12));
    EXPECT_EQ(findButton(&tools, 13), nullptr);
}

} // namespace
} // namespace bn::test
