// The file commands' part in never losing the document's file in silence: a save over a file that
// another program wrote since this program read or wrote it asks first.
#include "Brennic/app/files/CFileCommands.h"

#include "Brennic/app/files/FileCommandsText.h"
#include "Brennic/core/CApplication.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"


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
