// The topic tree's popup menus as the main window shows them: the first popup of a menu resource,
// built from the window's commands (their texts, states and routing are the commands' own), with the
// items the tree adds, retitles or leaves out. Added and retitled items are the menu's own actions
// carrying their command ids; choosing one sends its id along the window's route once the menu has
// closed, and their states come from the route's update handlers before the menu shows.
#pragma once
#include "Brennic/treeview/TreePopupMenu.h"

class QMenu;
class QWidget;
namespace bn::ui
{
class CommandRegistry;
class CommandRouter;
} // namespace bn::ui

// A new menu owned by `parent`; `registry` and `router` outlive it.
QMenu* CreateTreePopupMenu(const TreePopupMenu& menu, const bn::ui::CommandRegistry& registry,
                           const bn::ui::CommandRouter& router, QWidget* parent);
