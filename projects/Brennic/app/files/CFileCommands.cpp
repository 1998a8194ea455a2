// The file commands proper: New, Open, Save, Save As, the save of a copy, the save prompt, named
// files and inserts, and the adapter steps under them.
#include "Brennic/app/files/CFileCommands.h"

#include "Brennic/app/files/AdapterSearch.h"
#include "Brennic/app/files/CSavedDocumentProperties.h"
#include "Brennic/app/files/FileCommandsText.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/HeapTrim.h"
#include "Brennic/core/StartupTrace.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "common/FailureReason.h"
#include "common/OpenRefusal.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/MenuMnemonics.h"
#include "platform/ui/Prompts.h"

#include <QFile>
#include <QScopedValueRollback>

#include <filesystem>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using bn::ui::MessageAnswer;
using bn::ui::MessageButtons;
using bn::ui::MessageIcon;

namespace
{

constexpr char16_t kDefaultName[] = u"Default";

// The default name of the save dialog: no line breaks, and without its extension.
std::u16string DialogName(std::u16string name)
{
    std::erase_if(name, [](char16_t c) { return c == u'\n' || c == u'\r'; });
    if (name.empty()) name = kDefaultName;
    const size_t slash = name.rfind(u'/');
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) name.resize(dot);
    return name;
}

} // namespace

CFileCommands::CFileCommands(CApplication& app, CTreeExtendedCtrl* tree, IFileCommandsHost& host,
                             FileCommandParts parts)
    : m_app(app), m_pTree(tree), m_host(host), m_parts(std::move(parts))
{
}

QString CFileCommands::DialogCaption(std::u16string_view key) const
{
    // The menu item's text without its mnemonic and the dots that promise a dialog.
    QString caption = bn::ui::withoutMnemonic(Tr(key));
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    return caption;
}

QString CFileCommands::Tr(std::u16string_view key) const
{
    return TranslateKey(key);
}

void CFileCommands::Message(std::u16string_view key, int icon, std::u16string_view detail)
{
    QString text = Tr(key);
    if (!detail.empty()) text += QStringLiteral("\n\n") + QString::fromStdU16String(std::u16string(detail));
    bn::ui::messageBoxes().show(m_host.MainWindow(), text, Tr(u"sBrennicPro"), static_cast<MessageIcon>(icon),
                                MessageButtons::Ok);
}

void CFileCommands::RefuseOpen(std::u16string_view path, std::u16string_view reason)
{
    if (m_pRefusal) {
        *m_pRefusal = OpenRefusalMessage(path, reason);
        return;
    }
    bn::ui::messageBoxes().show(m_host.MainWindow(), QString::fromStdU16String(OpenRefusalMessage(path, reason)),
                                Tr(u"sBrennicPro"), MessageIcon::Error, MessageButtons::Ok);
}

void CFileCommands::SaveCurrentTask()
{
    if (m_pTree) m_pTree->SaveCurrentTask();
}

void CFileCommands::CommitEdits()
{
    if (m_pTree) m_pTree->CommitEdits();
}

std::u16string CFileCommands::BuildOpenFilter() const
{
    return ::BuildOpenFilter(m_app.GetAdapters());
}

std::u16string CFileCommands::BuildSaveFilter() const
{
    return ::BuildSaveFilter(m_app.GetAdapters(), m_host.GetHostConnectionMode());
}

std::optional<std::u16string> CFileCommands::AskOpenPath(const std::u16string& filter, std::u16string_view captionKey,
                                                         const std::u16string& folder)
{
    bn::ui::FileDialogRequest request;
    request.caption = DialogCaption(captionKey);
    request.folder = !folder.empty() ? QString::fromStdU16String(folder)
                     : g_pParams     ? QString::fromStdU16String(g_pParams->DocumentLocation)
                                     : QString();
    request.filters = FilterNames(ParseFilter(filter));
    if (!bn::ui::fileDialogs().getOpenFileName(m_host.MainWindow(), request) || request.fileName.isEmpty())
        return std::nullopt;
    return FullPath(request.fileName.toStdU16String());
}

