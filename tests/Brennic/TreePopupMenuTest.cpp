// The tree's popup menus as the main window builds them from its menu resources and commands: the
// spelling menu (318) and the topic menu (168) with the tree's own items, and where their ids go.
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/TreePopupMenus.h"
#include "platform/ui/CommandRegistry.h"
#include "platform/ui/CommandRouter.h"
#include "support/QtApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{

using bn::ui::CommandRegistry;
using bn::ui::CommandState;

// Takes the ids it is given, enables them, and keeps the ones it ran.
class Target final : public bn::ui::CommandTarget
{
  public:
    bool onCommand(unsigned id) override
    {
        ran.push_back(id);
        return takes.count(id) != 0;
    }
    bool onUpdate(unsigned id, CommandState& state) override
    {
        if (!takes.count(id)) return false;
        state.enabled = true;
        return true;
    }
    std::set<unsigned> takes;
    std::vector<unsigned> ran;
};

class TreePopupMenuTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        bn::test::qtApp();
        parent = std::make_unique<QWidget>();
        router.setLink(0, &target);
        RegisterMainCommands(registry);
    }

    // Each item as "id text" ("-" for a separator, "> text" for a popup), with its state.
    static QStringList Items(QMenu* menu)
    {
        QStringList items;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                items << QStringLiteral("-");
            else if (a->menu())
                items << QStringLiteral("> ") + a->text();
            else
                items << QStringLiteral("%1 %2%3").arg(CommandRegistry::idOf(a)).arg(a->text(), a->isEnabled() ? "" : " (off)");
        }
        return items;
    }

    // The menu as it shows: the update handlers run first.
    static QStringList Shown(QMenu* menu)
    {
        emit menu->aboutToShow();
        return Items(menu);
    }

    Target target;
    bn::ui::CommandRouter router{1};
    CommandRegistry registry{router};
    std::unique_ptr<QWidget> parent;
};

TEST_F(TreePopupMenuTest, TheSpellingMenuPutsTheSuggestionsAndTheReplaceAllPopupBeforeTheResourcesItems)
{
    target.takes = {6554, 6555, 6700, 32949};
    TreePopupMenu description;
    description.resource = TreePopupMenu::SpellingMenu;
    description.top = {{6554, u"The"}, {6555, u"Ten"}};
    description.submenuText = u"Replace all";
    description.submenu = {{6700, u"The"}, {6701, u"Ten"}};
    QMenu* menu = CreateTreePopupMenu(description, registry, router, parent.get());

    EXPECT_EQ(Shown(menu), (QStringList{"6554 The", "6555 Ten", "> Replace all", "-", "32949 miAddToDict",
                                        "32950 miIgnoreAll (off)", "32876 miSpellAll (off)", "-", "57635 miCut (off)",
                                        "57634 miCopy (off)", "57637 miPaste (off)"}));
    QMenu* replaceAll = menu->actions()[2]->menu();
    ASSERT_NE(replaceAll, nullptr);
    EXPECT_EQ(Items(replaceAll), (QStringList{"6700 The", "6701 Ten (off)"})) << "states set before showing";

    // An entry of the menu's own travels the route once the menu is done with it.
    menu->actions()[1]->trigger();
    replaceAll->actions()[0]->trigger();
    EXPECT_TRUE(target.ran.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(target.ran, (std::vector<unsigned>{6555, 6700}));
}

TEST_F(TreePopupMenuTest, WithoutSuggestionsTheMenuStartsWithTheDisabledNoSuggestionsEntry)
{
    TreePopupMenu description;
    description.resource = TreePopupMenu::SpellingMenu;
    description.top = {{cmd::NoSuggestions, u"(no suggestions)"}};
    QMenu* menu = CreateTreePopupMenu(description, registry, router, parent.get());
    const QStringList items = Shown(menu);
    EXPECT_EQ(items.mid(0, 3), (QStringList{"6553 (no suggestions) (off)", "-", "32949 miAddToDict (off)"}));
}

TEST_F(TreePopupMenuTest, TheTopicMenuRetitlesCheckLeavesOutGoToUrlAndEndsWithTheAddInCommands)
{
    target.takes = {cmd::Check, 5600};
    TreePopupMenu description;
    description.resource = TreePopupMenu::TopicMenu;
    description.retitled = {{cmd::Check, u"Mark as not done"}};
    description.removed = {cmd::GotoUrl};
    description.appended = {{5600, u"Alarm"}, {5601, u"Snooze"}};
    QMenu* menu = CreateTreePopupMenu(description, registry, router, parent.get());
    const QStringList items = Shown(menu);
    ASSERT_EQ(items.size(), 17);
    EXPECT_EQ(items.mid(10), (QStringList{"-", "32921 Mark as not done", "253 miHyperlink (off)",
                                          "33015 miAttachment (off)", "-", "5600 Alarm", "5601 Snooze (off)"}));
    EXPECT_EQ(registry.action(cmd::Check)->text(), QStringLiteral("miCheck")) << "the main menu's item keeps its text";

    menu->actions()[11]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(target.ran, std::vector<unsigned>{cmd::Check});
}

} // namespace
