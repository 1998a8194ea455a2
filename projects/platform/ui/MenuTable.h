// Menus and tool bars described as data. A menu is a list of entries: a command (by id), a
// separator, or a popup with a text key and entries of its own. Commands show the one action of
// the command registry, so their texts, pictures and states are the command's wherever it stands.
// Popups are titled with their keys; translating the menu afterwards (as the language layer does
// for every text) turns them into the user's language.
//
// Positions in a menu count every item, separators included, as the program's menu edits do.
#pragma once
#include <QString>

#include <initializer_list>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace bn::ui {

class CommandRegistry;

struct MenuEntry {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Separator;
    unsigned id = 0;
    const char* key = nullptr; // popups: the text key
    std::vector<MenuEntry> entries;
};

inline MenuEntry Command(unsigned id)
{
    return {MenuEntry::Kind::Command, id, nullptr, {}};
}
inline MenuEntry Separator()
{
    return {};
}
inline MenuEntry Popup(const char* key, std::initializer_list<MenuEntry> entries)
{
    return {MenuEntry::Kind::Popup, 0, key, entries};
}

using MenuTable = std::vector<MenuEntry>;

// Appends the entries to the menu (or menu bar). Commands that the registry does not know are
// skipped; each popup made here runs its update handlers before it shows.
void appendEntries(QMenu* menu, const MenuTable& entries, const CommandRegistry& registry);
void appendEntries(QMenuBar* bar, const MenuTable& entries, const CommandRegistry& registry);
// A new popup with the key as title and the entries, owned by `parent`.
QMenu* createPopup(const char* key, const MenuTable& entries, const CommandRegistry& registry, QWidget* parent);

// Tool bars: command ids in button order, 0 for a separator.
void appendButtons(QToolBar* bar, const std::vector<unsigned>& buttons, const CommandRegistry& registry);
// The action of the bar's button of `id`, or null.
QAction* findButton(const QToolBar* bar, unsigned id);

// The position (from 0, separators counted) of the first item whose text is exactly `text`, -1 for
// none.
int findItemByText(const QList<QAction*>& items, const QString& text);
// The popup at `position` of the items, or null when that item is no popup.
QMenu* popupAt(const QList<QAction*>& items, int position);
// Inserts `action` at `position` of the menu (separators counted); past the end it is appended.
void insertAt(QMenu* menu, int position, QAction* action);

} // namespace bn::ui
