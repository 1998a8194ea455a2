#include "Brennic/core/CApplication.h"

#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ClipboardFormat.h"
#include "Brennic/core/IApplicationHost.h"
#include "Brennic/core/IMainFrame.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/PluginLoader.h"
#include "platform/com/rpc/LocalServer.h"

#include <new>

using bn::com::CComPtr;
using bn::com::CComQIPtr;

CApplication::CApplication()
    : m_progressWnd(ModelHook<IApplicationDialogs>::Get().CreateProgressWindow()), m_docProperties(Self())
{
    if (!m_progressWnd || FAILED(bn::com::createObject(&m_pResizableBar))) throw std::bad_alloc();
}

CApplication::~CApplication()
{
    // The order in which the object lets go of what it holds. Adapters and add-ins get no
    // Disconnect or OnDisconnect here: UnloadAll sends those.
    StopWatchingHost();
    m_pResizableBar = nullptr;
    m_pMMAttachmentEvents = nullptr;
    m_pConnectedAdapter = nullptr;
    m_pFormerHostAdapter = nullptr;
    m_adapters.clear();
    m_addIns.clear();
    m_statusPanes.clear();
    m_commands.clear();
    m_taskMenuCommands.clear();
    m_eventSinks.clear();
    m_progressWnd.reset();
}

HRESULT CApplication::queryExtraInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IDocumentProperties) {
        *ppv = static_cast<IDocumentProperties*>(&m_docProperties);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void CApplication::SetDocument(ITreeControl* treeCtrl)
{
    m_pTreeCtrl = treeCtrl;
}

void CApplication::SetMainWnd(IMainFrame* frame)
{
    m_pFrameWnd = frame;
    m_pResizableBar->SetFrameWnd(frame);
}

HRESULT CApplication::OpenMainWindow()
{
    // The window may hand out this object and release it before it returns.
    CComPtr<IDocumentData> keep(Self());
    const bool hadUserControl = bn::com::rpc::userControl();
    bn::com::rpc::setUserControl(true);
    const HRESULT hr = ModelHook<IApplicationHost>::Get().CreateMainWindow(this, true);
    if (FAILED(hr)) {
        // No window: the process still ends when its client lets go.
        bn::com::rpc::setUserControl(hadUserControl);
        return hr;
    }
    // The window paints from this object: it stays alive while the window does, also when the
    // server runs down below.
    if (!m_pWindowReference) m_pWindowReference = Self();
    if (bn::com::rpc::clientGone()) {
        // The client died while the window opened (a start screen shown for it was ended): nobody
        // asked for the window any more, so the server runs down as it would without it.
        bn::com::rpc::setUserControl(hadUserControl);
        ModelHook<IApplicationHost>::Get().PostQuitMessage(0);
        return RPC_E_DISCONNECTED;
    }
    return S_OK;
}

void CApplication::OnMainWindowDestroyed()
{
    SetMainWnd(nullptr);
    SetDocument(nullptr);
    // Last: this may be the reference that keeps the object alive.
    m_pWindowReference = nullptr;
}

std::u16string CApplication::GetDocTitle() const
{
    std::u16string name = m_strDocName;
    // A map that came from the host and has no file here yet is known by the host's name for it.
    if (name == u"Default" && !m_strHostMapName.empty()) name = m_strHostMapName;
    const size_t slash = name.find_last_of(u'/');
    if (slash != std::u16string::npos && slash + 1 < name.size()) name.erase(0, slash + 1);
    return name;
}

void CApplication::SetStandAloneLayout(bool standAlone)
{
    m_bStandAlone = standAlone;
    if (m_pFrameWnd) m_pFrameWnd->SetStandAloneLayout(standAlone);
}

HRESULT CApplication::GetResizableBar(IResizableBar** ppBar)
{
    if (!ppBar) return E_POINTER;
    *ppBar = m_pResizableBar;
    (*ppBar)->AddRef();
    return S_OK;
}

void CApplication::SetModifiedFlag(bool modified)
{
    m_bModified = modified;
    // A saved (or discarded) map is unchanged from here on, whatever its undo list holds.
    if (!modified)
        if (CTaskTree* tree = TaskTree()) tree->MarkSaved();
}

CTaskTree* CApplication::TaskTree() const
{
    return m_pTreeCtrl ? m_pTreeCtrl->GetTaskTree() : nullptr;
}

HRESULT CApplication::IsModified(VARIANT_BOOL* pvbModified)
{
    if (!pvbModified) return E_POINTER;
    if (CComPtr<IBNAdapter> adapter = m_pConnectedAdapter) return adapter->get_IsModified(pvbModified);
    const CTaskTree* tree = TaskTree();
    const bool modified = (tree && tree->ChangedSinceSaved()) || m_bModified;
    *pvbModified = modified ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

void CApplication::RegisterTaskClipboardFormat()
{
    m_nTaskClipboardFormat = RegisterClipboardFormat(u"BNTaskClipboardFormat");
}

HRESULT CApplication::Open()
{
    return OpenMainWindow();
}

HRESULT CApplication::Disconnect()
{
    CComPtr<IDocumentData> keep(Self());
    // What the user typed last is still in the editors: it goes to the host before the program
    // lets go of it (and ends).
    if (m_pTreeCtrl && m_pConnectedAdapter) m_pTreeCtrl->CommitEdits();
    StopWatchingHost();
    // A map the adapter kept only while in step (closed here with changes in no file) went somewhere
    // the user is told of: once the client has its answer, and the program ends after the word.
    std::u16string kept;
    if (CComQIPtr<IHostAppSupport> host{static_cast<IUnknown*>(m_pConnectedAdapter.p)}) {
        SetErrorInfo(0, nullptr);
        if (host->DisconnectFromHostApp() == S_FALSE) kept = TakeAdapterMessage();
    }
    m_pConnectedAdapter = nullptr;
    SetStandAloneLayout(true);
    m_hwndHost = 0;
    if (!kept.empty() && m_pFrameWnd) {
        PostAdapterMessage(std::move(kept), [keep] { static_cast<CApplication*>(keep.p)->Quit(); });
        return S_OK;
    }
    return Quit();
}

HRESULT CApplication::Quit()
{
    // The exit sequence may release the last reference to this object before it returns.
    CComPtr<IDocumentData> keep(Self());
    if (m_pFrameWnd) {
        m_pFrameWnd->SendExitCommand();
    } else {
        UnloadAll();
        ModelHook<IApplicationHost>::Get().PostQuitMessage(0);
    }
    return S_OK;
}

HRESULT CApplication::ShowWindow()
{
    if (m_pFrameWnd) m_pFrameWnd->BringToFront();
    return S_OK;
}
