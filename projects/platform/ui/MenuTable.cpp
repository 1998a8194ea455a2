#include "platform/ui/MenuTable.h"

#include "platform/ui/CommandRegistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace bn::ui {

namespace {

template <class Container> void append(Container* container, const MenuTable& entries, const CommandRegistry& registry)
{
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            container->addSeparator();
            break;
        case MenuEntry::Kind::Command:
            if (QAction* action = registry.action(entry.id)) container->addAction(action);
            break;
        case MenuEntry::Kind::Popup:
            container->addMenu(createPopup(entry.key, entry.entries, registry, container));
            break;
        }
    }
}

} // namespace

void appendEntries(QMenu* menu, const MenuTable& entries, const CommandRegistry& registry)
{
    append(menu, entries, registry);
}

void appendEntries(QMenuBar* bar, const MenuTable& entries, const CommandRegistry& registry)
{
    append(bar, entries, registry);
}

QMenu* createPopup(const char* key, const MenuTable& entries, const CommandRegistry& registry, QWidget* parent)
{
    auto* popup = new QMenu(QString::fromUtf8(key), parent);
    append(popup, entries, registry);
    registry.updateBeforeShowing(popup);
    return popup;
}

void appendButtons(QToolBar* bar, const std::vector<unsigned>& buttons, const CommandRegistry& registry)
{
    for (unsigned id : buttons) {
        if (id == 0)
            bar->addSeparator();
        else if (QAction* action = registry.action(id))
            bar->addAction(action);
    }
}

QAction* findButton(const QToolBar* bar, unsigned id)
{
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && CommandRegistry::idOf(action) == id) return action;
    return nullptr;
}

int findItemByText(const QList<QAction*>& items, const QString& text)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->text() == text) return i;
    return -1;
}

QMenu* popupAt(const QList<QAction*>& items, int position)
{
    return position >= 0 && position < items.size() ? items[position]->menu() : nullptr;
}

void insertAt(QMenu* menu, int position, QAction* action)
{
    const QList<QAction*> items = menu->actions();
    if (position >= 0 && position < items.size())
        menu->insertAction(items[position], action);
    else
        menu->addAction(action);
}

} // namespace bn::ui
