// Keyboard mnemonics for menus whose texts come from translations: an item without a "&" marker
// gets one on the first letter not yet taken in its menu, the first letters of words before the
// others, so that Alt+letter reaches every item as on any desktop program. Markers a translation
// gives are kept.
#pragma once
#include <QString>

class QMenu;
class QMenuBar;

namespace bn::ui {

// The text without its mnemonic marker ("Save &as..." gives "Save as..."; "&&" gives "&").
QString withoutMnemonic(const QString& text);

// Gives the items of the bar (or menu) and of all their popups a mnemonic unique in their menu.
// Every popup does it again before it shows, so items added or retranslated later get one too.
void assignMnemonics(QMenuBar* bar);
void assignMnemonics(QMenu* menu);

} // namespace bn::ui
