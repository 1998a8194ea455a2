// CMmSyncAdapter's members from MindManager: the imports that rebuild the program's tree from one
// map, from every open map or from the selection (send-to), MindManager's topic and map events while
// in step, Refresh, and the map's summary. Included by the one file of a version's component that
// instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/ImportLimits.h"
#include "Addapters/mmcommon/MmTopicCallsWalk.h"
#include "Addapters/mmcommon/MmTopicXmlWalk.h"
#include "Addapters/mmcommon/MissingNotePictures.h"
#include "Addapters/mmcommon/MmAdapterStringId.h"
#include "Addapters/mmcommon/MmSyncSettings.h"
#include "Addapters/mmcommon/NotifyExternalDoc.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "platform/com/ComVariant.h"

#include <memory>
#include <variant>

namespace mmadapter
{

// Element 0 of the event's array, as plain text; empty for anything else.
inline std::u16string ExtraText(VARIANT* extra)
{
    if (!extra) return {};
    const VARIANT* value = extra;
    if (value->vt == (VT_BYREF | VT_VARIANT)) value = value->pvarVal;
    if (!value || value->vt != (VT_ARRAY | VT_VARIANT) || !value->parray) return {};
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(value->parray, 1, &lower)) || FAILED(SafeArrayGetUBound(value->parray, 1, &upper)) ||
        upper < lower)
        return {};
    bn::com::CComVariant first;
    if (FAILED(SafeArrayGetElement(value->parray, &lower, &first)) || first.vt != VT_BSTR) return {};
    return std::u16string(bn::com::bstrView(first.bstrVal));
}

inline const char16_t* FlagWord(LONG flag)
{
    switch (flag) {
    case mmEventFlagTopicAdded:
        return u"added";
    case mmEventFlagTopicDeleted:
        return u"deleted";
    case mmEventFlagTopicModified:
        return u"modifed";
    case mmEventFlagTopicDrag:
        return u"drag";
    default:
        return u"drop";
    }
}

} // namespace mmadapter

// ---- events

template <class Traits>
void CMmSyncAdapter<Traits>::OnTopicEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra)
{
    if (m_nBusy > 0 || m_bEventsSuspended) return;
    const bool accepted = (flag == mmEventFlagTopicAdded && phase == mmEventPhaseAfter) ||
                          (flag == mmEventFlagTopicDeleted && phase == mmEventPhaseBefore) ||
                          (flag == mmEventFlagTopicModified && phase == mmEventPhaseAfter) ||
                          flag == mmEventFlagTopicDrag || flag == mmEventFlagTopicDrop;
    if (!accepted) return;
    bn::com::CComPtr<IBNAdapter> keep(static_cast<IBNAdapter*>(this));
    Hooks::Log(u"________");
    Hooks::Log(mmadapter::FlagWord(flag));
    Hooks::Log(mmadapter::ExtraText(extra));
    if (flag == mmEventFlagTopicDrag) {
        Hooks::Log(u"drag");
        return;
    }
    if (flag == mmEventFlagTopicDrop) {
        m_bDropPending = true;
        Hooks::Log(u"drop");
        return;
    }
    ++m_nBusy;
    struct Lower {
        int& n;
        ~Lower() { --n; }
    } lower{m_nBusy};
    MapPtr map;
    TopicPtr topic;
    if (!Hooks::DecodeTopicEvent(object, map, topic)) return;
    if (map && !map.IsEqualObject(m_spDocument)) SetCurrentDocument(map);
    if (!topic) return;
    // Copies of one map hold topics of the same GUIDs: a topic's task is found by its GUID in its map.
    if (!map) map = mmobj::DocumentOf(topic.p);
    if (flag == mmEventFlagTopicDeleted && m_bDropPending) {
        Hooks::Log(u"drop deleted");
        ++m_nPendingDrops;
        return;
    }
    if (flag == mmEventFlagTopicAdded && m_nPendingDrops > 0) {
        --m_nPendingDrops;
        m_bDropPending = m_nPendingDrops != 0;
        Hooks::Log(u"drop aded");
        if (Refs().RebindTopic(topic)) {
            m_bSkipNextModify = true;
            return;
        }
    }
    // Free-standing topics and the labels of links have no task.
    VARIANT_BOOL detached = VARIANT_TRUE, label = VARIANT_TRUE;
    if (FAILED(topic->get_IsDetached(&detached))) detached = VARIANT_TRUE;
    if (FAILED(topic->get_IsLabel(&label))) label = VARIANT_TRUE;
    if (detached != VARIANT_FALSE || label != VARIANT_FALSE) return;
    if (flag == mmEventFlagTopicAdded) {
        Hooks::Log(u"_EVENT_ add topic");
        OnAddMmTopic(topic, map);
    } else if (flag == mmEventFlagTopicDeleted) {
        Hooks::Log(u"_EVENT_ delete topic");
        OnDeleteMmTopic(topic, map);
    } else if (flag == mmEventFlagTopicModified) {
        Hooks::Log(u"_EVENT_ modify topic");
        OnModifyMmTopic(topic, map);
    }
}

