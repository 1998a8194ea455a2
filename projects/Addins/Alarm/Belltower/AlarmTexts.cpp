/*
 * Looks up texts in the host's translations, falling back to the key, and finds the program's main
 * frame among the top-level widgets.
 */
#include "Addins/Alarm/Belltower/AlarmTexts.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"

#include <QApplication>
#include <QWidget>

QString Translate(IDocumentData* host, const char16_t* key)
{
    bn::com::CComBSTR translated;
    // A missing host, a failed call or a null result all fall back to the key.
    if (host && SUCCEEDED(host->TranslateString(bn::com::CComBSTR(key), &translated)) && translated)
        return QString::fromStdU16String(std::u16string(bn::com::bstrView(translated)));
    return QString::fromStdU16String(key);
}

QWidget* MainFrameWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Brennic Pro")) return top;
    return nullptr;
}