std::optional<std::u16string> CFileCommands::AskSavePath(const std::u16string& defaultName)
{
    const std::vector<FilterEntry> entries = ParseFilter(BuildSaveFilter());
    bn::ui::FileDialogRequest request;
    request.caption = DialogCaption(u"miSaveAs");
    request.folder = g_pParams ? QString::fromStdU16String(g_pParams->DocumentLocation) : QString();
    request.fileName = QString::fromStdU16String(defaultName);
    request.filters = FilterNames(entries);
    // The name typed may get its extension only here: the question before a file is replaced is
    // asked of the name the file really gets.
    request.confirmOverwrite = false;
    for (;;) {
        if (!bn::ui::fileDialogs().getSaveFileName(m_host.MainWindow(), request) || request.fileName.isEmpty())
            return std::nullopt;
        std::u16string path = FullPath(request.fileName.toStdU16String());
        // A name typed without an extension takes the one of the chosen type.
        if (FileNamePart(path).find(u'.') == std::u16string_view::npos && request.filterIndex >= 0 &&
            size_t(request.filterIndex) < entries.size() && !entries[size_t(request.filterIndex)].extension.isEmpty())
            path += u"." + entries[size_t(request.filterIndex)].extension.toStdU16String();
        switch (ConfirmReplace(path)) {
        case MessageAnswer::Yes:
            return path;
        case MessageAnswer::No: {
            // Another name: the dialog again, where the user left it.
            const std::u16string_view name = FileNamePart(path);
            std::u16string folder = path.substr(0, path.size() - name.size());
            if (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
            request.folder = QString::fromStdU16String(folder);
            request.fileName = QString::fromStdU16String(std::u16string(name));
            continue;
        }
        default:
            return std::nullopt;
        }
    }
}

void CFileCommands::ConnectAfter(IBNAdapter* adapter, LONG index)
{
    // A host application's map is never kept open here: the host holds it.
    if (DocTypeExtension(adapter, 0) == std::optional<std::u16string>(u"mmap")) {
        m_app.SetConnectedAdapter(nullptr);
        return;
    }
    m_app.SetConnectedAdapter(adapter);
    m_app.SetDocTypeIndex(index);
}

HRESULT CFileCommands::OpenWithAdapter(std::u16string_view path, bool insert)
{
    WaitCursor wait;
    // An insert goes below the current topic; an open fills the root list of an emptied map.
    CComPtr<ITaskList> list;
    if (CTask* current = insert && m_pTree ? m_pTree->GetCurrentTask() : nullptr) current->get_Subtasks(&list);
    const std::optional<AdapterMatch> match = FindAdapterForPath(m_app.GetAdapters(), path);
    if (!match) {
        RefuseOpen(path, Tr(u"sCannotOpen").toStdU16String());
        return E_FAIL;
    }
    CComPtr<IBNAdapter> adapter(match->adapter);
    // Save As lets go of the adapter that held the map, and an export of the one it used: an
    // adapter reads into the map only through a connection of its own.
    adapter->Connect(static_cast<IDocumentData*>(&m_app));
    if (!insert) {
        // An open replaces the map. One saved as a host application's map is held by no adapter
        // and unchanged, so the save prompt left it here: it goes, or the file would join it.
        m_app.DeleteContents();
        ForgetRows();
    }
    m_app.DisableRedraw();
    TraceStart("  adapter found");
    // The file as it is read: a save over it asks first when another program wrote it since.
    const bn::win::FileStamp read = insert ? bn::win::FileStamp() : DocumentFileRecord::StampOf(path);
    m_leftOut.clear();
    const HRESULT hr = adapter->FileOpen(match->index, CComBSTR(path), list);
    TraceStart("  adapter read the map");
    const std::u16string detail = TakeErrorDescription();
    if (ITreeControl* tree = m_app.GetTreeCtrl())
        if (CTaskTree* tasks = tree->GetTaskTree()) tasks->ClearUndo();
    if (SUCCEEDED(hr)) {
        if (!insert) {
            ConnectAfter(adapter, match->index);
            m_host.AddToRecentFileList(path);
            RememberFile(path, read);
        }
        m_app.SetModifiedFlag(true);
        if (m_pTree) m_pTree->RefreshTree();
    } else if (!insert) {
        // What a failed open left behind is not a document. A failed insert keeps the map it went into.
        m_app.DeleteContents();
    }
    m_app.EnableRedraw();
    TraceStart("  tree rebuilt");
    // The parser's memory of a large document is free now: it goes back to the system.
    TrimHeapSoon();
    if (FAILED(hr))
        RefuseOpen(path, OpenFailureReason(detail, hr));
    else if (hr == S_FALSE && !detail.empty() && insert)
        TellLeftOut(path, detail);
    else if (hr == S_FALSE)
        m_leftOut = detail; // told once the window names the opened map
    return hr;
}

HRESULT CFileCommands::WriteWithAdapter(std::u16string_view path, AdapterMatch& match)
{
    // The connected adapter first: in step it holds MindManager's map and writes that map whole,
    // where another adapter of the same type would rebuild it from the tree. So does the adapter
    // the document was in step through once MindManager went away.
    const CComPtr<IBNAdapter> connected(m_app.GetConnectedAdapter() ? m_app.GetConnectedAdapter()
                                                                     : m_app.GetFormerHostAdapter());
    const std::optional<AdapterMatch> found = FindAdapterForPath(m_app.GetAdapters(), path, connected);
    if (!found) {
        Message(u"Cannot open file of this type", int(MessageIcon::Error));
        return E_FAIL;
    }
    match = *found;
    CComPtr<IBNAdapter> adapter(match.adapter);
    if (!ConfirmWhatSaveLeavesOut(path, adapter)) return E_ABORT;
    adapter->Connect(static_cast<IDocumentData*>(&m_app));
    SetErrorInfo(0, nullptr);
    const HRESULT hr = adapter->FileSaveAs(CComBSTR(path));
    if (FAILED(hr)) {
        Message(u"sCannotSave", int(MessageIcon::Error), SaveFailureReason(TakeErrorDescription(), hr));
    } else if (hr == S_FALSE) {
        // Saved, with something the user must know (what the file could not keep).
        if (const std::u16string said = TakeErrorDescription(); !said.empty())
            bn::ui::messageBoxes().show(m_host.MainWindow(), QString::fromStdU16String(said), Tr(u"sBrennicPro"),
                                        MessageIcon::Warning, MessageButtons::Ok);
    }
    return hr;
}

HRESULT CFileCommands::SaveWithAdapter(std::u16string_view path)
{
    WaitCursor wait;
    AdapterMatch match;
    const HRESULT hr = WriteWithAdapter(path, match);
    if (FAILED(hr)) return hr;
    m_app.SetModifiedFlag(false);
    RememberFile(path);
    ConnectAfter(match.adapter, match.index);
    m_host.AddToRecentFileList(path);
    if (m_pTree) m_pTree->RefreshTree();
    return hr;
}

HRESULT CFileCommands::SaveCopyWithAdapter(std::u16string_view path)
{
    WaitCursor wait;
    AdapterMatch match;
    const HRESULT hr = WriteWithAdapter(path, match);
    if (SUCCEEDED(hr) && m_diskRecord.Names(path)) RememberFile(path);
    if (SUCCEEDED(hr) && m_pTree) m_pTree->RefreshTree();
    return hr;
}

bool CFileCommands::PromptSaveChanges()
{
    CommitEdits(); // an edit still in a pane or the caption box counts as a change
    VARIANT_BOOL modified = VARIANT_FALSE;
    m_app.IsModified(&modified);
    CComPtr<IBNAdapter> adapter(m_app.GetConnectedAdapter());
    if (!modified) {
        if (!adapter) return true;
        if (m_app.GetDocName() != kDefaultName) m_app.FireFileClose(m_app.GetDocPath());
        adapter->FileClose();
        ForgetRows();
        return true;
    }
    // The prompt names the map, as the title does: a user closing one of several windows knows which.
    const QString prompt =
        Tr(u"sSaveChanges").replace(QStringLiteral("%1"), QString::fromStdU16String(m_app.GetDocTitle()));
    switch (bn::ui::messageBoxes().show(m_host.MainWindow(), prompt, Tr(u"sBrennicPro"), MessageIcon::Question,
                                        MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes: {
        // The map stays as it is, modified, unless it was really written.
        if (!OnFileSave()) return false;
        m_app.SetModifiedFlag(false);
        m_app.FireFileClose(m_app.GetDocPath());
        if (CComPtr<IBNAdapter> connected = m_app.GetConnectedAdapter()) connected->FileClose();
        m_app.DeleteContents();
        m_app.SetConnectedAdapter(nullptr);
        ForgetRows();
        return true;
    }
    case MessageAnswer::No:
        m_app.SetModifiedFlag(false);
        if (adapter) adapter->FileClose();
        m_app.DeleteContents();
        m_app.SetConnectedAdapter(nullptr);
        m_app.SetDocName(kDefaultName);
        ForgetRows();
        return true;
    default:
        return false;
    }
}

void CFileCommands::CloseDocument()
{
    if (CComPtr<IBNAdapter> adapter = m_app.GetConnectedAdapter()) adapter->FileClose();
    m_app.DeleteContents();
    m_app.SetConnectedAdapter(nullptr);
    m_app.SetDocName(kDefaultName);
    ForgetRows();
}

void CFileCommands::ForgetRows()
{
    // The topics the rows showed are gone: nothing of them may stay current, nor what the status
    // bar said of their file, nor a loss agreed to for their file.
    ClearFileNote();
    m_agreedPath.clear();
    m_agreedLoss.clear();
    if (!m_pTree) return;
    m_pTree->ClearCurrentTask();
    m_pTree->RefreshTree();
}

void CFileCommands::AbandonFailedOpen(HRESULT)
{
    // The earlier document is gone (saved, discarded or closed): what is left is a new empty one.
    m_app.SetConnectedAdapter(nullptr);
    m_app.DeleteContents();
    m_app.SetDocName(kDefaultName);
    m_app.SetDocPath(u"");
    m_app.SetModifiedFlag(false);
    ForgetRows();
    m_host.UpdateMainTitle();
    m_host.InvalidateMainWindow();
}

void CFileCommands::RecordOpenedDocument(const std::u16string& name, const std::u16string& path, bool fireOpen)
{
    m_app.SetDocPath(path);
    m_app.SetDocName(name);
    if (fireOpen) m_app.FireFileOpen(path);
    m_host.UpdateMainTitle();
    if (m_pTree) m_pTree->SelectRow(0, false);
}

void CFileCommands::OnFileNew()
{
    if (!PromptSaveChanges()) return;
    if (CComPtr<IBNAdapter> adapter = m_app.GetConnectedAdapter()) {
        adapter->FileClose(); // the adapter empties the map
        m_app.SetConnectedAdapter(nullptr);
    } else if (m_pTree) {
        m_pTree->DeleteContents();
    }
    ForgetRows();
    if (ITreeControl* tree = m_app.GetTreeCtrl())
        if (CTaskTree* tasks = tree->GetTaskTree()) tasks->ClearUndo();
    // The empty map has nothing to save, whatever the flag said while an adapter answered for it.
    m_app.SetModifiedFlag(false);
    m_app.SetDocName(kDefaultName);
    m_host.UpdateMainTitle();
    m_host.InvalidateMainWindow();
}

void CFileCommands::OnFileOpen()
{
    const std::optional<std::u16string> path = AskOpenPath(BuildOpenFilter(), u"miOpen");
    if (!path) return;
    // A file no adapter reads is refused before the open map is touched.
    if (!FindAdapterForPath(m_app.GetAdapters(), *path)) {
        RefuseOpen(*path, Tr(u"sCannotOpen").toStdU16String());
        return;
    }
    const std::u16string name(FileNamePart(*path));
    if (*path == m_app.GetDocPath() && name == m_app.GetDocName()) {
        if (bn::ui::messageBoxes().show(nullptr, Tr(u"sReopenDocument"), Tr(u"sBrennicPro"), MessageIcon::Question,
                                        MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        CloseDocument();
    } else if (!PromptSaveChanges()) {
        return;
    }
    if (FAILED(OpenWithAdapter(*path, false))) {
        AbandonFailedOpen(E_FAIL);
        return;
    }
    RecordOpenedDocument(name, *path, true);
    m_host.UpdateFontControls();
    // The opened map counts as changed and has no adapter: its first save writes it back by its path.
    m_app.SetModifiedFlag(true);
    m_app.SetConnectedAdapter(nullptr);
    m_host.InvalidateMainWindow();
    TellWhatTheOpenLeftOut(*path);
}

bool CFileCommands::OpenDocument(std::u16string_view pathView)
{
    const std::u16string path(pathView);
    // Checked before the open map is touched: a file that cannot be read or a format no adapter
    // reads changes nothing.
    if (const std::u16string problem = FileAccessProblem(path); !problem.empty()) {
        RefuseOpen(path, problem);
        return false;
    }
    if (!FindAdapterForPath(m_app.GetAdapters(), path)) {
        RefuseOpen(path, Tr(u"sCannotOpen").toStdU16String());
        return false;
    }
    if (!PromptSaveChanges()) return false;
    if (FAILED(OpenWithAdapter(path, false))) {
        AbandonFailedOpen(E_FAIL);
        return false;
    }
    RecordOpenedDocument(path, path, true);
    m_host.InvalidateMainWindow();
    TellWhatTheOpenLeftOut(path);
    return true;
}

HRESULT CFileCommands::OpenDocumentForCaller(std::u16string_view pathView)
{
    const std::u16string path(pathView);
    std::u16string refusal;
    const QScopedValueRollback quiet(m_pRefusal, &refusal);
    // Nobody may be asked whether to save: unsaved changes keep the open map.
    SaveCurrentTask();
    VARIANT_BOOL modified = VARIANT_FALSE;
    m_app.IsModified(&modified);
    if (modified) {
        RefuseOpen(path, Tr(u"sOpenMapHasChanges").toStdU16String());
    } else {
        const std::u16string previousName = m_app.GetDocName(), previousPath = m_app.GetDocPath();
        if (OpenDocument(path)) return S_OK;
        // The adapter refused the file while reading it, after the open map (which had no changes)
        // was closed: that map comes back from its file, so that the refusal leaves it as it was.
        if (m_app.GetDocName() == kDefaultName && previousName != kDefaultName && !previousPath.empty()) {
            std::u16string ignored;
            m_pRefusal = &ignored;
            if (OpenDocument(previousPath)) {
                m_app.SetDocName(previousName);
                m_host.UpdateMainTitle();
            }
        }
    }
    bn::com::setErrorInfo(u"CApplication", refusal);
    return E_FAIL;
}

void CFileCommands::InsertDocument(std::u16string_view path)
{
    CComPtr<IDocumentProperties> properties;
    m_app.get_Properties(&properties);
    CSavedDocumentProperties saved(properties);
    if (g_pParams) g_pParams->InsertingDocument = true;
    OpenWithAdapter(path, true);
    if (g_pParams) g_pParams->InsertingDocument = false;
    saved.Restore();
    m_host.InvalidateMainWindow();
}

bool CFileCommands::OnFileSave()
{
    // A caption still being typed is saved with the rest (Ctrl+S leaves its box open).
    CommitEdits();
    // In step the map is the host's and the adapter in step holds it: a save writes a copy, and the
    // program stays in step.
    if (m_host.GetHostConnectionMode() == 1) return OnSaveCopyAs();
    if (CComPtr<IBNAdapter> adapter = m_app.GetConnectedAdapter()) {
        VARIANT_BOOL isNew = VARIANT_FALSE;
        if (const HRESULT asked = adapter->get_FileIsNew(&isNew); FAILED(asked)) {
            Message(u"sCannotSave", int(MessageIcon::Error), SaveFailureReason(TakeErrorDescription(), asked));
            return false;
        }
        if (isNew) return OnFileSaveAs();
        const std::u16string file = FileOf(adapter);
        if (const std::optional<bool> asked = AskIfChangedOnDisk(file)) return *asked;
        // What the document gained since its file was chosen may not fit in it (attachments added to
        // a bare document): asked as Save As asks.
        if (!ConfirmWhatSaveLeavesOut(file, adapter)) return false;
        WaitCursor wait;
        const HRESULT hr = adapter->FileSave();
        // An adapter that only imports (QDX) cannot write its own format: save in a native one.
        if (hr == E_NOTIMPL) return OnFileSaveAs();
        if (hr != S_OK) {
            Message(u"sCannotSave", int(MessageIcon::Error), SaveFailureReason(TakeErrorDescription(), hr));
            return false;
        }
        m_app.SetModifiedFlag(false);
        RememberFile(file);
        return true;
    }
    if (m_app.GetDocName() != kDefaultName) {
        if (const std::optional<bool> asked = AskIfChangedOnDisk(m_app.GetDocPath())) return *asked;
        return SUCCEEDED(SaveWithAdapter(m_app.GetDocPath()));
    }
    return OnFileSaveAs();
}

bool CFileCommands::OnFileSaveAs()
{
    CommitEdits();
    // Letting go of the adapter in step would leave MindManager without the edits that follow.
    if (m_host.GetHostConnectionMode() == 1) return OnSaveCopyAs();
    CComPtr<IBNAdapter> connected(m_app.GetConnectedAdapter());
    std::u16string name;
    if (connected) {
        CComBSTR fileName;
        if (SUCCEEDED(connected->get_FileName(&fileName))) name = fileName.view();
    } else {
        CComPtr<IDocumentProperties> properties;
        CComBSTR title;
        if (SUCCEEDED(m_app.get_Properties(&properties)) && properties && SUCCEEDED(properties->get_Name(&title)))
            name = title.view();
        if (name.empty()) name = m_app.GetDocName();
    }
    const std::optional<std::u16string> path = AskSavePath(DialogName(name));
    if (!path) return false;
    if (connected) connected->Disconnect();
    if (FAILED(SaveWithAdapter(*path))) {
        // The document stays what it was: its name, its path and its adapter, connected again.
        if (connected && m_app.GetConnectedAdapter() == connected)
            connected->Connect(static_cast<IDocumentData*>(&m_app));
        return false;
    }
    m_app.SetDocName(std::u16string(FileNamePart(*path)));
    m_app.SetDocPath(*path);
    m_host.UpdateMainTitle();
    return true;
}

bool CFileCommands::OnSaveCopyAs()
{
    CommitEdits();
    std::u16string name;
    CComPtr<IDocumentProperties> properties;
    CComBSTR title;
    if (SUCCEEDED(m_app.get_Properties(&properties)) && properties && SUCCEEDED(properties->get_Name(&title)))
        name = title.view();
    const std::optional<std::u16string> path = AskSavePath(DialogName(name));
    if (!path) return false;
    WaitCursor wait;
    const std::optional<std::u16string> extension = FileExtension(*path);
    if (extension && QString::fromStdU16String(*extension).toLower() == QStringLiteral("bnp") && m_pTree)
        if (IMMAttachmentEvents* events = m_pTree->MMAttachmentEvents()) events->OnBeforSaveDocument();
    if (FAILED(SaveCopyWithAdapter(*path))) return false;
    m_app.SetDocName(std::u16string(FileNamePart(*path)));
    m_host.UpdateMainTitle();
    return true;
}
