// The adapter object, its simple members, the host link and MindManager's process and events.
#include "Addapters/mm6/MindManagerAdapter.h"

#include "Addapters/mm6/CMm6EventSink.h"
#include "Addapters/mm6/MM6AdapterStrings.h"
#include "Addapters/mm6/Mm6Objects.h"
#include "Addapters/mmcommon/MmConnection.h"
#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/MmSyncSettings.h"
#include "platform/com/Activation.h"
#include "platform/com/ErrorInfo.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

constexpr AdapterDocType kDocTypes[] = {{IDS_MMAP_DOCTYPE, IDS_MMAP_FILTER, IDS_MMAP_EXTENSION}};
constexpr LONG kTopicEventMask = 0x1E007;
constexpr LONG kHostDocumentEventMask = 0x1F8;
constexpr LONG kDocumentEventMask = 0x78;

HRESULT NewString(UINT id, BSTR* out)
{
    *out = bn::com::allocBstr(MM6AdapterString(id));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

MindManagerAdapter::MindManagerAdapter()
    : m_bsGroupName(MM6AdapterString(IDS_ATTRIBUTE_GROUP)),
      m_pUpdater(std::make_unique<CTopicUpdater>(m_bsGroupName, m_references, m_copies)),
      m_docTypes(static_cast<IBNAdapter*>(this), kDocTypes, MM6AdapterString)
{
    const MmSyncSettings settings = ReadMmSyncSettings();
    m_vbSyncAllEvents = settings.syncAllEvents;
    m_vbSyncOnlyOneMap = settings.syncOnlyOneMap;
    SetSyncTabletTopicNotes(settings.syncTabletTopicNotes);
}

MindManagerAdapter::~MindManagerAdapter() = default;

void MindManagerAdapter::finalRelease()
{
    UnadviseEvents();
    m_spDocument = nullptr;
    m_spApp = nullptr;
    m_spTaskTree = nullptr;
    m_beforeSaveCopies.RemoveAll();
    m_copies.RemoveAll();
}

HRESULT MindManagerAdapter::Fail(HRESULT hr, UINT textId, std::u16string_view detail)
{
    std::u16string text(MM6AdapterString(textId));
    if (!detail.empty()) text += u" " + std::u16string(detail);
    bn::com::setErrorInfo(u"BNMMAdapter", text, IID_IBNAdapter);
    return hr;
}

// ---- simple members

HRESULT MindManagerAdapter::get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened)
{
    if (!pvbDocIsOpened) return E_POINTER;
    *pvbDocIsOpened = m_spDocument ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT MindManagerAdapter::get_IsModified(VARIANT_BOOL* pvbModified)
{
    if (!pvbModified) return E_POINTER;
    if (!m_bOpenedByAdapter) {
        *pvbModified = VARIANT_FALSE;
        return S_OK;
    }
    if (!m_spDocument) {
        *pvbModified = VARIANT_TRUE;
        return S_OK;
    }
    return CheckGone(m_spDocument->get_IsModified(pvbModified));
}

HRESULT MindManagerAdapter::get_FileName(BSTR* pbsFileName)
{
    if (!pbsFileName) return E_POINTER;
    *pbsFileName = nullptr;
    if (!m_spDocument) return S_OK;
    return CheckGone(m_spDocument->get_FullName(pbsFileName));
}

HRESULT MindManagerAdapter::SyncTabletTopicNotes(VARIANT_BOOL vbSyncTabletTopicNotes)
{
    SetSyncTabletTopicNotes(vbSyncTabletTopicNotes);
    return S_OK;
}

HRESULT MindManagerAdapter::Connect(IDocumentData* pAppTaskData)
{
    m_pDocumentData = pAppTaskData;
    m_spTaskTree = nullptr;
    if (pAppTaskData) pAppTaskData->get_TaskTree(&m_spTaskTree);
    return S_OK;
}

HRESULT MindManagerAdapter::Disconnect()
{
    m_pDocumentData = nullptr;
    return S_OK;
}

HRESULT MindManagerAdapter::GetName(BSTR* pbsName)
{
    if (!pbsName) return E_INVALIDARG;
    return NewString(IDS_PROJNAME, pbsName);
}

HRESULT MindManagerAdapter::GetDescription(BSTR* pbsDescription)
{
    if (!pbsDescription) return E_INVALIDARG;
    return NewString(IDS_DESCRIPTION, pbsDescription);
}

HRESULT MindManagerAdapter::GetDocTypes(IAdapterDocTypes** ppDocTypes)
{
    if (!ppDocTypes) return E_INVALIDARG;
    *ppDocTypes = &m_docTypes;
    m_docTypes.AddRef();
    return S_OK;
}

HRESULT MindManagerAdapter::get_FileIsNew(VARIANT_BOOL* pvbFileIsNew)
{
    if (!pvbFileIsNew) return E_POINTER;
    *pvbFileIsNew = m_vbFileIsNew;
    return S_OK;
}

HRESULT MindManagerAdapter::SaveTemplate(BSTR, VARIANT_BOOL)
{
    return S_OK;
}

HRESULT MindManagerAdapter::DocumentViewUpdate()
{
    if (m_vbSyncOnlyOneMap == VARIANT_TRUE) UpdateMmDocumentData();
    return S_OK;
}

HRESULT MindManagerAdapter::HaveUndo(VARIANT_BOOL* pvbHaveUndo)
{
    if (!pvbHaveUndo) return E_POINTER;
    *pvbHaveUndo = VARIANT_FALSE;
    return S_OK;
}

HRESULT MindManagerAdapter::Undo()
{
    return S_OK;
}

// ---- host link

HRESULT MindManagerAdapter::SupportsHostApp(BSTR bsHostAppId, VARIANT_BOOL* pvbSupports)
{
    if (!pvbSupports) return E_POINTER;
    *pvbSupports =
        bsHostAppId && bn::com::bstrView(bsHostAppId) == u"MindManager.Application.6" ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT MindManagerAdapter::ConnectToHostApp(IUnknown* pHostApp, BSTR, VARIANT_BOOL vbAsSendTo)
{
    DisconnectFromHostApp();
    if (!pHostApp) return E_POINTER;
    m_bConnectedToHost = true;
    m_hrGone = S_OK;
    HRESULT hr = pHostApp->QueryInterface(IID_IMm6Application, reinterpret_cast<void**>(&m_spApp));
    if (FAILED(hr)) {
        m_bConnectedToHost = false;
        return hr;
    }
    CComPtr<IMm6Document> active;
    if (FAILED(m_spApp->get_ActiveDocument(&active))) active = nullptr;
    m_spDocument = active;
    if (FAILED(hr = AdviseEvents())) {
        DisconnectFromHostApp();
        return hr;
    }
    hr = S_OK;
    if (m_spDocument) {
        if (vbAsSendTo == VARIANT_TRUE) {
            m_bSendToMode = true;
            m_vbSyncAllEvents = VARIANT_FALSE;
            hr = ImportSelection(m_spDocument);
        } else if (OneMap()) {
            hr = ImportMap(m_spDocument);
        } else {
            hr = ImportAllMaps();
        }
    }
    SyncEvents(m_vbSyncAllEvents);
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
    if (FAILED(hr)) return hr;
    return hr == S_FALSE ? ReportLeftOut() : S_OK;
}

HRESULT MindManagerAdapter::DisconnectFromHostApp()
{
    UnadviseEvents();
    m_spApp = nullptr;
    m_spDocument = nullptr;
    m_bConnectedToHost = false;
    m_beforeSaveCopies.RemoveAll();
    return S_OK;
}

// ---- MindManager's process and events

HRESULT MindManagerAdapter::LaunchMindManager()
{
    m_spApp = nullptr;
    m_hrGone = S_OK;
    const HRESULT hr = CoCreateInstance(CLSID_Mm6Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm6Application,
                                        reinterpret_cast<void**>(&m_spApp));
    if (FAILED(hr) || !m_spApp) {
        m_spApp = nullptr;
        return Fail(FAILED(hr) ? hr : E_FAIL, IDS_LAUNCH_FAILED);
    }
    return AdviseEvents();
}

HRESULT MindManagerAdapter::EnsureApplication()
{
    if (m_spApp) {
        VARIANT_BOOL visible = VARIANT_FALSE;
        CheckGone(m_spApp->get_Visible(&visible));
    }
    return m_spApp ? S_OK : LaunchMindManager();
}

HRESULT MindManagerAdapter::AdviseEvents()
{
    UnadviseEvents();
    CComPtr<IMmEventManager> manager;
    HRESULT hr = m_spApp ? m_spApp->get_EventManager(&manager) : E_POINTER;
    if (FAILED(hr) || !manager) return CheckGone(FAILED(hr) ? hr : E_FAIL);
    if (FAILED(hr = manager->CreateEventSource(kTopicEventMask, -1, -1, 0, &m_spTopicSource))) return CheckGone(hr);
    hr = manager->CreateEventSource(m_bConnectedToHost ? kHostDocumentEventMask : kDocumentEventMask, -1, -1, 0,
                                    &m_spDocumentSource);
    if (FAILED(hr)) return CheckGone(hr);
    bn::com::createObject(&m_spTopicSink, [this](LONG flag, SHORT phase, IDispatch* object, VARIANT* extra) {
        OnTopicEvent(flag, phase, object, extra);
    });
    bn::com::createObject(&m_spDocumentSink, [this](LONG flag, SHORT phase, IDispatch* object, VARIANT* extra) {
        DocumentEvent(flag, phase, object, extra);
    });
    if (!m_spTopicSink || !m_spDocumentSink) return E_OUTOFMEMORY;
    if (FAILED(hr = AdviseMmEvents(m_spTopicSource, IID_DMm6Events, static_cast<DMm6Events*>(m_spTopicSink), &m_topicCookie))) return hr;
    if (FAILED(hr = AdviseMmEvents(m_spDocumentSource, IID_DMm6Events, static_cast<DMm6Events*>(m_spDocumentSink),
                                  &m_documentCookie)))
        return hr;
    m_bTopicSourceOn = m_bDocumentSourceOn = true;
    m_spTopicSource->Start(0); // its answer does not matter
    return S_OK;
}

void MindManagerAdapter::UnadviseEvents()
{
    if (m_spTopicSink) m_spTopicSink->Clear();
    if (m_spDocumentSink) m_spDocumentSink->Clear();
    if (m_spTopicSource && m_topicCookie) UnadviseMmEvents(m_spTopicSource, IID_DMm6Events, m_topicCookie);
    if (m_spDocumentSource && m_documentCookie) UnadviseMmEvents(m_spDocumentSource, IID_DMm6Events, m_documentCookie);
    m_topicCookie = m_documentCookie = 0;
    m_spTopicSource = nullptr;
    m_spDocumentSource = nullptr;
    m_spTopicSink = nullptr;
    m_spDocumentSink = nullptr;
    m_bTopicSourceOn = m_bDocumentSourceOn = false;
}

void MindManagerAdapter::SetTopicEvents(bool on)
{
    if (!m_spTopicSource || m_bTopicSourceOn == on) return;
    m_bTopicSourceOn = on;
    CheckGone(m_spTopicSource->put_Enabled(on ? VARIANT_TRUE : VARIANT_FALSE));
}

void MindManagerAdapter::SetDocumentEvents(bool on)
{
    if (!m_spDocumentSource || m_bDocumentSourceOn == on) return;
    m_bDocumentSourceOn = on;
    CheckGone(m_spDocumentSource->put_Enabled(on ? VARIANT_TRUE : VARIANT_FALSE));
}

HRESULT MindManagerAdapter::CheckGone(HRESULT hr)
{
    if (mm6::IsGone(hr)) DropMindManager(hr);
    return hr;
}

void MindManagerAdapter::DropMindManager(HRESULT why)
{
    m_hrGone = why;
    // Nothing of the old process can be reached: its sources and objects are only let go.
    if (m_spTopicSink) m_spTopicSink->Clear();
    if (m_spDocumentSink) m_spDocumentSink->Clear();
    m_topicCookie = m_documentCookie = 0;
    m_spTopicSource = nullptr;
    m_spDocumentSource = nullptr;
    m_bTopicSourceOn = m_bDocumentSourceOn = false;
    m_spApp = nullptr;
    m_spDocument = nullptr;
    if (m_bConnectedToHost) {
        m_bConnectedToHost = false;
        m_beforeSaveCopies.RemoveAll();
        Fail(RPC_E_DISCONNECTED, IDS_MM_GONE);
    }
    m_references.Clear();
}

HRESULT MindManagerAdapter::TopicMissing()
{
    VARIANT_BOOL visible = VARIANT_FALSE;
    const HRESULT hr = m_spApp ? CheckGone(m_spApp->get_Visible(&visible)) : m_hrGone;
    return mm6::IsGone(hr) ? hr : E_FAIL;
}

CComPtr<IMmDocuments> MindManagerAdapter::Documents()
{
    CComPtr<IMmDocuments> documents;
    if (!m_spApp || FAILED(CheckGone(m_spApp->get_Documents(VARIANT_FALSE, &documents)))) documents = nullptr;
    return documents;
}

CComPtr<ITaskTree> MindManagerAdapter::TaskTree()
{
    CComPtr<ITaskTree> tree;
    if (!m_pDocumentData || FAILED(m_pDocumentData->get_TaskTree(&tree))) tree = nullptr;
    return tree;
}

MindManagerAdapter::BusyScope::BusyScope(MindManagerAdapter& adapter, bool documentEventsToo, bool topicEventsToo)
    : m_adapter(adapter), m_topicWasOn(adapter.m_bTopicSourceOn), m_documentWasOn(adapter.m_bDocumentSourceOn),
      m_topics(topicEventsToo), m_documents(documentEventsToo)
{
    ++m_adapter.m_nBusy;
    if (m_topics) m_adapter.SetTopicEvents(false);
    if (m_documents) m_adapter.SetDocumentEvents(false);
}

MindManagerAdapter::BusyScope::~BusyScope()
{
    if (m_documents && m_documentWasOn) m_adapter.SetDocumentEvents(true);
    if (m_topics && m_topicWasOn) m_adapter.SetTopicEvents(true);
    --m_adapter.m_nBusy;
}
