// The file commands of templates, autosave, the settings and the document properties.
#include "Brennic/app/files/CFileCommands.h"

#include "Brennic/app/files/AdapterSearch.h"
#include "Brennic/app/files/FileCommandsText.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{
// The template dialogs offer fixed types; the adapters are not asked.
constexpr char16_t kTemplateFilter[] =
    u"BNP document (*.bnp)|*.bnp|BN document (*.bn)|*.bn|QDX document (*.qdx)|*.qdx||";
} // namespace

std::u16string CFileCommands::TemplateFolder() const
{
    return m_parts.templateFolder ? m_parts.templateFolder() : std::u16string();
}

void CFileCommands::OnFileNewFromTemplate()
{
    const std::optional<std::u16string> path = AskOpenPath(kTemplateFilter, u"miNewFromTemplate", TemplateFolder());
    if (!path || !PromptSaveChanges()) return;
    // A new document: no adapter holds it, so its first save asks for a name.
    m_app.SetConnectedAdapter(nullptr);
    m_app.DeleteContents();
    ForgetRows(); // the template's topics go into the root list
    const HRESULT hr = OpenWithAdapter(*path, true);
    m_app.SetDocName(u"Default");
    m_app.SetDocPath(u"");
    if (FAILED(hr)) m_app.SetModifiedFlag(false);
    m_host.UpdateMainTitle();
    if (m_pTree) m_pTree->SelectRow(0, false);
    m_host.InvalidateMainWindow();
}

void CFileCommands::OnInsertFromTemplate()
{
    const std::optional<std::u16string> path = AskOpenPath(kTemplateFilter, u"miOpenToMenu", TemplateFolder());
    if (!path) return;
    WaitCursor wait;
    InsertDocument(*path);
    m_host.UpdateMainTitle();
}

void CFileCommands::SaveAsTemplate(std::u16string_view path, VARIANT_BOOL vbSelected)
{
    // Every document type of extension "bnp" writes the template; the open document's adapter
    // stays what it was.
    for (const AdapterMatch& match : FindAdaptersByExtension(m_app.GetAdapters(), u"bnp")) {
        CComPtr<IBNAdapter> adapter(match.adapter);
        adapter->Connect(static_cast<IDocumentData*>(&m_app));
        if (FAILED(adapter->SaveTemplate(CComBSTR(path), vbSelected)))
            bn::ui::messageBoxes().show(nullptr, Tr(u"sCantCrFile"), Tr(u"sBrennicPro"), bn::ui::MessageIcon::Error,
                                        bn::ui::MessageButtons::Ok);
        else if (m_pTree)
            m_pTree->RefreshTree();
    }
}

void CFileCommands::SaveToTemplate(VARIANT_BOOL vbSelected)
{
    if (!m_parts.chooseTemplatePath) return;
    SaveCurrentTask();
    const std::optional<std::u16string> path = m_parts.chooseTemplatePath(m_host.MainWindow());
    if (!path) return;
    SaveAsTemplate(*path, vbSelected);
    if (m_parts.templateSaved) m_parts.templateSaved(*path);
}

void CFileCommands::OnSaveAllToTemplate()
{
    SaveToTemplate(VARIANT_FALSE);
}

void CFileCommands::OnSaveSelectedToTemplate()
{
    SaveToTemplate(VARIANT_TRUE);
}

void CFileCommands::OnAutosaveTimer()
{
    CComPtr<IBNAdapter> adapter(m_app.GetConnectedAdapter());
    if (!adapter) return;
    // A map that was never saved has no file to write to.
    VARIANT_BOOL isNew = VARIANT_TRUE;
    if (FAILED(adapter->get_FileIsNew(&isNew)) || isNew) return;
    SaveCurrentTask();
    // A file another program wrote since is not written over unasked: the status bar says why this
    // save did not happen, and Ctrl+S asks what to keep.
    const std::u16string file = FileOf(adapter);
    if (m_diskRecord.ChangedOnDisk(file)) {
        ShowFileNote(Tr(u"sAutosaveSkipped").replace(QStringLiteral("%1"), QString::fromStdU16String(file)));
        return;
    }
    // Nor is a loss the user has not agreed to (attachments added to a bare document): only a save
    // that asks may drop them.
    if (const std::optional<SourceLeftOut> lost = UnagreedLeftOut(file, adapter)) {
        ShowFileNote(Tr(u"sAutosaveLeavesOut")
                         .arg(QString::fromStdU16String(std::u16string(FileNamePart(file))),
                              QString::fromStdU16String(lost->what)));
        return;
    }
    WaitCursor wait;
    if (adapter->FileSave() == S_OK) {
        m_app.SetModifiedFlag(false);
        RememberFile(file);
    } else
        TakeErrorDescription(); // a failed autosave is silent; its error text goes with it
}

void CFileCommands::OnAutosaveSettings()
{
    if (!m_parts.autosave) return;
    SaveCurrentTask();
    m_parts.autosave(m_host.MainWindow(), [this] { m_host.UpdateAutosaveTimer(); });
}

void CFileCommands::OnOptions()
{
    if (!m_parts.options) return;
    m_parts.options(m_host.MainWindow(), [this] { m_host.UpdateAutosaveTimer(); });
    m_host.InvalidateMainWindow();
}

void CFileCommands::OnDocumentProperties()
{
    if (!m_parts.documentProperties) return;
    CComPtr<IDocumentProperties> properties;
    if (FAILED(m_app.get_Properties(&properties)) || !properties) return;
    if (!m_parts.documentProperties(m_host.MainWindow(), properties)) return;
    m_host.InvalidateMainWindow();
    if (CComPtr<IBNAdapter> adapter = m_app.GetConnectedAdapter()) adapter->DocumentViewUpdate();
}
