// The file commands' part in never losing the document's file in silence: a save over a file that
// another program wrote since this program read or wrote it asks first, and an open that left
// something of the file out says what.
#include "Brennic/app/files/CFileCommands.h"

#include "Brennic/app/files/FileCommandsText.h"
#include "Brennic/core/CApplication.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

using bn::ui::MessageAnswer;
using bn::ui::MessageButtons;
using bn::ui::MessageIcon;

std::u16string CFileCommands::FileOf(IBNAdapter* adapter) const
{
    bn::com::CComBSTR file;
    if (adapter && SUCCEEDED(adapter->get_FileName(&file)) && file.Length() != 0) return std::u16string(file.view());
    return m_app.GetDocPath();
}

std::optional<bool> CFileCommands::AskIfChangedOnDisk(std::u16string_view path)
{
    if (!m_diskRecord.ChangedOnDisk(path)) return std::nullopt;
    const QString text = Tr(u"sChangedOnDisk").replace(QStringLiteral("%1"), QString::fromStdU16String(std::u16string(path)));
    const QStringList buttons{Tr(u"sOverwriteFile"), Tr(u"sSaveUnderOtherName"), Tr(u"diCancel")};
    switch (bn::ui::messageBoxes().ask(m_host.MainWindow(), text, Tr(u"sBrennicPro"), MessageIcon::Warning,
                                       MessageButtons::YesNoCancel, buttons)) {
    case MessageAnswer::Yes:
        return std::nullopt;
    case MessageAnswer::No:
        return OnFileSaveAs();
    default:
        return false; // the file stays as the other program left it, the map as it is here
    }
}

void CFileCommands::TellLeftOut(std::u16string_view path, std::u16string_view what)
{
    const QString text = Tr(u"sOpenedNotWhole").replace(QStringLiteral("%1"), QString::fromStdU16String(std::u16string(path))) +
                         QStringLiteral("\n\n") + QString::fromStdU16String(std::u16string(what));
    const QString caption = Tr(u"sBrennicPro");
    if (!m_pRefusal) {
        bn::ui::messageBoxes().show(m_host.MainWindow(), text, caption, MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    // A caller opened the map and never waits for a box: the user at the window is told once the
    // call has returned.
    const QPointer<QWidget> owner(m_host.MainWindow());
    QObject* context = owner ? static_cast<QObject*>(owner.data()) : QCoreApplication::instance();
    if (!context) return;
    QTimer::singleShot(0, context, [owner, text, caption] {
        bn::ui::messageBoxes().showUnasked(owner.data(), text, caption, MessageIcon::Warning, MessageButtons::Ok);
    });
}

void CFileCommands::TellWhatTheOpenLeftOut(std::u16string_view path)
{
    if (m_leftOut.empty()) return;
    const std::u16string what = std::exchange(m_leftOut, {});
    TellLeftOut(path, what);
}
