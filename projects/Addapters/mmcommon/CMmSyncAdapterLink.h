// CMmSyncAdapter's members: the object, its simple members, the host link and MindManager's process
// and events. Included by the one file of a version's component that instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/MmAdapterStringId.h"
#include "Addapters/mmcommon/MmConnection.h"
#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/MmSyncSettings.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "platform/com/Activation.h"
#include "platform/com/ErrorInfo.h"

#include <cstdio>

namespace mmadapter
{

// The one document type the adapter offers, as three string ids (its name, its file filter, its
// extension); the constructor hands the table to m_docTypes, which resolves them through
// Traits::String.
inline constexpr AdapterDocType kDocTypes[] = {{IDS_MMAP_DOCTYPE, IDS_MMAP_FILTER, IDS_MMAP_EXTENSION}};
// The map flags a connected adapter asks for, and those an adapter that only works on files needs.
inline constexpr LONG kHostDocumentEventMask = mmEventFlagDocumentAdded | mmEventFlagDocumentOpened |
                                               mmEventFlagDocumentSaved | mmEventFlagDocumentClosed |
                                               mmEventFlagDocumentActivated | mmEventFlagDocumentDeactivated;
// AdviseEvents takes this mask when m_bConnectedToHost is false; unlike kHostDocumentEventMask it
// leaves out activation and deactivation.
inline constexpr LONG kDocumentEventMask =
    mmEventFlagDocumentAdded | mmEventFlagDocumentOpened | mmEventFlagDocumentSaved | mmEventFlagDocumentClosed;

// Callers check `out` for null before calling. A null result from allocBstr is reported as
// E_OUTOFMEMORY; any other result is S_OK.
template <class Traits> HRESULT NewString(UINT id, BSTR* out)
{
    *out = bn::com::allocBstr(Traits::String(id));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace mmadapter

// m_hooks is given the attribute group name and m_copies, and m_docTypes is given the adapter's
// IBNAdapter interface with the string lookup.
template <class Traits>
CMmSyncAdapter<Traits>::CMmSyncAdapter()
    : m_bsGroupName(Traits::String(IDS_ATTRIBUTE_GROUP)), m_hooks(m_bsGroupName, m_copies),
      m_docTypes(static_cast<IBNAdapter*>(this), mmadapter::kDocTypes, &Traits::String)
{
    // The saved settings are read once, here; SyncEvents and SyncTabletTopicNotes change the live
    // values afterwards.
    const MmSyncSettings settings = ReadMmSyncSettings();
    m_vbSyncAllEvents = settings.syncAllEvents;
    m_vbSyncOnlyOneMap = settings.syncOnlyOneMap;
    SetSyncTabletTopicNotes(settings.syncTabletTopicNotes);
}

template <class Traits> CMmSyncAdapter<Traits>::~CMmSyncAdapter() = default;

template <class Traits> void CMmSyncAdapter<Traits>::ReleaseAll()
{
    // Events go off before anything is cleared, so that no callback runs against half-cleared
    // state.
    UnadviseEvents();
    // The ties hold MindManager's maps: an adapter that goes lets go of them.
    Refs().Clear();
    m_metTopics.clear();
    // The kept branches are cleared first; only then are the saved-map records taken, so the loop
    // below sees what the clear produced.
    m_kept.Clear();
    // Nobody is left to tell in the window: the standard error says where such maps went.
    for (const SavedKeptMap& saved : m_kept.TakeSavedMaps())
        std::fprintf(stderr, "%s: the map %s, closed with changes not saved, %s%s\n",
                     bn::com::utf16ToUtf8(Traits::errorSource).c_str(), saved.name.c_str(),
                     saved.saved.empty() ? "could not be saved" : "was saved as ", saved.saved.c_str());
    m_relationships.clear();
    {
        // Released once the adapter's state is whole again: a release may call back in.
        const auto pending = std::move(m_pendingTopics);
        // A moved-from container is valid but unspecified; clearing it makes sure m_pendingTopics
        // is empty.
        m_pendingTopics.clear();
    }
    m_spDocument = nullptr;
    m_spApp = nullptr;
    m_spTaskTree = nullptr;
    m_sendToGuids.clear();
    // Both sets of private copies are removed before ForgetOpenedMap runs.
    m_beforeSaveCopies.RemoveAll();
    m_copies.RemoveAll();
    ForgetOpenedMap();
}

// Builds the error text from the string id, adds the detail after one space when there is one, and
// returns hr unchanged so that callers can write `return Fail(...)`.
template <class Traits> HRESULT CMmSyncAdapter<Traits>::Fail(HRESULT hr, UINT textId, std::u16string_view detail)
{
    std::u16string text(Traits::String(textId));
    if (!detail.empty()) text += u" " + std::u16string(detail);
    bn::com::setErrorInfo(Traits::errorSource, text, IID_IBNAdapter);
    return hr;
}

// ---- simple members

template <class Traits> HRESULT CMmSyncAdapter<Traits>::get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened)
{
    if (!pvbDocIsOpened) return E_POINTER;
    *pvbDocIsOpened = m_spDocument ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::get_IsModified(VARIANT_BOOL* pvbModified)
{
    if (!pvbModified) return E_POINTER;
    // A map the adapter did not open is never reported as modified. An opened one whose document
    // is gone (MindManager dropped, or its map closed) counts as modified, so that its changes are
    // not taken as saved.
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

template <class Traits> HRESULT CMmSyncAdapter<Traits>::get_FileName(BSTR* pbsFileName)
{
    if (!pbsFileName) return E_POINTER;
    *pbsFileName = nullptr;
    // With no document the call still succeeds, with a null name.
    if (!m_spDocument) return S_OK;
    return CheckGone(m_spDocument->get_FullName(pbsFileName));
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::SyncTabletTopicNotes(VARIANT_BOOL vbSyncTabletTopicNotes)
{
    SetSyncTabletTopicNotes(vbSyncTabletTopicNotes);
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::Connect(IDocumentData* pAppTaskData)
{
    // The tree pointer is cached here; where it is null, TaskDelete and TaskUpdate fall back to
    // asking TaskTree() each time.
    m_pDocumentData = pAppTaskData;
    m_spTaskTree = nullptr;
    if (pAppTaskData) pAppTaskData->get_TaskTree(&m_spTaskTree);
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::Disconnect()
{
    // Only the document data is dropped; m_spTaskTree keeps what Connect last set.
    m_pDocumentData = nullptr;
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::GetName(BSTR* pbsName)
{
    if (!pbsName) return E_INVALIDARG;
    return mmadapter::NewString<Traits>(IDS_PROJNAME, pbsName);
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::GetDescription(BSTR* pbsDescription)
{
    if (!pbsDescription) return E_INVALIDARG;
    return mmadapter::NewString<Traits>(IDS_DESCRIPTION, pbsDescription);
}

// The member object itself is handed out, with one reference added for the caller.
template <class Traits> HRESULT CMmSyncAdapter<Traits>::GetDocTypes(IAdapterDocTypes** ppDocTypes)
{
    if (!ppDocTypes) return E_INVALIDARG;
    *ppDocTypes = &m_docTypes;
    m_docTypes.AddRef();
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::get_FileIsNew(VARIANT_BOOL* pvbFileIsNew)
{
    if (!pvbFileIsNew) return E_POINTER;
    *pvbFileIsNew = m_vbFileIsNew;
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::SaveTemplate(BSTR, VARIANT_BOOL)
{
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::DocumentViewUpdate()
{
    // The summary is pushed only when the program's document is one map.
    if (m_vbSyncOnlyOneMap == VARIANT_TRUE) UpdateMmDocumentData();
    return S_OK;
}

// The adapter keeps no undo of its own: HaveUndo always answers false and Undo does nothing.
template <class Traits> HRESULT CMmSyncAdapter<Traits>::HaveUndo(VARIANT_BOOL* pvbHaveUndo)
{
    if (!pvbHaveUndo) return E_POINTER;
    *pvbHaveUndo = VARIANT_FALSE;
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::Undo()
{
    return S_OK;
}

// ---- host link

template <class Traits> HRESULT CMmSyncAdapter<Traits>::SupportsHostApp(BSTR bsHostAppId, VARIANT_BOOL* pvbSupports)
{
    // A null id never matches; otherwise the id must equal Traits::hostId exactly.
    if (!pvbSupports) return E_POINTER;
    *pvbSupports = bsHostAppId && bn::com::bstrView(bsHostAppId) == Traits::hostId ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class Traits>
HRESULT CMmSyncAdapter<Traits>::ConnectToHostApp(IUnknown* pHostApp, BSTR, VARIANT_BOOL vbAsSendTo)
{
    // A second connect first ends the previous link, so that its events and maps are not kept
    // alongside the new ones.
    DisconnectFromHostApp();
    ForgetOpenedMap();
    if (!pHostApp) return E_POINTER;
    HRESULT hr = pHostApp->QueryInterface(BN_UUIDOF(Application), reinterpret_cast<void**>(&m_spApp));
    if (FAILED(hr) || !m_spApp) {
        m_spApp = nullptr;
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    // The flag is set before AdviseEvents, which reads it to choose the host document mask.
    m_bConnectedToHost = true;
    m_hrGone = S_OK;
    MapPtr active;
    // A failed query for the active document leaves no document: nothing is imported, and only the
    // events are set up.
    if (FAILED(CheckGone(m_spApp->get_ActiveDocument(&active)))) active = nullptr;
    m_spDocument = active;
    // A link without MindManager's events could not keep anything in step.
    if (FAILED(hr = AdviseEvents())) {
        DisconnectFromHostApp();
        return hr;
    }
    m_leftOut.clear();
    m_missingPictures.clear();
    hr = S_OK;
    // Send-to needs an active map; without one the connect acts as a plain link.
    const bool sendTo = m_spDocument && vbAsSendTo == VARIANT_TRUE;
    if (sendTo) {
        m_bSendToMode = true;
        m_vbSyncAllEvents = VARIANT_FALSE;
        // Send-to switches sync-all-events off before the import, which is why SyncEvents is
        // skipped for it below.
        hr = ImportSelection(m_spDocument); // leaves MindManager's events off and gathers the links
    } else if (m_spDocument) {
        hr = OneMap() ? ImportMap(m_spDocument) : ImportAllMaps();
    }
    // A plain link turns the topic events on or off to match the current setting.
    if (!sendTo) SyncEvents(m_vbSyncAllEvents);
    // The selection is refreshed even when the import failed.
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
    if (FAILED(hr)) return hr;
    // S_FALSE from an import means something was left out of the program's tree; ReportLeftOut
    // decides what the caller sees.
    return hr == S_FALSE ? ReportLeftOut() : S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::DisconnectFromHostApp()
{
    // Events go off before the maps are kept, so closing or keeping them raises no events back
    // into the adapter.
    UnadviseEvents();
    KeepLeftMaps(); // the document stays, MindManager's maps no more
    m_spApp = nullptr;
    m_spDocument = nullptr;
    m_bConnectedToHost = false;
    m_beforeSaveCopies.RemoveAll();
    EndKeptProgress();
    // Clearing the kept branches may save kept maps; ReportSavedMaps then turns those records into
    // error info and returns S_FALSE.
    m_kept.Clear();
    return ReportSavedMaps(S_OK);
}

// ---- MindManager's process and events

template <class Traits> HRESULT CMmSyncAdapter<Traits>::LaunchMindManager()
{
    m_spApp = nullptr;
    // A fresh launch forgets that an earlier process went away.
    m_hrGone = S_OK;
    // CLSCTX_LOCAL_SERVER asks for MindManager as a separate process, so a crash of that process
    // shows up as gone-codes caught by CheckGone.
    const HRESULT hr = CoCreateInstance(Traits::applicationClass, nullptr, CLSCTX_LOCAL_SERVER,
                                        BN_UUIDOF(Application), reinterpret_cast<void**>(&m_spApp));
    if (FAILED(hr) || !m_spApp) {
        m_spApp = nullptr;
        return Fail(FAILED(hr) ? hr : E_FAIL, IDS_LAUNCH_FAILED);
    }
    // A failed advise is not a failed launch.
    AdviseEvents(); // a MindManager without events still opens and saves
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::EnsureApplication()
{
    if (m_spApp) {
        VARIANT_BOOL visible = VARIANT_FALSE;
        // The visibility read is only a probe: if the process has gone, CheckGone drops m_spApp,
        // and the next line launches a new one.
        CheckGone(m_spApp->get_Visible(&visible));
    }
    return m_spApp ? S_OK : LaunchMindManager();
}

template <class Traits> void CMmSyncAdapter<Traits>::ReleaseMindManager()
{
    // Unlike DropMindManager, the process is still reachable here, so the events are unadvised
    // properly.
    UnadviseEvents();
    // The ties and waiting topics hold MindManager's objects; held, they would keep a hidden one alive.
    Refs().Clear();
    m_metTopics.clear();
    m_kept.Clear();
    {
        const auto pending = std::move(m_pendingTopics);
        m_pendingTopics.clear();
    }
    m_spDocument = nullptr;
    m_spApp = nullptr;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::AdviseEvents()
{
    // Any earlier sources and sinks are let go first, so AdviseEvents can be called again.
    UnadviseEvents();
    bn::com::CComPtr<IMmEventManager> manager;
    HRESULT hr = m_spApp ? m_spApp->get_EventManager(&manager) : E_POINTER;
    if (FAILED(hr) || !manager) return CheckGone(FAILED(hr) ? hr : E_FAIL);
    if (FAILED(hr = manager->CreateEventSource(Traits::topicEventMask, -1, -1, 0, &m_spTopicSource)))
        return CheckGone(hr);
    hr = manager->CreateEventSource(m_bConnectedToHost ? mmadapter::kHostDocumentEventMask
                                                       : mmadapter::kDocumentEventMask,
                                    -1, -1, 0, &m_spDocumentSource);
    if (FAILED(hr)) return CheckGone(hr);
    bn::com::createObject(&m_spTopicSink, [this](LONG flag, SHORT phase, IDispatch* object, VARIANT* extra) {
        OnTopicEvent(flag, phase, object, extra);
    });
    bn::com::createObject(&m_spDocumentSink, [this](LONG flag, SHORT phase, IDispatch* object, VARIANT* extra) {
        DocumentEvent(flag, phase, object, extra);
    });
    // createObject leaves the pointer null when it fails, which is reported as E_OUTOFMEMORY.
    if (!m_spTopicSink || !m_spDocumentSink) return E_OUTOFMEMORY;
    using Events = typename Traits::Events;
    if (FAILED(hr = AdviseMmEvents(m_spTopicSource, BN_UUIDOF(Events), static_cast<Events*>(m_spTopicSink),
                                   &m_topicCookie)))
        return hr;
    if (FAILED(hr = AdviseMmEvents(m_spDocumentSource, BN_UUIDOF(Events), static_cast<Events*>(m_spDocumentSink),
                                   &m_documentCookie)))
        return hr;
    // The flags mirror the sources' enabled state; SetTopicEvents and SetDocumentEvents compare
    // against them to skip calls that change nothing.
    m_bTopicSourceOn = m_bDocumentSourceOn = true;
    // Start is called on the topic source only.
    m_spTopicSource->Start(0); // its answer does not matter
    return S_OK;
}

template <class Traits> void CMmSyncAdapter<Traits>::UnadviseEvents()
{
    using Events = typename Traits::Events;
    if (m_spTopicSink) m_spTopicSink->Clear();
    if (m_spDocumentSink) m_spDocumentSink->Clear();
    if (m_spTopicSource && m_topicCookie) UnadviseMmEvents(m_spTopicSource, BN_UUIDOF(Events), m_topicCookie);
    if (m_spDocumentSource && m_documentCookie)
        UnadviseMmEvents(m_spDocumentSource, BN_UUIDOF(Events), m_documentCookie);
    // With the cookies zeroed, a second UnadviseEvents makes no unadvise calls.
    m_topicCookie = m_documentCookie = 0;
    m_spTopicSource = nullptr;
    m_spDocumentSource = nullptr;
    m_spTopicSink = nullptr;
    m_spDocumentSink = nullptr;
    m_bTopicSourceOn = m_bDocumentSourceOn = false;
}

template <class Traits> void CMmSyncAdapter<Traits>::SetTopicEvents(bool on)
{
    // The flag is updated before put_Enabled, so it follows the request even if the call fails.
    if (!m_spTopicSource || m_bTopicSourceOn == on) return;
    m_bTopicSourceOn = on;
    CheckGone(m_spTopicSource->put_Enabled(on ? VARIANT_TRUE : VARIANT_FALSE));
}

template <class Traits> void CMmSyncAdapter<Traits>::SetDocumentEvents(bool on)
{
    if (!m_spDocumentSource || m_bDocumentSourceOn == on) return;
    m_bDocumentSourceOn = on;
    CheckGone(m_spDocumentSource->put_Enabled(on ? VARIANT_TRUE : VARIANT_FALSE));
}

// Wraps each call into MindManager: the result passes through unchanged, and a gone-code also
// drops the whole process state.
template <class Traits> HRESULT CMmSyncAdapter<Traits>::CheckGone(HRESULT hr)
{
    if (mmobj::IsGone(hr)) DropMindManager(hr);
    return hr;
}

// Called from inside CheckGone, so it must not call MindManager; it only drops references.
template <class Traits> void CMmSyncAdapter<Traits>::DropMindManager(HRESULT why)
{
    // Kept for MindManagerGone and TopicMissing, which report this code once m_spApp is null.
    m_hrGone = why;
    // A branch coming back will not: its progress goes before the word that MindManager went.
    EndKeptProgress();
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
        // A connected adapter keeps the maps its document came from and leaves IDS_MM_GONE as
        // error info; Fail's return value is not used here.
        KeepLeftMaps();
        m_bConnectedToHost = false;
        m_beforeSaveCopies.RemoveAll();
        Fail(RPC_E_DISCONNECTED, IDS_MM_GONE);
    }
    Refs().Clear();
    m_metTopics.clear();
    m_kept.Clear();
    const auto pending = std::move(m_pendingTopics);
    m_pendingTopics.clear();
}

template <class Traits> bool CMmSyncAdapter<Traits>::MindManagerGone()
{
    // The same probe as in EnsureApplication: a process that died since the last call is noticed
    // now.
    if (m_spApp) {
        VARIANT_BOOL visible = VARIANT_FALSE;
        CheckGone(m_spApp->get_Visible(&visible));
    }
    // True only after a drop with a gone-code; a missing app with m_hrGone still S_OK reports
    // false.
    return !m_spApp && mmobj::IsGone(m_hrGone);
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::TopicMissing()
{
    VARIANT_BOOL visible = VARIANT_FALSE;
    // Lets callers tell a topic lost because the process went away (a gone-code) from one simply
    // not found (E_FAIL).
    const HRESULT hr = m_spApp ? CheckGone(m_spApp->get_Visible(&visible)) : m_hrGone;
    return mmobj::IsGone(hr) ? hr : E_FAIL;
}

template <class Traits> bn::com::CComPtr<IMmDocuments> CMmSyncAdapter<Traits>::Documents()
{
    bn::com::CComPtr<IMmDocuments> documents;
    if (!m_spApp || FAILED(CheckGone(m_spApp->get_Documents(VARIANT_FALSE, &documents)))) documents = nullptr;
    return documents;
}

template <class Traits> auto CMmSyncAdapter<Traits>::OpenMaps() -> std::vector<MapPtr>
{
    std::vector<MapPtr> maps;
    const bn::com::CComPtr<IMmDocuments> documents = Documents();
    LONG count = 0;
    if (!documents || FAILED(CheckGone(documents->get_Count(&count)))) return maps;
    // MindManager's collection counts from 1. Items that fail to load or are not maps are skipped.
    for (LONG i = 1; i <= count; ++i) {
        bn::com::CComPtr<IDispatch> item;
        if (FAILED(CheckGone(documents->get_Item(i, &item)))) continue;
        if (MapPtr map = mmobj::As<Document>(item)) maps.push_back(std::move(map));
    }
    return maps;
}

template <class Traits> auto CMmSyncAdapter<Traits>::AddMap(VARIANT_BOOL visible, HRESULT& hr) -> MapPtr
{
    const bn::com::CComPtr<IMmDocuments> documents = Documents();
    if (!documents) {
        // With an app present the failure is E_FAIL; without one it is TopicMissing's code, so
        // that a dropped process reports its gone-code.
        hr = m_spApp ? E_FAIL : TopicMissing();
        return nullptr;
    }
    bn::com::CComPtr<IDispatch> added;
    if (FAILED(hr = CheckGone(documents->Add(visible, &added)))) return nullptr;
    MapPtr map = mmobj::As<Document>(added);
    if (!map) hr = E_FAIL;
    return map;
}

template <class Traits> bn::com::CComPtr<ITaskTree> CMmSyncAdapter<Traits>::TaskTree()
{
    bn::com::CComPtr<ITaskTree> tree;
    // Failure or missing document data both give a null tree, which the callers test.
    if (!m_pDocumentData || FAILED(m_pDocumentData->get_TaskTree(&tree))) tree = nullptr;
    return tree;
}

template <class Traits> std::vector<bn::com::CComPtr<ITask>> CMmSyncAdapter<Traits>::RootTasks()
{
    std::vector<bn::com::CComPtr<ITask>> tasks;
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    bn::com::CComPtr<ITaskList> roots;
    if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return tasks;
    const LONG count = mmtask::CountOf(roots);
    // The program's task lists count from 0, unlike MindManager's collections. Null entries are
    // left out.
    for (LONG i = 0; i < count; ++i)
        if (bn::com::CComPtr<ITask> root = mmtask::TaskAt(roots, i)) tasks.push_back(std::move(root));
    return tasks;
}

// Each scope bumps m_nBusy and switches off the events it was asked to. It records whether each
// source was on at entry, so nested scopes restore correctly. Example: an outer scope turns the
// topic events off; an inner scope then records them as off and does not turn them back on; only
// the outer scope's destructor does.
template <class Traits>
CMmSyncAdapter<Traits>::BusyScope::BusyScope(CMmSyncAdapter& adapter, bool documentEventsToo, bool topicEventsToo)
    : m_adapter(adapter), m_topicWasOn(adapter.m_bTopicSourceOn), m_documentWasOn(adapter.m_bDocumentSourceOn),
      m_topics(topicEventsToo), m_documents(documentEventsToo)
{
    ++m_adapter.m_nBusy;
    if (m_topics) m_adapter.SetTopicEvents(false);
    if (m_documents) m_adapter.SetDocumentEvents(false);
}

template <class Traits> CMmSyncAdapter<Traits>::BusyScope::~BusyScope()
{
    // Only a source that this scope switched off, and that was on at entry, is switched back on.
    if (m_documents && m_documentWasOn) m_adapter.SetDocumentEvents(true);
    // Events switched off meanwhile (SyncEvents) stay off.
    if (m_topics && m_topicWasOn && m_adapter.m_vbSyncAllEvents == VARIANT_TRUE) m_adapter.SetTopicEvents(true);
    // The count drops last, after the events are restored.
    --m_adapter.m_nBusy;
}
