// IDocumentData: the one interface through which adapters and add-ins work on the open document
// and the user interface. The event sinks, commands and status panes are in their own files.
#include "Brennic/core/CApplication.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/HeapTrim.h"
#include "Brennic/core/IFileCommands.h"
#include "Brennic/core/IMainFrame.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/StartupTrace.h"
#include "platform/com/Bstr.h"

HRESULT CApplication::get_TaskTree(ITaskTree** ppTaskTree)
{
    if (!ppTaskTree) return E_POINTER;
    *ppTaskTree = nullptr;
    CTaskTree* tree = TaskTree();
    if (!tree) return E_UNEXPECTED;
    *ppTaskTree = tree;
    tree->AddRef();
    return S_OK;
}

HRESULT CApplication::InvalidateSelectedTask()
{
    if (!m_pTreeCtrl) return E_UNEXPECTED;
    m_pTreeCtrl->RefreshCurrentTaskPanes();
    return S_OK;
}

HRESULT CApplication::get_Properties(IDocumentProperties** ppProperties)
{
    if (!ppProperties) return E_POINTER;
    *ppProperties = &m_docProperties;
    m_docProperties.AddRef();
    return S_OK;
}

HRESULT CApplication::DeleteContents()
{
    CTaskTree* tree = TaskTree();
    if (!tree) return E_UNEXPECTED;
    m_pFormerHostAdapter = nullptr; // the maps it kept were of this document
    tree->ClearUndo();
    bn::com::CComBSTR empty(u"");
    m_docProperties.put_Name(empty);
    m_docProperties.put_Description(empty);
    tree->Reset();
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
    // A large map leaves tens of megabytes free in the heap; they go back to the system.
    TrimHeapSoon();
    return S_OK;
}

HRESULT CApplication::ExpandTask(ITask*, VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CApplication::AddTreeColumn(BSTR bsColumnCaption, IBNDrawColumnHandler* pDrawHandler, LONG nWidth,
                                    ULONG dwColor, ULONG* pdwCookie)
{
    if (!m_pTreeCtrl) return E_UNEXPECTED;
    m_pTreeCtrl->AddTreeColumn(bn::com::bstrView(bsColumnCaption), nWidth, false, dwColor, pDrawHandler, pdwCookie);
    return S_OK;
}

HRESULT CApplication::RemoveTreeColumn(ULONG dwCookie)
{
    if (!m_pTreeCtrl) return E_UNEXPECTED;
    m_pTreeCtrl->RemoveTreeColumn(dwCookie);
    return S_OK;
}

HRESULT CApplication::ShowTask(LONG nTaskId)
{
    if (!m_pTreeCtrl) return E_UNEXPECTED;
    m_pTreeCtrl->ShowTask(nTaskId);
    return S_OK;
}

HRESULT CApplication::FileOpen(BSTR bsFileName)
{
    IFileCommands* files = m_pFrameWnd ? m_pFrameWnd->GetFileCommands() : nullptr;
    if (!files) return E_UNEXPECTED;
    // The caller learns whether the map is open, and why not: what it does next (showing a topic)
    // needs it. A call never waits for a message box.
    return files->OpenDocumentForCaller(bn::com::bstrView(bsFileName));
}

HRESULT CApplication::ProgressNextTask()
{
    m_progressWnd->Step();
    // The caller stops where it is; one that cannot stop soundly never shows the Cancel button.
    return m_progressWnd->Cancelled() ? E_ABORT : S_OK;
}

void CApplication::AllowProgressCancel(bool allowed)
{
    if (!m_progressWnd->HasWindow()) m_progressWnd->Create();
    m_progressWnd->AllowCancel(allowed);
}

HRESULT CApplication::ShowProgress(LONG nCount)
{
    if (!m_progressWnd->HasWindow()) m_progressWnd->Create();
    TraceStart("  progress window made");
    m_progressShown = true;
    m_progressWnd->Show();
    TraceStart("  progress window shown");
    m_progressWnd->Start(nCount);
    return S_OK;
}

HRESULT CApplication::HideProgress()
{
    m_progressShown = false;
    m_progressWnd->Hide();
    return S_OK;
}

HRESULT CApplication::SetOnlyOneRoot()
{
    if (g_pParams) g_pParams->SyncOnlyOneMap = 1;
    return S_OK;
}

HRESULT CApplication::EnableRedraw()
{
    if (!m_pTreeCtrl) return E_UNEXPECTED;
    m_pTreeCtrl->SetRedrawDisabled(false);
    m_pTreeCtrl->RefreshTree();
    return S_OK;
}

HRESULT CApplication::DisableRedraw()
{
    if (!m_pTreeCtrl) return E_UNEXPECTED;
    m_pTreeCtrl->SetRedrawDisabled(true);
    return S_OK;
}

HRESULT CApplication::ReleaseUndo()
{
    CTaskTree* tree = TaskTree();
    if (!tree) return E_UNEXPECTED;
    m_pFormerHostAdapter = nullptr; // the maps it kept were of this document
    tree->ClearUndo();
    return S_OK;
}

HRESULT CApplication::TranslateString(BSTR bsString, BSTR* pbsTranslatedString)
{
    const std::u16string_view key = bn::com::bstrView(bsString);
    const std::u16string text = g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key);
    if (!pbsTranslatedString) return S_OK;
    *pbsTranslatedString = bn::com::allocBstr(text);
    return *pbsTranslatedString ? S_OK : E_OUTOFMEMORY;
}

HRESULT CApplication::TranslateChildControls(LONG hWnd)
{
    ModelHook<IApplicationDialogs>::Get().TranslateChildControls(hWnd);
    return S_OK;
}
