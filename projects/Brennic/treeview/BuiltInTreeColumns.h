// The seven columns every topic tree starts with, as the view adds them when it creates the control.
#pragma once
#include "Brennic/core/Colorref.h"

#include <span>
#include <string_view>

class CTreeExtendedCtrl;
class LanguageTranslator;

struct BuiltInTreeColumn {
    std::u16string_view key; // caption key
    LONG width;
    bool isTree;
    COLORREF colour;
};

// Priority, done, numbering, topics, note, link and attachment, in that order.
std::span<const BuiltInTreeColumn> BuiltInTreeColumns();

// The width a built-in column starts with in the main window: its own width, or more where its caption
// in the header font would not fit. Needs the GUI application (it measures text).
LONG BuiltInColumnWidth(const BuiltInTreeColumn& column, std::u16string_view caption);

// Adds priority, done, numbering, topics, note, link and attachment, in that order, each with the
// translation of its caption key (the key itself without a translator), then shows or hides the
// numbering column by the settings.
void AddBuiltInTreeColumns(CTreeExtendedCtrl& tree, const LanguageTranslator* translator);
