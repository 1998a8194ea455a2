// The user-visible texts of the panes and dialogs: keys translated by the program's translator
// (a key stands for itself without one), and the program's message boxes.
#pragma once
#include "platform/ui/Prompts.h"

#include <QString>

#include <string_view>

class QWidget;

// The translation of `key`.
QString PaneText(std::u16string_view key);
// A message box with the translation of `key` ("%1" replaced by `arg`) under the caption
// "sBrennicPro".
bn::ui::MessageAnswer ShowPaneMessage(QWidget* parent, std::u16string_view key, const QString& arg = {},
                                      bn::ui::MessageIcon icon = bn::ui::MessageIcon::Warning,
                                      bn::ui::MessageButtons buttons = bn::ui::MessageButtons::Ok);
