// The adapter object, its simple members, the host link and MindManager's process and events.
#include "Addapters/mm5/MindManagerAdapter.h"

#include "Addapters/mm5/MM5AdapterStrings.h"
#include "Addapters/mmcommon/MmConnection.h"
#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/MmSyncSettings.h"
#include "platform/com/Activation.h"
#include "platform/com/ErrorInfo.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// The adapter's single document type, given as the string ids of its type name, its file filter
// and its extension.
constexpr AdapterDocType kDocTypes[] = {{IDS_MMAP_DOCTYPE, IDS_MMAP_FILTER, IDS_MMAP_EXTENSION}};
constexpr LONG kTopicEventMask = 7;            // added, deleted, modified
// 504 is the 120 of kDocumentEventMask plus 128 and 256. AdviseEvents picks this mask only when
// m_bHostConnected is set, so DocumentEvent's cases 128 and 256 can arrive only on a link made by
// ConnectToHostApp.
constexpr LONG kHostDocumentEventMask = 504;   // added, opened, saved, closed, activated, deactivated
constexpr LONG kDocumentEventMask = 120;       // added, opened, saved, closed

} // namespace

// The saved sync settings are read once, here. Tablet-note syncing goes through its setter, which
// SyncTabletTopicNotes also calls later; the other two settings are stored as read and changed
// only by the commands that set them.
MindManagerAdapter::MindManagerAdapter()
    : CDocumentAdapterBase(kDocTypes, {MM5AdapterString, IDS_PROJNAME, IDS_DESCRIPTION, IDS_MMAP_DOCTYPE}),
      m_bsGroupName(MM5AdapterString(IDS_ATTRIBUTE_GROUP))
{
    const MmSyncSettings settings = ReadMmSyncSettings();
    m_vbSyncAllEvents = settings.syncAllEvents;
    SetSyncTabletTopicNotes(settings.syncTabletTopicNotes);
    m_vbSyncOnlyOneMap = settings.syncOnlyOneMap;
}

MindManagerAdapter::~MindManagerAdapter() = default;

// Events are unadvised before anything else goes, so neither sink calls back while the members are
// cleared. The relationships and the registry are cleared before the document and application
// pointers are released.
void MindManagerAdapter::finalRelease()
{
    UnadviseEvents();
    m_relationships.clear();
    ClearRegistry();
    m_spDocument = nullptr;
    m_spApp = nullptr;
    m_sentTopics.clear();
}

// Sets the COM error info with the adapter's name as source and the text of textId, then returns
// hr unchanged, so callers can write "return Fail(hr, id)".
HRESULT MindManagerAdapter::Fail(HRESULT hr, UINT textId)
{
    bn::com::setErrorInfo(MM5AdapterString(IDS_PROJNAME), MM5AdapterString(textId), IID_IBNAdapter);
    return hr;
}

// ---- simple members

