/*
 * Looks up the library windows' texts in the program's translator, falling back to the key, and
 * shows them in the program's warning and yes/no boxes, both captioned with the translation of
 * "sBrennicPro".
 */
#include "Brennic/panes/LibraryText.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/ui/Prompts.h"

QString LibraryText(std::u16string_view key)
{
    if (!g_pTranslator) return QString::fromStdU16String(std::u16string(key));
    const std::u16string text = g_pTranslator->TranslateString(key);
    // An empty translation counts as none, so the key itself is shown instead.
    return QString::fromStdU16String(text.empty() ? std::u16string(key) : text);
}

void LibraryMessage(QWidget* parent, std::u16string_view key)
{
    bn::ui::messageBoxes().show(parent, LibraryText(key), LibraryText(u"sBrennicPro"), bn::ui::MessageIcon::Warning,
                                bn::ui::MessageButtons::Ok);
}

bool LibraryAsk(QWidget* parent, std::u16string_view key)
{
    return bn::ui::messageBoxes().show(parent, LibraryText(key), LibraryText(u"sBrennicPro"),
                                       bn::ui::MessageIcon::Question,
                                       bn::ui::MessageButtons::YesNo) == bn::ui::MessageAnswer::Yes;
}
