#include "Brennic/notes/NotesText.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"

QString NotesText(const char* key)
{
    const QString k = QString::fromLatin1(key);
    if (!g_pTranslator) return k;
    const std::u16string text = g_pTranslator->TranslateString(k.toStdU16String());
    return text.empty() ? k : QString::fromStdU16String(text);
}
