/*
 * Translates pane texts with the program's translator and shows them in message boxes captioned
 * with the translation of "sBrennicPro".
 */
#include "Brennic/panes/PanesText.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"

QString PaneText(std::u16string_view key)
{
    return QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key));
}

bn::ui::MessageAnswer ShowPaneMessage(QWidget* parent, std::u16string_view key, const QString& arg,
                                      bn::ui::MessageIcon icon, bn::ui::MessageButtons buttons)
{
    QString text = PaneText(key);
    // Filled only where the text has "%1", so a message without one shows as translated and `arg`
    // is dropped.
    if (text.contains(QLatin1String("%1"))) text = text.arg(arg);
    return bn::ui::messageBoxes().show(parent, text, PaneText(u"sBrennicPro"), icon, buttons);
}
