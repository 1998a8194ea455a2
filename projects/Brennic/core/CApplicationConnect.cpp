// IBNApplication::Connect: a running host application connects, to keep its map in step with this
// program (no host window) or to send it over once (a host window).
#include "Brennic/core/CApplication.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/IApplicationHost.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/com/ComBstr.h"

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
            return hr;
        }
    }

    // 8. The accepting adapter is the connected one; with none, the connection failed: nothing would
    // keep a synchronised map in step, and the exit of a synchronised program discards the map.
    m_pConnectedAdapter = accepted;
    m_nDocTypeIndex = 0;
    if (!accepted) return E_FAIL;

    // 9. A one-time import is done once the adapter has brought the map over.
    if (sendTo) {
        acceptedHost->DisconnectFromHostApp();
        m_pConnectedAdapter = nullptr;
        SetStandAloneLayout(true);
    } else {
        // The map's name for the title, asked once: the title is made while the window paints.
        bn::com::CComBSTR file;
        m_strHostMapName.clear();
        if (SUCCEEDED(accepted->get_FileName(&file)) && file.Length() != 0) m_strHostMapName = file.view();
        SetStandAloneLayout(false);
    }
    return S_OK;
}
