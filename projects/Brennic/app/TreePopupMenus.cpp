/*
 * Builds a tree popup from the first popup of a menu resource, then edits it in a fixed order:
 * removals, retitles, the submenu, the top items and the appended items. Items taken from the
 * registry keep the registry's texts and states. Items the tree supplies are fresh actions made by
 * OwnItem, and UpdateOwnItems sets their states from the router each time the menu is about to
 * show. ViewTreeHost shows such a menu as self-deleting and lists the application's topic-menu
 * commands for it.
 */
#include "Brennic/app/TreePopupMenus.h"

#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/ViewTreeHost.h"
#include "Brennic/core/CApplication.h"
#include "platform/ui/CommandRegistry.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/MenuTable.h"

#include <QAction>
#include <QMenu>
#include <QCoreApplication>

#include <algorithm>

using bn::ui::CommandRegistry;
using bn::ui::CommandRouter;

namespace
{

// An item of the menu's own for a command id.
QAction* OwnItem(const TreeMenuItem& item, const CommandRouter& router, QObject* parent)
{
    auto* action = new QAction(QString::fromStdU16String(item.text), parent);
    action->setProperty("bnCommandId", item.command);
    const unsigned id = item.command;
    const CommandRouter* route = &router;
    // The lambda holds only the id and a pointer to the router, not the item, so the description
    // may go away; the router itself must outlive the action.
    QObject::connect(action, &QAction::triggered, action, [route, id] {
        // Queued, as the window's commands are: the command may outlive the menu that sent it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [route, id] { route->execute(id); },
                                  Qt::QueuedConnection);
    });
    return action;
}

// Sets the own items' states (the registry's own update the rest) from the route, before showing.
void UpdateOwnItems(QMenu* menu, const CommandRegistry& registry, const CommandRouter& router)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            UpdateOwnItems(sub, registry, router);
            continue;
        }
        const unsigned id = CommandRegistry::idOf(action);
        // Skips a zero id, separators and the registry's own action for the id, whose state the
        // registry keeps; what remains are the own items.
        if (id == 0 || action->isSeparator() || registry.action(id) == action) continue;
        const bn::ui::CommandState state = router.update(id);
        action->setEnabled(state.enabled);
        // A command that reports unchecked turns the item into a plain one rather than a cleared
        // check item.
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
    }
}

QAction* FindCommand(QMenu* menu, unsigned id)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && CommandRegistry::idOf(action) == id) return action;
    return nullptr;
}

} // namespace

QMenu* CreateTreePopupMenu(const TreePopupMenu& description, const CommandRegistry& registry,
                           const CommandRouter& router, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(description.resource == TreePopupMenu::SpellingMenu ? QStringLiteral("spellingMenu")
                                                                             : QStringLiteral("topicMenu"));
    const bn::ui::MenuTable& table = MenuResource(description.resource);
    if (!table.empty()) bn::ui::appendEntries(menu, table.front().entries, registry);

    // FindCommand looks only at the top level, so commands inside the resource's submenus are
    // neither removed nor retitled; an id both removed and retitled is already gone when the
    // retitle looks for it.
    for (UINT id : description.removed)
        if (QAction* action = FindCommand(menu, id)) menu->removeAction(action);
    for (const TreeMenuItem& item : description.retitled) {
        // The command's one action shows its own text everywhere else: an own item takes its place.
        if (QAction* action = FindCommand(menu, item.command)) {
            // Inserting before removing keeps the own item at the old item's position.
            menu->insertAction(action, OwnItem(item, router, menu));
            menu->removeAction(action);
        }
    }
    if (!description.submenu.empty()) {
        auto* sub = new QMenu(QString::fromStdU16String(description.submenuText), menu);
        for (const TreeMenuItem& item : description.submenu)
            sub->addAction(OwnItem(item, router, sub));
        const QList<QAction*> items = menu->actions();
        // The submenu goes just before the first separator, or at the end when there is none: Cut,
        // Copy, separator, Paste puts it after Copy.
        auto separator = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->isSeparator(); });
        menu->insertMenu(separator == items.end() ? nullptr : *separator, sub);
    }
    // Taken after the submenu is placed; each top item is inserted before this same item, so A
    // then B gives A, B, first. On an empty menu it is null and the items are appended.
    QAction* first = menu->actions().value(0, nullptr);
    for (const TreeMenuItem& item : description.top)
        menu->insertAction(first, OwnItem(item, router, menu));
    if (!description.appended.empty()) {
        menu->addSeparator();
        for (const TreeMenuItem& item : description.appended)
            menu->addAction(OwnItem(item, router, menu));
    }
    // Own items are refreshed from the router on every aboutToShow; the lambda holds registry and
    // router by reference, so both must outlive the menu.
    registry.updateBeforeShowing(menu);
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu, &registry, &router] { UpdateOwnItems(menu, registry, router); });
    return menu;
}

void ViewTreeHost::ShowPopupMenu(const TreePopupMenu& menu, TreePoint screen)
{
    QMenu* popup = CreateTreePopupMenu(menu, m_frame.Commands(), m_frame.Router(), &m_frame);
    // The popup deletes itself once closed, so each call builds a new menu.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->popup(QPoint(int(screen.x), int(screen.y)));
}

std::vector<TreeMenuItem> ViewTreeHost::TaskMenuCommands()
{
    std::vector<TreeMenuItem> items;
    if (CApplication* app = Application()) {
        // Commands that came with a module (for their pictures) stay out of the topic menu.
        for (const AddInCommand& command : app->GetTaskMenuCommands())
            if (command.hInstance == 0) items.push_back({command.id, std::u16string(command.name.view())});
    }
    return items;
}
