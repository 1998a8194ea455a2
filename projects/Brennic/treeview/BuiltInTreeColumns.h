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

// Adds priority, done, numbering, topics, note, link and attachment, in that order, each with the
// translation of its caption key (the key itself without a translator), then shows or hides the
// numbering column by the settings.
void AddBuiltInTreeColumns(CTreeExtendedCtrl& tree, const LanguageTranslator* translator);
