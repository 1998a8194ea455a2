// IBNApplication::Connect: a running host application connects, to keep its map in step with this
// program (no host window) or to send it over once (a host window); and the end of that step when
// the host goes away.
#include "Brennic/core/CApplication.h"

#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IApplicationHost.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/PluginLoader.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/rpc/LocalServer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

using bn::com::CComPtr;
using bn::com::CComQIPtr;

namespace
{

std::u16string Translate(std::u16string_view key)
{
    return g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key);
}

} // namespace

HRESULT CApplication::Connect(IUnknown* pHostApp, BSTR bsHostAppId, LONG hwndHost, VARIANT)
{
    CComPtr<IDocumentData> keep(Self());
    IApplicationHost& host = ModelHook<IApplicationHost>::Get();
    const bool sendTo = hwndHost != 0;

    // 1. The mode. In synchronisation the user first chooses one map or several.
    if (sendTo) {
        host.SetHostConnectionMode(HostSentTo);
        host.SetModeText(Translate(u"sSentFromMM"));
        m_bSyncMode = false;
    } else {
        m_docProperties.SetSyncMode(VARIANT_TRUE);
        m_bSyncMode = true;
        host.SetHostConnectionMode(HostSynchronised);
        host.SetModeText(Translate(u"sSyncWithMM"));
        if (!ModelHook<IApplicationDialogs>::Get().RunDocumentStyleDialog()) return E_FAIL;
    }
    // 2.-5. The window, with the progress window ready for the import.
    m_hwndHost = hwndHost;
    if (const HRESULT hr = OpenMainWindow(); FAILED(hr)) return hr;
    if (!m_progressWnd->HasWindow()) m_progressWnd->Create();
    if (m_pTreeCtrl) m_pTreeCtrl->SetMMAttachmentMode(m_bSyncMode);

    // 6. The first adapter, in load order, that answers exactly VARIANT_TRUE takes the host.
    CComPtr<IBNAdapter> accepted;
    CComPtr<IHostAppSupport> acceptedHost;
    for (size_t i = 0; i < m_adapters.size() && !accepted; ++i) {
        CComPtr<IBNAdapter> adapter = m_adapters[i];
        CComQIPtr<IHostAppSupport> support{static_cast<IUnknown*>(adapter.p)};
        VARIANT_BOOL supports = VARIANT_FALSE;
        if (!support || FAILED(support->SupportsHostApp(bsHostAppId, &supports)) || supports != VARIANT_TRUE) continue;
        accepted = adapter;
        acceptedHost = support;
    }
    if (accepted) {
        if (!sendTo) {
            m_pMMAttachmentEvents = nullptr;
            accepted.QueryInterface(&m_pMMAttachmentEvents.p);
            if (m_pTreeCtrl) m_pTreeCtrl->SetMMAttachmentEvents(m_pMMAttachmentEvents);
        }
        // 7. A refusal ends here, with no adapter connected; the window stays and the client quits
        // the program.
        const HRESULT hr = acceptedHost->ConnectToHostApp(pHostApp, bsHostAppId, sendTo ? VARIANT_TRUE : VARIANT_FALSE);
        if (FAILED(hr)) {
            m_pConnectedAdapter = nullptr;
            // The host went away during the import: nobody may be left to hear the failure. The
            // adapter keeps no part of the map, and the window says so.
            if (!sendTo && bn::com::rpc::isPeerGone(hr)) {
                acceptedHost->DisconnectFromHostApp();
                HostGone(kHostGoneInImportMessage);
            }
            return hr;
        }
    }

    // 8. The accepting adapter is the connected one; with none, the connection failed: nothing would
    // keep a synchronised map in step, and the exit of a synchronised program discards the map.
    m_pConnectedAdapter = accepted;
    m_nDocTypeIndex = 0;
    if (!accepted) return E_FAIL;

    // The map's name for the title, asked once: the title is made while the window paints. It stays
    // the title of a map sent over once, and of one kept after the host went away.
    bn::com::CComBSTR file;
    m_strHostMapName.clear();
    if (SUCCEEDED(accepted->get_FileName(&file)) && file.Length() != 0) m_strHostMapName = file.view();
    // 9. A one-time import is done once the adapter has brought the map over.
    if (sendTo) {
        acceptedHost->DisconnectFromHostApp();
        m_pConnectedAdapter = nullptr;
        SetStandAloneLayout(true);
    } else {
        SetStandAloneLayout(false);
        WatchHost(pHostApp);
    }
    return S_OK;
}