template <class Traits> void CMmSyncAdapter<Traits>::DocumentEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT*)
{
    if (m_bEventsSuspended) return;
    const MapPtr map = mmobj::As<Document>(object);
    if (!map) return;
    bn::com::CComPtr<IBNAdapter> keep(static_cast<IBNAdapter*>(this));
    switch (flag) {
    case mmEventFlagDocumentAdded: {
        SetCurrentDocument(map);
        m_missingPictures.clear(); // what the import before found is no longer told
        if (OneMap()) {
            m_importResult = ImportMap(map);
            break;
        }
        const TopicPtr central = mmobj::CentralTopicOf(map.p);
        if (mmobj::CountOf(mmobj::SubTopicsOf(central.p)) > 0) m_importResult = ImportAllMaps();
        if (!central || Refs().IsKnownGuid(mmobj::TopicGuid(central.p), map.p)) break;
        BusyScope busy(*this);
        m_importResult = ImportRoot(central, true);
        break;
    }
    case mmEventFlagDocumentOpened:
        SetCurrentDocument(map);
        m_missingPictures.clear();
        m_importResult = OneMap() ? ImportMap(map) : ImportAllMaps();
        break;
    case mmEventFlagDocumentSaved:
        if (!m_bConnectedToHost) NotifyExternalDoc(m_pDocumentData, true);
        // The file just saved is the map as the program holds it: a save once MindManager is gone keeps it.
        if (phase != mmEventPhaseBefore) KeepMindManagerMaps(WholeMapFiles({map}), true);
        break;
    case mmEventFlagDocumentClosed: {
        m_metTopics.clear();
        // A map the adapter closes itself may come back whole: what is kept of its branches stays.
        if (m_bReactToClose) m_kept.DropMap(map);
        const bn::com::CComPtr<ITaskTree> tree = TaskTree();
        if (m_bReactToClose && m_vbSyncOnlyOneMap != VARIANT_TRUE && tree) {
            const auto id = Refs().TaskOf(mmobj::TopicGuid(mmobj::CentralTopicOf(map.p).p), map.p);
            bn::com::CComPtr<ITask> task;
            if (id && SUCCEEDED(tree->GetTask(*id, &task)) && task) {
                ForgetTaskReferences(task);
                task->SaveChanges(DeleteTopic);
                tree->DeleteTask(*id);
            }
        }
        DropKeptMaps(); // the private copy of a map whose root task went with it
        // Only the map that closed stops being the current one.
        if (map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        NotifyExternalDoc(m_pDocumentData, false);
        break;
    }
    case mmEventFlagDocumentActivated:
        SetCurrentDocument(map);
        if (OneMap()) {
            m_missingPictures.clear();
            m_importResult = ImportMap(map);
        }
        break;
    case mmEventFlagDocumentDeactivated:
        if (map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        break;
    default:
        break;
    }
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::Refresh(VARIANT_BOOL vbToMM)
{
    if (m_bSendToMode) {
        RefreshMapInPlace();
        return S_OK;
    }
    m_vbSyncOnlyOneMap = ReadRefreshSyncOnlyOneMap();
    m_spDocument = nullptr;
    if (m_spApp) {
        MapPtr active;
        if (SUCCEEDED(CheckGone(m_spApp->get_ActiveDocument(&active)))) m_spDocument = active;
    }
    HRESULT hr = S_OK;
    m_missingPictures.clear();
    if (vbToMM != VARIANT_FALSE) {
        // In place: the topics that stay keep their links; the links of topics made again are taken
        // with them.
        hr = PushAllToMindManager(true);
    } else if (OneMap()) {
        hr = ImportMap(m_spDocument);
    } else {
        hr = ImportAllMaps();
    }
    return FAILED(hr) ? hr : S_OK;
}

// ---- imports

template <class Traits> typename CMmSyncAdapter<Traits>::Walk CMmSyncAdapter<Traits>::WalkOf(Topic* top)
{
    XmlWalk xml(m_bsGroupName);
    xml.TakeTexts();
    if (xml.Read(top)) return Walk(std::in_place_index<0>, std::move(xml));
    return Walk(std::in_place_index<1>, CallsWalk(m_bsGroupName, top));
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::CheckImportSize(std::vector<Walk>& walks, int level)
{
    ImportLimits limits;
    for (Walk& each : walks) {
        const bool fits = std::visit(
            [&](auto& walk) {
                return limits.Add(walk.Top(), level, [&](const auto& topic) { return walk.Children(topic); });
            },
            each);
        if (!fits) return Fail(E_FAIL, IDS_IMPORT_TOO_LARGE);
    }
    return S_OK;
}

template <class Traits> LONG CMmSyncAdapter<Traits>::CountBelowTop(const Walk& walk)
{
    return std::visit([](const auto& w) { return w.CountBelowTop(); }, walk);
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::ReportLeftOut()
{
    // Thousands may be left out (a disk full): the first few name the problem, a count the rest.
    const auto sentence = [](std::vector<std::u16string>& all, UINT textId) {
        constexpr size_t kNamed = 10;
        std::u16string names;
        for (size_t i = 0; i < all.size() && i < kNamed; ++i)
            names += (i == 0 ? u"" : u", ") + all[i];
        if (all.size() > kNamed)
            names += u", and " + bn::com::utf8ToUtf16(std::to_string(all.size() - kNamed)) + u" more";
        all.clear();
        return names.empty() ? names : std::u16string(Traits::String(textId)) + u" " + names;
    };
    const std::u16string attachments = sentence(m_leftOut, IDS_ATTACHMENTS_LEFT_OUT);
    const std::u16string pictures = sentence(m_missingPictures, IDS_NOTE_PICTURES_MISSING);
    if (attachments.empty() && pictures.empty()) return S_OK;
    const std::u16string text = attachments + (attachments.empty() || pictures.empty() ? u"" : u" ") + pictures;
    bn::com::setErrorInfo(Traits::errorSource, text, IID_IBNAdapter);
    return S_FALSE;
}

template <class Traits> void CMmSyncAdapter<Traits>::KeepMissingPictures(const Record& record)
{
    for (const std::u16string& entry : MissingNotePictures(record.notes.view()))
        m_missingPictures.push_back(u"\u201C" + record.name + u"\u201D: " + entry);
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::CheckImported(HRESULT hr)
{
    if (!MindManagerGone()) {
        if (FAILED(hr)) return hr;
        return m_leftOut.empty() && m_missingPictures.empty() ? S_OK : S_FALSE;
    }
    // What arrived is a part of the map only: it is not passed off as the map.
    if (m_pDocumentData) {
        m_pDocumentData->DeleteContents();
        m_pDocumentData->ReleaseUndo();
    }
    Refs().Clear();
    m_metTopics.clear();
    m_kept.Clear();
    return Fail(FAILED(hr) && !mmobj::IsGone(hr) ? hr : RPC_E_DISCONNECTED, IDS_IMPORT_BROKEN);
}

template <class Traits>
HRESULT CMmSyncAdapter<Traits>::ImportRoot(Topic* topic, bool noProgress, bn::com::CComPtr<ITask>* added)
{
    CallsWalk walk(m_bsGroupName, topic);
    return ImportTopic(walk, walk.Top(), noProgress, added);
}

template <class Traits>
template <class W>
HRESULT CMmSyncAdapter<Traits>::ImportTopic(W& walk, const typename W::Node& topic, bool noProgress,
                                            bn::com::CComPtr<ITask>* added)
{
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    bn::com::CComPtr<ITaskList> roots;
    if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    Record record;
    record.copies = &m_copies;
    record.leftOut = &m_leftOut;
    walk.Load(record, topic, -1);
    KeepMissingPictures(record);
    record.attachmentsAsFiles = m_bSendToMode;
    bn::com::CComPtr<ITask> task;
    const HRESULT hr = roots->Add(-1, nullptr, &task);
    if (FAILED(hr) || !task) return Fail(FAILED(hr) ? hr : E_FAIL, IDS_ADD_TASK_FAILED);
    task->SaveChanges(AddTopic);
    record.SaveToBrennic(task);
    if (!noProgress && m_pDocumentData) m_pDocumentData->ProgressNextTask();
    CheckTopicCopy(walk, topic);
    walk.Tie(Refs(), mmtask::IdOf(task), topic);
    if (added) *added = task;
    return S_OK;
}

template <class Traits>
typename CMmSyncAdapter<Traits>::XmlWalk::Met* CMmSyncAdapter<Traits>::MetTopicsOf(Document* map, bool add)
{
    if (!map) return nullptr;
    for (MetTopics& met : m_metTopics)
        if (met.map.IsEqualObject(map)) return &met.topics;
    if (!add) return nullptr;
    return &m_metTopics.emplace_back(MetTopics{MapPtr(map), {}}).topics;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::ImportWhole(Walk& each, bn::com::CComPtr<ITask>* added)
{
    return std::visit(
        [&](auto& walk) {
            if constexpr (std::is_same_v<std::decay_t<decltype(walk)>, XmlWalk>)
                walk.KeepFoundIn(MetTopicsOf(walk.Map(), true));
            bn::com::CComPtr<ITask> root;
            HRESULT hr = ImportTopic(walk, walk.Top(), false, std::addressof(root));
            if (SUCCEEDED(hr)) hr = ImportSubtopics(walk, walk.Top(), mmtask::SubtasksOf(root));
            if (added) *added = root;
            return hr;
        },
        each);
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::ImportMap(Document* map)
{
    HRESULT hr = S_OK;
    MapFiles files;
    {
        BusyScope busy(*this);
        const TopicPtr central = mmobj::CentralTopicOf(map);
        files = WholeMapFiles({MapPtr(map)});
        // The whole map in one text, when MindManager gives it.
        std::vector<Walk> walks;
        if (central) walks.push_back(WalkOf(central));
        if (FAILED(hr = CheckImportSize(walks, 1))) return hr;
        if (!m_pDocumentData) return E_FAIL;
        if (FAILED(hr = m_pDocumentData->DeleteContents())) return hr;
        Refs().Clear();
        m_metTopics.clear();
        m_kept.Clear();
        {
            const auto pending = std::move(m_pendingTopics);
            m_pendingTopics.clear();
        }
        if (!map || !central) return S_OK;
        m_pDocumentData->ShowProgress(CountBelowTop(walks.front()));
        // The tree and the panes follow once, at the end: a topic shown while it is filled would
        // be shown again at each of its values, a long note read and laid out each time.
        m_pDocumentData->DisableRedraw();
        bn::com::CComPtr<ITask> root;
        hr = ImportWhole(walks.front(), std::addressof(root));
        if (root) std::visit([&](auto& walk) { walk.Tie(Refs(), mmtask::IdOf(root), walk.Top()); }, walks.front());
        m_pDocumentData->EnableRedraw();
        ImportDocumentProperties(m_spDocument.IsEqualObject(map) ? root.p : nullptr);
        m_pDocumentData->HideProgress();
        m_bEventsSuspended = false;
        m_pDocumentData->ReleaseUndo();
        hr = CheckImported(hr);
    }
    // The active map is the one shown: when another map became active meanwhile, it replaces this one.
    if (SUCCEEDED(hr) && m_spApp && map) {
        MapPtr active;
        if (SUCCEEDED(m_spApp->get_ActiveDocument(&active)) && active && !active.IsEqualObject(map)) {
            SetCurrentDocument(active);
            return ImportMap(active);
        }
    }
    if (SUCCEEDED(hr)) KeepMindManagerMaps(files);
    return hr;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::ImportAllMaps()
{
    BusyScope busy(*this);
    m_bEventsSuspended = true;
    struct Resume {
        bool& suspended;
        ~Resume() { suspended = false; }
    } resume{m_bEventsSuspended};
    if (!m_pDocumentData) return E_FAIL;
    std::vector<Walk> walks;
    const std::vector<MapPtr> maps = OpenMaps();
    const MapFiles files = WholeMapFiles(maps);
    for (const MapPtr& map : maps) {
        if (const TopicPtr central = mmobj::CentralTopicOf(map.p)) walks.push_back(WalkOf(central));
    }
    if (const HRESULT hr = CheckImportSize(walks, 1); FAILED(hr)) return hr;
    if (FAILED(m_pDocumentData->DeleteContents())) return E_FAIL;
    Refs().Clear();
    m_metTopics.clear();
    m_kept.Clear();
    {
        const auto pending = std::move(m_pendingTopics);
        m_pendingTopics.clear();
    }
    if (walks.empty()) return CheckImported(S_OK);
    LONG total = 0;
    for (const Walk& walk : walks)
        total += CountBelowTop(walk);
    m_pDocumentData->ShowProgress(total);
    m_pDocumentData->DisableRedraw();
    HRESULT hr = S_OK;
    for (Walk& walk : walks) {
        if (FAILED(hr = ImportWhole(walk, nullptr))) break;
    }
    m_pDocumentData->EnableRedraw();
    ImportDocumentProperties();
    m_pDocumentData->HideProgress();
    m_pDocumentData->ReleaseUndo();
    hr = CheckImported(hr);
    if (SUCCEEDED(hr)) KeepMindManagerMaps(files);
    return hr;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::ImportSelection(Document* map)
{
    // Both sources stay off afterwards (switched off before the scope that would switch them on
    // again): the program lets go of MindManager right after a send-to.
    SetTopicEvents(false);
    SetDocumentEvents(false);
    BusyScope busy(*this, true);
    m_sendToGuids.clear();
    // The links a rebuild of the sent topics makes again (a Save As) are those between two sent
    // topics, the only ones with a task at both ends: they are gathered from the sent topics as the
    // import walks them, which finds each topic anyway, not by a walk over every open map.
    m_relationships.clear();
    std::vector<mmobj::Link> links;
    m_sentLinks = std::addressof(links);
    struct Gathered {
        CMmSyncAdapter& adapter;
        std::vector<mmobj::Link>& links;
        Document* map;
        ~Gathered()
        {
            adapter.m_sentLinks = nullptr;
            mmobj::RelationshipKeys seen;
            for (const mmobj::Link& link : links)
                adapter.AddRelationship(link, map, seen, adapter.m_relationships);
        }
    } gathered{*this, links, map};
    bn::com::CComPtr<IMmSelection> selection;
    if (!map || FAILED(map->get_Selection(&selection))) selection = nullptr;
    const std::vector<TopicPtr> picked = mmobj::TopmostSelected<Topic>(selection);
    std::vector<Walk> walks;
    for (const TopicPtr& topic : picked)
        walks.push_back(WalkOf(topic));
    if (const HRESULT hr = CheckImportSize(walks, 1); FAILED(hr)) return hr;
    if (!m_pDocumentData || FAILED(m_pDocumentData->DeleteContents())) return E_FAIL;
    Refs().Clear();
    m_metTopics.clear();
    m_kept.Clear();
    LONG total = 0;
    for (const Walk& walk : walks)
        total += CountBelowTop(walk) + 1;
    m_pDocumentData->ShowProgress(total);
    m_pDocumentData->DisableRedraw();
    HRESULT hr = S_OK;
    for (size_t i = 0; i < picked.size() && SUCCEEDED(hr); ++i) {
        hr = std::visit(
            [&](auto& walk) {
                bn::com::CComPtr<ITask> root;
                HRESULT result = ImportTopic(walk, walk.Top(), false, std::addressof(root));
                if (FAILED(result)) return result;
                m_sendToGuids.push_back(walk.Guid(walk.Top()));
                // A central topic's own links are met at their other ends, as a walk below the
                // central topics meets them.
                if (mmobj::IsCentral(picked[i].p))
                    m_pDocumentData->SetOnlyOneRoot();
                else
                    walk.ForEachLink(walk.Top(), [&](const mmobj::Link& link) { links.push_back(link); });
                return ImportSubtopics(walk, walk.Top(), mmtask::SubtasksOf(root));
            },
            walks[i]);
    }
    m_pDocumentData->EnableRedraw();
    ImportDocumentProperties();
    m_pDocumentData->HideProgress();
    m_bEventsSuspended = false;
    m_pDocumentData->InvalidateSelectedTask();
    return CheckImported(hr);
}

template <class Traits>
template <class W>
HRESULT CMmSyncAdapter<Traits>::ImportSubtopics(W& walk, const typename W::Node& parent, ITaskList* tasks)
{
    using Node = typename W::Node;
    // Its own stack: a map may nest deeper than the call stack reaches.
    struct Level {
        std::vector<Node> topics;
        size_t next;
        bn::com::CComPtr<ITaskList> tasks;
        bool filtered; // the parent topic's "Filtered" is "TRUE"
    };
    const auto children = [&](const Node& topic) {
        const auto& list = walk.Children(topic);
        return std::vector<Node>(list.begin(), list.end());
    };
    std::vector<Level> stack;
    stack.push_back({children(parent), 0, tasks, walk.Attribute(parent, u"Filtered").value_or(u"") == u"TRUE"});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.topics.size() || !level.tasks) {
            stack.pop_back();
            continue;
        }
        const Node topic = level.topics[level.next++];
        const bool parentFiltered = level.filtered;
        const bn::com::CComPtr<ITaskList> list = level.tasks;
        CheckTopicCopy(walk, topic);
        Record record;
        record.copies = &m_copies;
        record.leftOut = &m_leftOut;
        walk.Load(record, topic, mmtask::CountOf(list));
        KeepMissingPictures(record);
        const bool collapsed = walk.Collapsed(topic);
        bn::com::CComPtr<ITask> task;
        const HRESULT hr = list->Add(-1, nullptr, &task);
        if (FAILED(hr) || !task) return Fail(FAILED(hr) ? hr : E_FAIL, IDS_ADD_TASK_FAILED);
        task->SaveChanges(AddTopic);
        const bool ownFiltered = walk.Attribute(topic, u"Filtered").value_or(u"") == u"TRUE";
        if (parentFiltered && !ownFiltered) walk.SetAttribute(topic, u"Filtered", u"TRUE");
        record.attachmentsAsFiles = m_bSendToMode;
        record.SaveToBrennic(task);
        if (m_pDocumentData) m_pDocumentData->ProgressNextTask();
        if (!collapsed && m_pDocumentData) m_pDocumentData->ExpandTask(task, VARIANT_TRUE);
        walk.Tie(Refs(), mmtask::IdOf(task), topic);
        if (m_sentLinks) walk.ForEachLink(topic, [this](const mmobj::Link& link) { m_sentLinks->push_back(link); });
        std::vector<Node> below = children(topic);
        if (!below.empty())
            stack.push_back({std::move(below), 0, mmtask::SubtasksOf(task), parentFiltered || ownFiltered});
    }
    return S_OK;
}

template <class Traits> void CMmSyncAdapter<Traits>::CheckTopicCopy(Topic* topic)
{
    CallsWalk walk(m_bsGroupName, topic);
    CheckTopicCopy(walk, walk.Top());
}

template <class Traits>
template <class W>
void CMmSyncAdapter<Traits>::CheckTopicCopy(W& walk, const typename W::Node& topic)
{
    const std::u16string guid = walk.Guid(topic);
    if (guid.empty()) return;
    const auto copy = walk.Attribute(topic, u"GuidCopy");
    if (!copy || copy->empty() || *copy != guid) walk.SetAttribute(topic, u"GuidCopy", guid);
}

template <class Traits> void CMmSyncAdapter<Traits>::OnAddMmTopic(Topic* topic, Document* map)
{
    // Topics that waited for their parent are added after it, as they came; the walk keeps its own
    // list so a long chain of waiting topics does not deepen the call stack.
    std::vector<TopicPtr> todo{TopicPtr(topic)};
    const bn::com::CComPtr<ITaskTree> tree = m_spTaskTree ? m_spTaskTree : TaskTree();
    while (!todo.empty() && tree) {
        const TopicPtr next = std::move(todo.back());
        todo.pop_back();
        bn::com::CComBSTR text;
        const std::u16string guid = mmobj::TopicGuid(next.p);
        const TopicPtr parent = mmobj::ParentOf(next.p);
        if (guid.empty() || !parent || FAILED(next->get_Text(&text))) continue;
        LONG parentId = 0;
        if (!(mmobj::IsCentral(parent.p) && OneMap())) {
            const std::u16string parentGuid = mmobj::TopicGuid(parent.p);
            const auto known = Refs().TaskOf(parentGuid, map);
            if (!known) {
                // Its parent has no task yet (a pasted branch may announce a child first): it waits.
                m_pendingTopics.emplace(parentGuid, PendingTopic{MapPtr(map), next});
                continue;
            }
            parentId = *known;
        }
        // A topic that is already tied (a parent announced twice) is not added again.
        if (Refs().IsKnownGuid(guid, map)) continue;
        bn::com::CComPtr<ITask> task;
        if (FAILED(tree->AddTask(parentId, -1, text, &task)) || !task) continue;
        task->SaveChanges(AddTopic);
        const LONG id = mmtask::IdOf(task);
        Refs().SetFromTopic(id, next);
        FillFromTopic(next, task);
        if constexpr (Traits::guidCopyIsOwnGuid) CheckTopicCopy(next);
        // A waiting topic is erased once added, so a parent that comes twice adds its children once.
        // Those waiting for the topic of this GUID in another map (a copy of this one) wait on.
        auto [first, last] = m_pendingTopics.equal_range(guid);
        std::vector<TopicPtr> children;
        for (auto it = first; it != last;) {
            if (map && it->second.map && !it->second.map.IsEqualObject(map)) {
                ++it;
                continue;
            }
            children.push_back(it->second.topic);
            it = m_pendingTopics.erase(it);
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            todo.push_back(*it);
    }
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

template <class Traits> void CMmSyncAdapter<Traits>::OnDeleteMmTopic(Topic* topic, Document* map)
{
    const std::u16string guid = mmobj::TopicGuid(topic);
    const auto id = Refs().TaskOf(guid, map);
    const bn::com::CComPtr<ITaskTree> tree = m_spTaskTree ? m_spTaskTree : TaskTree();
    if (guid.empty() || !id || !tree) return;
    bn::com::CComPtr<ITask> task;
    if (FAILED(tree->GetTask(*id, &task)) || !task) {
        Refs().Remove(*id);
        return;
    }
    // The program can bring the branch back (its undo of this delete): MindManager's then, whole.
    m_kept.CloseGroup();
    KeepBranch(task, topic);
    m_kept.CloseGroup();
    ForgetTaskReferences(task);
    task->SaveChanges(DeleteTopic);
    tree->DeleteTask(*id);
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

template <class Traits> void CMmSyncAdapter<Traits>::OnModifyMmTopic(Topic* topic, Document* map)
{
    const bool central = mmobj::IsCentral(topic);
    if (central && m_vbSyncOnlyOneMap == VARIANT_TRUE && m_pDocumentData) {
        bn::com::CComPtr<IDocumentProperties> properties;
        bn::com::CComBSTR text;
        if (SUCCEEDED(m_pDocumentData->get_Properties(&properties)) && properties && SUCCEEDED(topic->get_Text(&text)))
            properties->put_Name(text);
    }
    const auto id = Refs().TaskOf(mmobj::TopicGuid(topic), map);
    if (id) m_kept.Changed(*id);
    const bn::com::CComPtr<ITaskTree> tree = m_spTaskTree ? m_spTaskTree : TaskTree();
    bn::com::CComPtr<ITask> task;
    if (!id || !tree || FAILED(tree->GetTask(*id, &task)) || !task) return;
    // A topic moved by drag and drop: its task follows it to its new parent.
    LONG newParent = 0;
    if (!central) {
        const TopicPtr parent = mmobj::ParentOf(topic);
        if (parent && !(mmobj::IsCentral(parent.p) && OneMap()))
            newParent = Refs().TaskOf(mmobj::TopicGuid(parent.p), map).value_or(0);
    }
    bn::com::CComPtr<ITask> parentTask;
    LONG currentParent = 0;
    if (task->get_ParentTask(&parentTask) == S_OK && parentTask) currentParent = mmtask::IdOf(parentTask);
    if (newParent != currentParent) tree->MoveTask(*id, newParent, -1);
    if (m_bSkipNextModify) {
        m_bSkipNextModify = false;
        return;
    }
    FillFromTopic(topic, task);
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

template <class Traits> void CMmSyncAdapter<Traits>::FillFromTopic(Topic* topic, ITask* task)
{
    m_nTaskBeingUpdated = mmtask::IdOf(task);
    m_bFillInterrupted = false;
    CopyTopicToTask(topic, task);
    m_nTaskBeingUpdated = -1;
    if (!m_bFillInterrupted) return;
    m_bFillInterrupted = false;
    // Reports of the task came amid the fill: where it now differs from the topic, the program
    // changed it meanwhile, after MindManager's edit, and the topic takes that.
    const unsigned mine = SyncedValues::OfTopic(topic).Differing(SyncedValues::OfTask(task));
    if (!mine) return;
    task->AddModifyMask(SyncedValues::MaskOf(mine));
    TaskUpdate(mmtask::IdOf(task));
}

template <class Traits> void CMmSyncAdapter<Traits>::CopyTopicToTask(Topic* topic, ITask* task)
{
    BusyScope busy(*this, true);
    Record record;
    record.LoadFromMindManager(m_bsGroupName, topic);
    record.SaveToBrennic(task);
    VARIANT_BOOL collapsed = VARIANT_FALSE;
    topic->get_Collapsed(&collapsed);
    if (m_pDocumentData) m_pDocumentData->ExpandTask(task, collapsed == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE);
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::ImportDocumentProperties(ITask* centralTask)
{
    if (!m_spDocument) return E_FAIL;
    if (!OneMap() || !m_pDocumentData) return S_OK;
    BusyScope busy(*this, false, false);
    bn::com::CComBSTR name;
    HRESULT hr = E_FAIL;
    if (centralTask) {
        hr = centralTask->get_Name(&name);
    } else {
        const TopicPtr central = mmobj::CentralTopicOf(m_spDocument.p);
        if (central) hr = central->get_Text(&name);
    }
    if (FAILED(hr)) return hr;
    bn::com::CComPtr<IMmSummary> summary;
    if (FAILED(hr = CheckGone(m_spDocument->get_Summary(&summary))) || !summary) return FAILED(hr) ? hr : E_FAIL;
    bn::com::CComBSTR description, author, manager, subject, company, category, keywords;
    if (FAILED(hr = summary->get_Description(&description))) return hr;
    summary->get_Author(&author);
    summary->get_Manager(&manager);
    summary->get_Subject(&subject);
    summary->get_Company(&company);
    summary->get_Category(&category);
    summary->get_Keywords(&keywords);
    bn::com::CComPtr<IDocumentProperties> properties;
    if (FAILED(hr = m_pDocumentData->get_Properties(&properties)) || !properties) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = properties->put_Description(description)) || FAILED(hr = properties->put_Name(name)) ||
        FAILED(hr = properties->put_Author(author)) || FAILED(hr = properties->put_Manager(manager)) ||
        FAILED(hr = properties->put_Subject(subject)) || FAILED(hr = properties->put_Company(company)) ||
        FAILED(hr = properties->put_Category(category)) || FAILED(hr = properties->put_Keywords(keywords)))
        return hr;
    return S_OK;
}
