// The user's-language texts of the template and picture libraries' windows, and their two kinds
// of message box (captioned "sBrennicPro").
#pragma once
#include <QString>

#include <string_view>

class QWidget;

// The translation of a key; the key itself when no translation is loaded or it is empty.
QString LibraryText(std::u16string_view key);
// Shows the message of a key with an OK button.
void LibraryMessage(QWidget* parent, std::u16string_view key);
// Asks the question of a key with Yes and No; true for Yes.
bool LibraryAsk(QWidget* parent, std::u16string_view key);