void CApplication::WatchHost(IUnknown* hostApp)
{
    StopWatchingHost();
    m_hostProcess = bn::com::rpc::peerProcessId(hostApp);
    if (m_hostProcess == 0) return; // a host in this process does not go away on its own
    // The channel may close inside a call that waits for the host: the program leaves the host's
    // step once that call has returned.
    m_hostWatch = bn::com::rpc::addPeerGoneHandler([this](pid_t peer) {
        if (peer == m_hostProcess) PostHostGone();
    });
}

void CApplication::StopWatchingHost()
{
    if (m_hostWatch) bn::com::rpc::removePeerGoneHandler(m_hostWatch);
    m_hostWatch = 0;
    m_hostProcess = 0;
}

void CApplication::PostHostGone(int delayMs, const char16_t* messageKey)
{
    QCoreApplication* loop = QCoreApplication::instance();
    if (!loop) return;
    QTimer::singleShot(delayMs, loop, [keep = CComPtr<IDocumentData>(Self()), messageKey] {
        static_cast<CApplication*>(keep.p)->HostGone(messageKey);
    });
}

void CApplication::HostGone(const char16_t* messageKey)
{
    if (!m_bSyncMode) return; // told once, and only while in step
    if (m_progressShown) {
        // Inside the adapter's operation (its progress window lets events pass): its adapter is
        // still at work, and a message box would open inside it, perhaps inside a client's call.
        PostHostGone(50, messageKey);
        return;
    }
    CComPtr<IDocumentData> keep(Self());
    StopWatchingHost();
    // The map becomes the program's own: nothing calls into the host any more, its attachments are
    // out of reach, a save writes a map of this program and leaving it asks to save it.
    // What the adapter could keep only while in step (a map closed here with changes in no file)
    // went somewhere the user is told of, after the word that the host went away.
    std::u16string kept;
    if (CComQIPtr<IHostAppSupport> link{static_cast<IUnknown*>(m_pConnectedAdapter.p)}) {
        SetErrorInfo(0, nullptr);
        if (link->DisconnectFromHostApp() == S_FALSE) kept = TakeAdapterMessage();
    }
    m_pFormerHostAdapter = m_pConnectedAdapter;
    m_pConnectedAdapter = nullptr;
    m_pMMAttachmentEvents = nullptr;
    if (m_pTreeCtrl) {
        m_pTreeCtrl->SetMMAttachmentEvents(nullptr);
        m_pTreeCtrl->SetMMAttachmentMode(false);
    }
    m_bSyncMode = false;
    m_docProperties.SetSyncMode(VARIANT_FALSE);
    LONG tasks = 0;
    if (CTaskTree* tree = TaskTree(); tree && SUCCEEDED(tree->get_CountTasks(&tasks)))
        m_bModified = m_bModified || tasks > 0;
    m_hwndHost = 0;
    IApplicationHost& host = ModelHook<IApplicationHost>::Get();
    host.SetHostConnectionMode(HostStandAlone);
    SetStandAloneLayout(true);
    host.SetModeText(Translate(u"sStandAlone"));
    // In the window, once the call that found the host gone has returned to its caller.
    if (QCoreApplication* loop = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            loop,
            [keep, messageKey, kept] {
                auto* app = static_cast<CApplication*>(keep.p);
                if (!app->m_pFrameWnd) return;
                ModelHook<IApplicationDialogs>::Get().ShowErrorMessage(Translate(messageKey),
                                                                       Translate(u"sBrennicPro"));
                if (!kept.empty() && app->m_pFrameWnd)
                    ModelHook<IApplicationDialogs>::Get().ShowErrorMessage(kept, Translate(u"sBrennicPro"));
            },
            Qt::QueuedConnection);
}

HRESULT CApplication::CallAdapterTelling(const std::function<HRESULT()>& call)
{
    SetErrorInfo(0, nullptr);
    const HRESULT hr = call();
    if (hr == S_FALSE)
        if (std::u16string text = TakeAdapterMessage(); !text.empty()) PostAdapterMessage(std::move(text));
    return hr;
}

void CApplication::PostAdapterMessage(std::u16string text, std::function<void()> then)
{
    QCoreApplication* loop = QCoreApplication::instance();
    if (!loop) {
        if (then) then();
        return;
    }
    QMetaObject::invokeMethod(
        loop,
        [keep = CComPtr<IDocumentData>(Self()), text = std::move(text), then = std::move(then)] {
            if (static_cast<CApplication*>(keep.p)->m_pFrameWnd)
                ModelHook<IApplicationDialogs>::Get().ShowErrorMessage(text, Translate(u"sBrennicPro"));
            if (then) then();
        },
        Qt::QueuedConnection);
}
