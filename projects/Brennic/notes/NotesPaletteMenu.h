// The colour palette of the tool bars' colour buttons as a menu of its own, for the table menu's
// cell fill and line colour entries.
#pragma once
#include <QColor>

#include <functional>

class QMenu;
class QWidget;

// `chosen` gets the colour clicked; "More colours..." calls `custom`.
QMenu* CreatePaletteMenu(QWidget* parent, std::function<void(const QColor&)> chosen, std::function<void()> custom);
