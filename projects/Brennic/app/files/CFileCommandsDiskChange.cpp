// The file commands' part in never losing the document's file in silence: a save over a file that
// another program wrote since this program read or wrote it asks first, and an open that left
// something of the file out says what.
#include "Brennic/app/files/CFileCommands.h"

#include "Brennic/app/files/FileCommandsText.h"
#include "Brennic/core/CApplication.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <filesystem>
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

void CFileCommands::RememberFile(std::u16string_view path, const bn::win::FileStamp& stamp)
{
    m_diskRecord.Remember(path, stamp);
    ClearFileNote();
}

void CFileCommands::ShowFileNote(const QString& note)
{
    auto* frame = qobject_cast<QMainWindow*>(m_host.MainWindow());
    if (!frame) return;
    m_fileNote = note;
    frame->statusBar()->showMessage(note);
}

void CFileCommands::ClearFileNote()
{
    if (m_fileNote.isEmpty()) return;
    // Only the note itself: a message shown since (an export cancelled) stays.
    if (auto* frame = qobject_cast<QMainWindow*>(m_host.MainWindow()))
        if (frame->statusBar()->currentMessage() == m_fileNote) frame->statusBar()->clearMessage();
    m_fileNote.clear();
}

MessageAnswer CFileCommands::AskChangedOnDisk(std::u16string_view path)
{
    const QString text = Tr(u"sChangedOnDisk").replace(QStringLiteral("%1"), QString::fromStdU16String(std::u16string(path)));
    const QStringList buttons{Tr(u"sOverwriteFile"), Tr(u"sSaveUnderOtherName"), Tr(u"diCancel")};
    return bn::ui::messageBoxes().ask(m_host.MainWindow(), text, Tr(u"sBrennicPro"), MessageIcon::Warning,
                                      MessageButtons::YesNoCancel, buttons);
}

std::optional<bool> CFileCommands::AskIfChangedOnDisk(std::u16string_view path)
{
    if (!m_diskRecord.ChangedOnDisk(path)) return std::nullopt;
    switch (AskChangedOnDisk(path)) {
    case MessageAnswer::Yes:
        return std::nullopt;
    case MessageAnswer::No:
        return OnFileSaveAs();
    default:
        return false; // the file stays as the other program left it, the map as it is here
    }
}

MessageAnswer CFileCommands::ConfirmReplace(std::u16string_view path)
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(path), ec)) return MessageAnswer::Yes;
    // The document's own file, written by another program since: what the other program wrote is at
    // stake, and the question says so.
    if (m_diskRecord.ChangedOnDisk(path)) {
        const MessageAnswer answer = AskChangedOnDisk(path);
        return answer == MessageAnswer::Yes || answer == MessageAnswer::No ? answer : MessageAnswer::Cancel;
    }
    // Return and Esc choose another name: a key pressed unread replaces nothing.
    const QString text = Tr(u"sReplaceFile").replace(QStringLiteral("%1"), QString::fromStdU16String(std::u16string(path)));
    const QStringList buttons{Tr(u"sReplaceFileButton"), Tr(u"sSaveUnderOtherName")};
    return bn::ui::messageBoxes().ask(m_host.MainWindow(), text, Tr(u"sBrennicPro"), MessageIcon::Warning,
                                      MessageButtons::YesNo, buttons) == MessageAnswer::Yes
               ? MessageAnswer::Yes
               : MessageAnswer::No;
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
