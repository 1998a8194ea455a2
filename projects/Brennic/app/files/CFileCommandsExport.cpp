// The export commands of the File menu's "Send to" popup.
#include "Brennic/app/files/AdapterSearch.h"
#include "Brennic/app/files/CExportDialogs.h"
#include "Brennic/app/files/CFileCommands.h"
#include "Brennic/app/files/FileCommandsText.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"

#include <QMainWindow>
#include <QStatusBar>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// How long the status line says that an export was cancelled.
constexpr int kCancelledMessageMs = 10000;

// The exports name their files after the name in the map's properties. A map whose properties name
// none lends them the name of its file, without folder and extension, while it is exported.
class LentMapName
{
  public:
    explicit LentMapName(CApplication& app)
    {
        app.get_Properties(&m_properties);
        CComBSTR name;
        if (!m_properties || FAILED(m_properties->get_Name(&name)) || name.Length() != 0) return;
        std::u16string file(FileNamePart(app.GetDocName()));
        if (const size_t dot = file.rfind(u'.'); dot != std::u16string::npos && dot > 0) file.resize(dot);
        if (file.empty() || file == u"Default") return; // never saved: the office program names it
        m_lent = SUCCEEDED(m_properties->put_Name(CComBSTR(file)));
    }
    ~LentMapName()
    {
        if (m_lent) m_properties->put_Name(CComBSTR(u""));
    }
    LentMapName(const LentMapName&) = delete;
    LentMapName& operator=(const LentMapName&) = delete;

  private:
    CComPtr<IDocumentProperties> m_properties;
    bool m_lent = false;
};

} // namespace

bool CFileCommands::RunDialog(QDialog& dialog)
{
    if (m_parts.runDialog) return m_parts.runDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

size_t CFileCommands::SelectedCount() const
{
    return m_pTree ? m_pTree->SelectedRows().size() : 0;
}

LONG CFileCommands::CountTasks() const
{
    ITreeControl* tree = m_app.GetTreeCtrl();
    CTaskTree* tasks = tree ? tree->GetTaskTree() : nullptr;
    LONG count = 0;
    if (!tasks || FAILED(tasks->get_CountTasks(&count))) return 0;
    return count;
}

void CFileCommands::ShowCurrentTaskAgain()
{
    if (CTask* current = m_pTree ? m_pTree->GetCurrentTask() : nullptr)
        m_pTree->SelectTask(current, false);
    else
        ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
}

void CFileCommands::ReportExport(bool exported, std::u16string_view detail)
{
    if (!exported)
        Message(u"sExportFailed", int(bn::ui::MessageIcon::Error), detail);
    else if (!detail.empty()) // finished, but the file could not be shown: where it is
        Message(u"sExportFinished", int(bn::ui::MessageIcon::Information), detail);
}

void CFileCommands::OnExportToWord()
{
    CExportToWordDialog dialog(SelectedCount(), m_host.MainWindow());
    if (!RunDialog(dialog)) return;
    std::unique_ptr<IWordExport> word = m_parts.wordExport ? m_parts.wordExport() : nullptr;
    if (!word || !word->InitWord()) {
        Message(u"sExportNotAvailable", int(bn::ui::MessageIcon::Warning));
        return;
    }
    const LentMapName name(m_app);
    SetErrorInfo(0, nullptr); // the detail shown on failure is this export's own
    const bool exported =
        word->ExportToWord(static_cast<IDocumentData*>(&m_app), dialog.m_nNumbering, dialog.m_nTableOfContents,
                           dialog.m_nUseTemplate, dialog.m_strTemplatePath.toStdU16String(), dialog.m_nOnlySelected);
    const std::u16string detail = TakeErrorDescription();
    word->Done();
    ReportExport(exported, detail);
    ShowCurrentTaskAgain();
}

void CFileCommands::OnExportToExcel()
{
    CExportToExcelDialog dialog(SelectedCount(), m_host.MainWindow());
    if (!RunDialog(dialog)) return;
    std::unique_ptr<IExcelExport> excel = m_parts.excelExport ? m_parts.excelExport() : nullptr;
    if (!excel || !excel->InitExcel()) {
        Message(u"sExportNotAvailable", int(bn::ui::MessageIcon::Warning));
        return;
    }
    const LentMapName name(m_app);
    SetErrorInfo(0, nullptr);
    const bool exported = excel->ExportToExcel(static_cast<IDocumentData*>(&m_app), dialog.m_nNumbering,
                                               dialog.m_nNotesAsComment, dialog.m_nOutline, dialog.m_nOnlySelected);
    const std::u16string detail = TakeErrorDescription();
    excel->Done();
    ReportExport(exported, detail);
    ShowCurrentTaskAgain();
}

void CFileCommands::OnExportToMindManager()
{
    CExportToMM dialog(SelectedCount(), m_host.MainWindow());
    if (!RunDialog(dialog)) return;
    WaitCursor wait;
    const std::optional<AdapterMatch> match = FindAdapterByExtension(m_app.GetAdapters(), u"mmap");
    if (!match) return;
    CComPtr<IBNAdapter> exporter(match->adapter);
    exporter->Connect(static_cast<IDocumentData*>(&m_app));
    // The export steps the progress window a topic at a time, and the user may cancel it there.
    m_app.AllowProgressCancel(true);
    const HRESULT hr = exporter->FileExport(dialog.m_nOnlySelected ? VARIANT_TRUE : VARIANT_FALSE);
    m_app.AllowProgressCancel(false);
    const bool cancelled = hr == E_ABORT;
    const std::u16string detail = FAILED(hr) && !cancelled ? TakeErrorDescription() : std::u16string();
    // The document's own adapter keeps its connection. Another lets go of the exported map too:
    // it is the user's in MindManager now, and held it would be what that adapter's next Save As
    // writes in place of this map. Disconnected first, its close leaves this map alone.
    if (exporter.p != m_app.GetConnectedAdapter()) {
        exporter->Disconnect();
        exporter->FileClose();
    }
    // A cancel is the user's choice, no failure: the map in MindManager keeps what was written.
    if (cancelled) {
        if (auto* frame = qobject_cast<QMainWindow*>(m_host.MainWindow()))
            frame->statusBar()->showMessage(Tr(u"sExportCancelled"), kCancelledMessageMs);
        return;
    }
    // A MindManager that could not be started says why (the adapter's error information).
    if (FAILED(hr)) Message(u"sExportFailed", int(bn::ui::MessageIcon::Error), detail);
}
