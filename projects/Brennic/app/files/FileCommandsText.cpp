#include "Brennic/app/files/FileCommandsText.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

#include <QCursor>
#include <QGuiApplication>

QString TranslateKey(std::u16string_view key)
{
    return QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key));
}

std::u16string TakeErrorDescription()
{
    bn::com::CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    bn::com::CComBSTR description;
    if (FAILED(info->GetDescription(&description))) return {};
    return std::u16string(description.view());
}

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_shown) QGuiApplication::restoreOverrideCursor();
}
