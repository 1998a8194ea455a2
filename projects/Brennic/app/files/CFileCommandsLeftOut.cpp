// The question before a save whose file cannot keep all the document holds: what its source holds
// beyond its topics (a MindManager map saved as a BNP document loses its relationships, floating
// topics, pictures...), or what the file's type cannot hold (a bare document, the attachments):
// asked before anything is written, so that Cancel leaves every file as it was.
#include "Brennic/app/files/AdapterSearch.h"
#include "Brennic/app/files/CFileCommands.h"
#include "Brennic/app/files/FileCommandsText.h"
#include "Brennic/core/CApplication.h"
#include "platform/ui/Prompts.h"

std::optional<SourceLeftOut> CFileCommands::UnagreedLeftOut(std::u16string_view path, IBNAdapter* writer)
{
    const std::u16string_view docPath = m_app.GetDocPath();
    const std::u16string_view docName =
        docPath.empty() ? std::u16string_view(m_app.GetDocName()) : FileNamePart(docPath);
    std::optional<SourceLeftOut> lost =
        LeftOutBySave(writer, path, static_cast<IDocumentData*>(&m_app), docName, m_app.GetAdapters());
    if (lost && path == m_agreedPath && lost->what == m_agreedLoss) lost.reset();
    return lost;
}

bool CFileCommands::ConfirmWhatSaveLeavesOut(std::u16string_view path, IBNAdapter* writer)
{
    const std::optional<SourceLeftOut> lost = UnagreedLeftOut(path, writer);
    if (!lost) return true;
    const QString file = QString::fromStdU16String(std::u16string(FileNamePart(path)));
    const QString what = QString::fromStdU16String(lost->what);
    // A save into the document's own file has no other source to name.
    const QString text = path == m_app.GetDocPath()
                             ? Tr(u"sSaveOwnFileLeavesOut").arg(file, what)
                             : Tr(u"sSaveLeavesOut").arg(file, QString::fromStdU16String(lost->source), what);
    if (bn::ui::messageBoxes().show(m_host.MainWindow(), text, Tr(u"sBrennicPro"), bn::ui::MessageIcon::Warning,
                                    bn::ui::MessageButtons::OkCancel) != bn::ui::MessageAnswer::Ok)
        return false;
    m_agreedPath = path;
    m_agreedLoss = lost->what;
    return true;
}