HRESULT MindManagerAdapter::get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened)
{
    if (!pvbDocIsOpened) return E_POINTER;
    *pvbDocIsOpened = m_spDocument ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Outside file mode the answer is always false. In file mode, a lost map counts as modified, and
// an open map answers with MindManager's own flag.
HRESULT MindManagerAdapter::get_IsModified(VARIANT_BOOL* pvbModified)
{
    if (!pvbModified) return E_POINTER;
    if (!m_bFileMode) {
        *pvbModified = VARIANT_FALSE;
        return S_OK;
    }
    if (!m_spDocument) {
        *pvbModified = VARIANT_TRUE;
        return S_OK;
    }
    // CheckGone drops the whole link to MindManager when mmobj::IsGone judges the failure, and the
    // failing code is still returned.
    return CheckGone(m_spDocument->get_IsModified(pvbModified));
}

HRESULT MindManagerAdapter::get_FileName(BSTR* pbsFileName)
{
    if (!pbsFileName) return E_POINTER;
    *pbsFileName = nullptr;
    // No current map is not an error: the name comes back null with S_OK.
    if (!m_spDocument) return S_OK;
    return CheckGone(m_spDocument->get_FullName(pbsFileName));
}

HRESULT MindManagerAdapter::SyncTabletTopicNotes(VARIANT_BOOL vbSyncTabletTopicNotes)
{
    SetSyncTabletTopicNotes(vbSyncTabletTopicNotes);
    return S_OK;
}

// Accepted and ignored: this adapter saves no templates.
HRESULT MindManagerAdapter::SaveTemplate(BSTR, VARIANT_BOOL)
{
    return S_OK;
}

HRESULT MindManagerAdapter::DocumentViewUpdate()
{
    // Only a one-map sync writes the document's properties back into the map.
    if (m_vbSyncOnlyOneMap == VARIANT_TRUE) UpdateMmDocumentProperties();
    return S_OK;
}

// ---- host link

HRESULT MindManagerAdapter::SupportsHostApp(BSTR bsHostAppId, VARIANT_BOOL* pvbSupports)
{
    // Only this exact id string matches; a null BSTR answers false.
    if (!pvbSupports) return E_POINTER;
    *pvbSupports =
        bsHostAppId && bn::com::bstrView(bsHostAppId) == u"MindManager.Application.5" ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT MindManagerAdapter::ConnectToHostApp(IUnknown* pHostApp, BSTR, VARIANT_BOOL vbAsSendTo)
{
    // Any earlier link is undone first, even when pHostApp then turns out to be null.
    DisconnectFromHostApp();
    if (!pHostApp) return E_POINTER;
    HRESULT hr = pHostApp->QueryInterface(IID_IMm5Application, reinterpret_cast<void**>(&m_spApp));
    if (FAILED(hr) || !m_spApp) {
        m_spApp = nullptr;
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    m_bHostConnected = true;
    CComPtr<IMm5Document> active;
    // A failed query leaves no current map, but the link itself stands and events are still
    // advised.
    if (FAILED(CheckGone(m_spApp->get_ActiveDocument(&active)))) active = nullptr;
    m_spDocument = active;
    AdviseEvents(); // a link without events still imports
    hr = S_OK;
    if (m_spDocument) {
        // A send-to imports only the selection and turns full event sync off, so SyncEvents below
        // keeps the map out of step afterwards.
        if (vbAsSendTo == VARIANT_TRUE) {
            m_bSendToMode = true;
            m_vbSyncAllEvents = VARIANT_FALSE;
            hr = ImportSelection(m_spDocument);
        } else if (OneMap()) {
            hr = ImportMap(m_spDocument);
        } else {
            hr = UpdateDocumentData(m_spDocument, nullptr);
        }
    }
    // Runs after the import, whose BusyScope has already put the sources back as they were.
    SyncEvents(m_vbSyncAllEvents);
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
    // Any success code from the import is reported as plain S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT MindManagerAdapter::DisconnectFromHostApp()
{
    UnadviseEvents();
    m_spApp = nullptr;
    m_spDocument = nullptr;
    m_bHostConnected = false;
    return S_OK;
}

// ---- MindManager's process and events

HRESULT MindManagerAdapter::LaunchMindManager()
{
    // Any earlier application pointer is released first. MindManager is started as a local server;
    // a success that still gives no pointer is reported as E_FAIL with the launch-failed text.
    m_spApp = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_Mm5Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm5Application,
                                        reinterpret_cast<void**>(&m_spApp));
    if (FAILED(hr) || !m_spApp) {
        m_spApp = nullptr;
        return Fail(FAILED(hr) ? hr : E_FAIL, IDS_LAUNCH_FAILED);
    }
    AdviseEvents();
    return hr;
}

HRESULT MindManagerAdapter::EnsureApplication()
{
    // get_Visible serves only as a probe: if MindManager has gone, CheckGone clears m_spApp, and a
    // new process is launched below.
    if (m_spApp) {
        VARIANT_BOOL visible = VARIANT_FALSE;
        CheckGone(m_spApp->get_Visible(&visible));
    }
    return m_spApp ? S_OK : LaunchMindManager();
}

void MindManagerAdapter::ReleaseMindManager()
{
    UnadviseEvents();
    // The ties and waiting topics hold MindManager's objects; held, they would keep a hidden one alive.
    ClearRegistry();
    m_spDocument = nullptr;
    m_spApp = nullptr;
}

// Builds two event sources, one for topics and one for documents, each with a sink whose callback
// forwards to OnTopicEvent or DocumentEvent on this object. Any earlier advice is undone first.
// Every failure from MindManager passes through CheckGone, so a vanished process is dropped on the
// way.
HRESULT MindManagerAdapter::AdviseEvents()
{
    UnadviseEvents();
    CComPtr<IMmEventManager> manager;
    HRESULT hr = m_spApp ? m_spApp->get_EventManager(&manager) : E_POINTER;
    if (FAILED(hr) || !manager) return CheckGone(FAILED(hr) ? hr : E_FAIL);
    // The -1, -1 and 0 arguments are passed as they stand for both sources; only the event mask
    // differs between them.
    if (FAILED(hr = manager->CreateEventSource(kTopicEventMask, -1, -1, 0, &m_spTopicSource))) return CheckGone(hr);
    hr = manager->CreateEventSource(m_bHostConnected ? kHostDocumentEventMask : kDocumentEventMask, -1, -1, 0,
                                    &m_spDocumentSource);
    if (FAILED(hr)) return CheckGone(hr);
    bn::com::createObject(&m_spTopicSink, [this](LONG flag, SHORT phase, IDispatch* object, VARIANT* extra) {
        OnTopicEvent(flag, phase, object, extra);
    });
    bn::com::createObject(&m_spDocumentSink, [this](LONG flag, SHORT phase, IDispatch* object, VARIANT* extra) {
        DocumentEvent(flag, phase, object, extra);
    });
    // createObject leaving either sink null is reported as out of memory.
    if (!m_spTopicSink || !m_spDocumentSink) return E_OUTOFMEMORY;
    hr = AdviseMmEvents(m_spTopicSource, IID_DMm5Events, static_cast<DMm5Events*>(m_spTopicSink), &m_topicCookie);
    if (FAILED(hr)) return hr;
    hr = AdviseMmEvents(m_spDocumentSource, IID_DMm5Events, static_cast<DMm5Events*>(m_spDocumentSink),
                        &m_documentCookie);
    if (FAILED(hr)) return hr;
    // Both flags are set only after both sinks are advised, so the setters below compare against a
    // true state. Only the topic source is started here.
    m_bTopicSourceOn = m_bDocumentSourceOn = true;
    m_spTopicSource->Start(0); // its answer does not matter
    return S_OK;
}

// Every step checks its pointer or cookie first, so this can run with nothing advised. The cookies
// are zeroed so that a later call does not unadvise a second time.
void MindManagerAdapter::UnadviseEvents()
{
    if (m_spTopicSink) m_spTopicSink->Clear();
    if (m_spDocumentSink) m_spDocumentSink->Clear();
    if (m_spTopicSource && m_topicCookie) UnadviseMmEvents(m_spTopicSource, IID_DMm5Events, m_topicCookie);
    if (m_spDocumentSource && m_documentCookie) UnadviseMmEvents(m_spDocumentSource, IID_DMm5Events, m_documentCookie);
    m_topicCookie = m_documentCookie = 0;
    m_spTopicSource = nullptr;
    m_spDocumentSource = nullptr;
    m_spTopicSink = nullptr;
    m_spDocumentSink = nullptr;
    m_bTopicSourceOn = m_bDocumentSourceOn = false;
}

// Skips the call when the state already matches, so repeated calls never reach MindManager. The
// flag is set before the call, so it keeps the requested state even when the call fails.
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

// Returns hr as it came in, so it can wrap any call; only a failure that mmobj::IsGone judges
// drops the link.
HRESULT MindManagerAdapter::CheckGone(HRESULT hr)
{
    if (mmobj::IsGone(hr)) DropMindManager(hr);
    return hr;
}

// Unlike UnadviseEvents, no unadvise call is made. A lost host link is reported once through the
// error info, and clearing m_bHostConnected stops a second report.
void MindManagerAdapter::DropMindManager(HRESULT)
{
    // Nothing of the old process can be reached: its sources and objects are only let go.
    if (m_spTopicSink) m_spTopicSink->Clear();
    if (m_spDocumentSink) m_spDocumentSink->Clear();
    m_topicCookie = m_documentCookie = 0;
    m_spTopicSource = nullptr;
    m_spDocumentSource = nullptr;
    m_bTopicSourceOn = m_bDocumentSourceOn = false;
    m_spApp = nullptr;
    m_spDocument = nullptr;
    if (m_bHostConnected) {
        m_bHostConnected = false;
        Fail(RPC_E_DISCONNECTED, IDS_MM_GONE);
    }
    ClearRegistry();
}

CComPtr<IMmDocuments> MindManagerAdapter::Documents()
{
    CComPtr<IMmDocuments> documents;
    // The false argument is passed as it stands. With no application, or on a failure, the result
    // is null.
    if (!m_spApp || FAILED(CheckGone(m_spApp->get_Documents(VARIANT_FALSE, &documents)))) documents = nullptr;
    return documents;
}

// The walk runs from 1 to Count inclusive. Items that fail or are not IMm5Document are skipped, so
// the result may be shorter than Count.
std::vector<MindManagerAdapter::Map> MindManagerAdapter::OpenMaps()
{
    std::vector<Map> maps;
    const CComPtr<IMmDocuments> documents = Documents();
    LONG count = 0;
    if (!documents || FAILED(documents->get_Count(&count))) return maps;
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> item;
        if (FAILED(documents->get_Item(i, &item))) continue;
        if (Map map = mmobj::As<IMm5Document>(item)) maps.push_back(std::move(map));
    }
    return maps;
}

CComPtr<ITaskTree> MindManagerAdapter::TaskTree()
{
    CComPtr<ITaskTree> tree;
    if (!m_pDocumentData || FAILED(m_pDocumentData->get_TaskTree(&tree))) tree = nullptr;
    return tree;
}

// Raises the busy count, which makes OnTopicEvent drop events. It turns off the chosen sources and
// remembers whether each one was on before.
MindManagerAdapter::BusyScope::BusyScope(MindManagerAdapter& adapter, bool documentEventsToo, bool topicEventsToo)
    : m_adapter(adapter), m_topicWasOn(adapter.m_bTopicSourceOn), m_documentWasOn(adapter.m_bDocumentSourceOn),
      m_topics(topicEventsToo), m_documents(documentEventsToo)
{
    ++m_adapter.m_nBusy;
    if (m_topics) m_adapter.SetTopicEvents(false);
    if (m_documents) m_adapter.SetDocumentEvents(false);
}

// Turns back on only a source this scope turned off and that was on before. The topic source comes
// back only while full event sync is on, so a send-to's sources stay off.
MindManagerAdapter::BusyScope::~BusyScope()
{
    if (m_documents && m_documentWasOn) m_adapter.SetDocumentEvents(true);
    if (m_topics && m_topicWasOn && m_adapter.m_vbSyncAllEvents == VARIANT_TRUE) m_adapter.SetTopicEvents(true);
    --m_adapter.m_nBusy;
}
