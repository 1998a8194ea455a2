#include "Brennic/notes/InkText.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"

QString InkTr(std::u16string_view key)
{
    if (!g_pTranslator) return QString::fromStdU16String(std::u16string(key));
    return QString::fromStdU16String(g_pTranslator->TranslateString(key));
}
