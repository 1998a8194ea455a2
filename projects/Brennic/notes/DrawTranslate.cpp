#include "Brennic/notes/DrawTranslate.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"

std::u16string DrawTranslate(std::u16string_view key, std::u16string_view arg)
{
    std::u16string text = g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key);
    if (const size_t at = text.find(u"%1"); at != std::u16string::npos) text.replace(at, 2, arg);
    return text;
}
