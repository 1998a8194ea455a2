// From MindManager: the imports that rebuild the program's tree from one map, from every open map or
// from the selection (send-to), MindManager's topic and map events while in step, Refresh, and the
// map's summary.
#include "Addapters/mm6/MindManagerAdapter.h"

#include "Addapters/mm6/BNTaskProperties.h"
#include "Addapters/mm6/MM6AdapterStrings.h"
#include "Addapters/mm6/Mm6Objects.h"
#include "Addapters/mmcommon/ImportLimits.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/MmSyncSettings.h"
#include "Addapters/mmcommon/NotifyExternalDoc.h"
#include "Addapters/mmcommon/WriteLog.h"
#include "platform/com/ComVariant.h"

#include <algorithm>
#include <memory>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// Collects the subtopics in order, from position 1 to the count, skipping any position that yields
// no topic.
std::vector<CComPtr<IMm6Topic>> ChildrenOf(IMm6Topic* topic)
{
    std::vector<CComPtr<IMm6Topic>> children;
    const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(topic);
    const LONG count = mm6::CountOf(subtopics);
    children.reserve(count);
    for (LONG position = 1; position <= count; ++position) {
        if (CComPtr<IMm6Topic> child = mm6::TopicAt(subtopics, position)) children.push_back(std::move(child));
    }
    return children;
}

// Counts the topics below the given one. ImportLimits' total includes the starting topic, which
// the minus 1 removes: a topic with three childless children gives 3.
LONG CountTopics(IMm6Topic* topic)
{
    ImportLimits count;
    count.Add(CComPtr<IMm6Topic>(topic), 1, [](const CComPtr<IMm6Topic>& t) { return ChildrenOf(t); });
    return static_cast<LONG>(count.Topics() - 1);
}

// Element 0 of the event's array, as plain text; empty for anything else.
std::u16string ExtraText(VARIANT* extra)
{
    if (!extra) return {};
    const VARIANT* value = extra;
    // A by-reference variant is followed one step to the variant it points to.
    if (value->vt == (VT_BYREF | VT_VARIANT)) value = value->pvarVal;
    if (!value || value->vt != (VT_ARRAY | VT_VARIANT) || !value->parray) return {};
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(value->parray, 1, &lower)) || FAILED(SafeArrayGetUBound(value->parray, 1, &upper)) ||
        upper < lower)
        return {};
    bn::com::CComVariant first;
    // Only the element at the lower bound is read; a non-string element gives empty text.
    if (FAILED(SafeArrayGetElement(value->parray, &lower, &first)) || first.vt != VT_BSTR) return {};
    return std::u16string(bn::com::bstrView(first.bstrVal));
}

// These are the log words for the event flags. Any unlisted flag, 0x10000 included, is logged as
// "drop".
const char16_t* FlagWord(LONG flag)
{
    switch (flag) {
    case 1:
        return u"added";
    case 2:
        return u"deleted";
    case 4:
        return u"modifed";
    case 0x8000:
        return u"drag";
    default:
        return u"drop";
    }
}

} // namespace

// ---- events

void MindManagerAdapter::OnTopicEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra)
{
    // The event is ignored while m_nBusy is above zero or events are suspended.
    if (m_nBusy > 0 || m_bEventsSuspended) return;
    // Only these pairs go on: flag 1 at phase 2, flag 2 at phase 1, flag 4 at phase 2, and flags
    // 0x8000 and 0x10000 at any phase.
    const bool accepted = (flag == 1 && phase == 2) || (flag == 2 && phase == 1) || (flag == 4 && phase == 2) ||
                          flag == 0x8000 || flag == 0x10000;
    if (!accepted) return;
    // Holds a COM reference to the adapter for the call, so a release made during the handling
    // cannot destroy it mid-call.
    CComPtr<IBNAdapter> keep(static_cast<IBNAdapter*>(this));
    WriteLog(u"________");
    WriteLog(FlagWord(flag));
    WriteLog(ExtraText(extra));
    if (flag == 0x8000) {
        WriteLog(u"drag");
        return;
    }
    if (flag == 0x10000) {
        // A drop only marks that the deletes that follow belong to a move; no task changes yet.
        m_bDropPending = true;
        WriteLog(u"drop");
        return;
    }
    // m_nBusy stays raised for the rest of the handler, and Lower's destructor lowers it on every
    // return. This keeps events raised by the handler's own changes from being handled.
    ++m_nBusy;
    struct Lower {
        int& n;
        ~Lower() { --n; }
    } lower{m_nBusy};
    CComPtr<IMm6EventObjects> objects;
    if (!object || FAILED(object->QueryInterface(IID_IMm6EventObjects, reinterpret_cast<void**>(&objects))) || !objects)
        return;
    CComPtr<IMm6Document> map;
    LONG count = 0;
    objects->get_Document(&map);
    objects->get_Count(&count);
    // An event from another map makes that map the current one.
    if (map && !map.IsEqualObject(m_spDocument)) m_spDocument = map;
    // Only events about exactly one object are handled.
    if (count != 1) return;
    CComPtr<IDispatch> item;
    if (FAILED(objects->get_Item(1, &item))) return;
    const CComPtr<IMm6Topic> topic = mm6::AsTopic(item);
    if (!topic) return;
    // While a drop is pending, a delete only counts one half of a move and leaves the task in
    // place.
    if (flag == 2 && m_bDropPending) {
        WriteLog(u"drop deleted");
        ++m_nPendingDrops;
        return;
    }
    // An add consumes one counted delete. For example, two moved topics give two deletes and
    // m_nPendingDrops 2. The first add leaves 1 with the drop still pending, and the second leaves
    // 0 and clears it. If the references rebind the task to the re-added topic, the task is kept
    // and the next modify skips its copy.
    if (flag == 1 && m_nPendingDrops > 0) {
        --m_nPendingDrops;
        m_bDropPending = m_nPendingDrops != 0;
        WriteLog(u"drop aded");
        if (m_references.RebindTopic(topic)) {
            m_bSkipNextModify = true;
            return;
        }
    }
    // Both start true, so a failed getter leaves the topic ignored; detached topics and labels get
    // no task.
    VARIANT_BOOL detached = VARIANT_TRUE, label = VARIANT_TRUE;
    if (FAILED(topic->get_IsDetached(&detached))) detached = VARIANT_TRUE;
    if (FAILED(topic->get_IsLabel(&label))) label = VARIANT_TRUE;
    if (detached != VARIANT_FALSE || label != VARIANT_FALSE) return;
    if (flag == 1) {
        WriteLog(u"_EVENT_ add topic");
        OnAddMmTopic(topic);
    } else if (flag == 2) {
        WriteLog(u"_EVENT_ delete topic");
        OnDeleteMmTopic(topic);
    } else if (flag == 4) {
        WriteLog(u"_EVENT_ modify topic");
        OnModifyMmTopic(topic);
    }
}

void MindManagerAdapter::SetCurrentDocument(IMm6Document* document)
{
    m_spDocument = document;
}

// Handles MindManager's document events by flag. Unlike topic events, these are not held back by
// m_nBusy, only by m_bEventsSuspended. Import results go to m_importResult, where FileOpen reads
// them.
void MindManagerAdapter::DocumentEvent(LONG flag, SHORT, IDispatch* object, VARIANT*)
{
    if (m_bEventsSuspended) return;
    const CComPtr<IMm6Document> map = mm6::AsDocument(object);
    if (!map) return;
    CComPtr<IBNAdapter> keep(static_cast<IBNAdapter*>(this));
    switch (flag) {
    // Under one-map sync the map is imported alone. Otherwise every open map is imported when this
    // central topic has subtopics. A central topic whose guid is not yet tied is then added as a
    // new root without a progress step.
    case 8: {
        SetCurrentDocument(map);
        if (OneMap()) {
            m_importResult = ImportMap(map);
            break;
        }
        const CComPtr<IMm6Topic> central = mm6::CentralTopicOf(map);
        if (mm6::CountOf(mm6::SubTopicsOf(central)) > 0) m_importResult = ImportAllMaps();
        if (!central || m_references.IsKnownGuid(mm6::TopicGuid(central))) break;
        BusyScope busy(*this);
        m_importResult = ImportRoot(central, true);
        break;
    }
    // The map becomes current and is imported alone or with all open maps, according to OneMap.
    case 16:
        SetCurrentDocument(map);
        m_importResult = OneMap() ? ImportMap(map) : ImportAllMaps();
        break;
    case 32:
        // Notifies with true only when not connected to the host.
        if (!m_bConnectedToHost) NotifyExternalDoc(m_pDocumentData, true);
        break;
    case 64: {
        // When reacting to closes while syncing every map, the task tied to this map's central
        // topic is deleted. Its references are dropped first, and then the task is told of the
        // deletion.
        if (m_bReactToClose && m_vbSyncOnlyOneMap != VARIANT_TRUE && m_spTaskTree) {
            const std::u16string guid = mm6::TopicGuid(mm6::CentralTopicOf(map));
            if (!guid.empty() && m_references.IsKnownGuid(guid)) {
                const LONG id = m_references.TaskIdOfGuid(guid);
                CComPtr<ITask> task;
                if (SUCCEEDED(m_spTaskTree->GetTask(id, &task)) && task) {
                    ForgetTaskReferences(task);
                    task->SaveChanges(DeleteTopic);
                    m_spTaskTree->DeleteTask(id);
                }
            }
        }
        // Only the map that closed stops being the current one.
        if (map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        NotifyExternalDoc(m_pDocumentData, false);
        break;
    }
    // The map becomes current, and it is imported only under one-map sync.
    case 128:
        SetCurrentDocument(map);
        if (OneMap()) m_importResult = ImportMap(map);
        break;
    // If this map is the current one, it stops being current.
    case 256:
        if (map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        break;
    default:
        break;
    }
}

HRESULT MindManagerAdapter::Refresh(VARIANT_BOOL vbToMM)
{
    // In send-to mode, the map is refreshed in place whatever the direction.
    if (m_bSendToMode) {
        RefreshMapInPlace();
        return S_OK;
    }
    // The one-map setting is read again. The active MindManager map becomes current, or none if
    // there is no application or the getter fails.
    m_vbSyncOnlyOneMap = ReadRefreshSyncOnlyOneMap();
    m_spDocument = nullptr;
    if (m_spApp) {
        CComPtr<IMm6Document> active;
        if (SUCCEEDED(CheckGone(m_spApp->get_ActiveDocument(&active)))) m_spDocument = active;
    }
    HRESULT hr = S_OK;
    // Toward MindManager, the tree is pushed after the links are collected. Otherwise the tree is
    // rebuilt from one map or from all open maps. A failure is returned as it is, and any success,
    // S_FALSE included, becomes S_OK.
    if (vbToMM != VARIANT_FALSE) {
        // The rebuild deletes the topics the links join: take the links as they are now, also when
        // the program's events were never switched off or a refresh already used the earlier list.
        CollectAllRelationships();
        hr = PushAllToMindManager(true);
    }
    else if (OneMap())
        hr = ImportMap(m_spDocument);
    else
        hr = ImportAllMaps();
    return FAILED(hr) ? hr : S_OK;
}

// ---- imports

HRESULT MindManagerAdapter::CheckImportSize(const std::vector<CComPtr<IMm6Topic>>& centrals, int level)
{
    // All subtrees go into one ImportLimits, so the limit applies to their sum. The first subtree
    // that does not fit fails with the too-large message before callers delete anything in the
    // program.
    ImportLimits limits;
    for (const CComPtr<IMm6Topic>& central : centrals) {
        if (!limits.Add(central, level, [](const CComPtr<IMm6Topic>& t) { return ChildrenOf(t); }))
            return Fail(E_FAIL, IDS_IMPORT_TOO_LARGE);
    }
    return S_OK;
}

HRESULT MindManagerAdapter::ReportLeftOut()
{
    // Joins the left-out names with ", ", so a and b give "a, b", then clears the list. Any names
    // are reported with S_FALSE; an empty list gives S_OK.
    std::u16string names;
    for (const std::u16string& name : m_leftOut)
        names += (names.empty() ? u"" : u", ") + name;
    m_leftOut.clear();
    if (names.empty()) return S_OK;
    Fail(S_FALSE, IDS_ATTACHMENTS_LEFT_OUT, names);
    return S_FALSE;
}

// Appends a root task built from the topic, gives the topic its GuidCopy attribute and ties the
// task's id to the topic. The record is loaded with index -1. noProgress skips the progress step.
// added, when given, receives the new task.
HRESULT MindManagerAdapter::ImportRoot(IMm6Topic* topic, bool noProgress, CComPtr<ITask>* added)
{
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITaskList> roots;
    if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    BNTaskProperties record;
    // The record shares the adapter's m_copies and m_leftOut, so what it adds to them gathers over
    // the whole import.
    record.copies = &m_copies;
    record.leftOut = &m_leftOut;
    record.LoadFromMindManager(m_bsGroupName, topic, -1);
    // attachmentsAsFiles is set after loading and before SaveToBrennic, and it follows send-to
    // mode.
    record.attachmentsAsFiles = m_bSendToMode;
    CComPtr<ITask> task;
    HRESULT hr = roots->Add(-1, nullptr, &task);
    if (FAILED(hr) || !task) return Fail(FAILED(hr) ? hr : E_FAIL, IDS_ADD_TASK_FAILED);
    task->SaveChanges(AddTopic);
    record.SaveToBrennic(task);
    if (!noProgress && m_pDocumentData) m_pDocumentData->ProgressNextTask();
    CheckTopicCopy(topic);
    LONG id = 0;
    task->get_ID(&id);
    m_references.SetFromTopic(id, topic);
    if (added) *added = task;
    return S_OK;
}

// Replaces the program's tree with one map. The size check runs first, then the tree is emptied.
// The central topic becomes the only root, and UpdateTasks adds its subtopics under it. A null
// map, or one without a central topic, leaves an empty tree and gives S_OK. Afterwards the summary
// is copied, events resume and the undo history is released. Left-out names turn success into
// S_FALSE.
HRESULT MindManagerAdapter::ImportMap(IMm6Document* map)
{
    BusyScope busy(*this);
    const CComPtr<IMm6Topic> central = mm6::CentralTopicOf(map);
    if (central) {
        if (const HRESULT hr = CheckImportSize({central}, 1); FAILED(hr)) return hr;
    }
    if (!m_pDocumentData) return E_FAIL;
    if (FAILED(m_pDocumentData->DeleteContents())) return E_FAIL;
    if (!map || !central) return S_OK;
    m_pDocumentData->ShowProgress(CountTopics(central));
    m_pDocumentData->EnableRedraw();
    CComPtr<ITask> root;
    HRESULT hr = ImportRoot(central, false, std::addressof(root));
    if (SUCCEEDED(hr)) {
        CComPtr<ITaskList> subtasks;
        root->get_Subtasks(&subtasks);
        hr = UpdateTasks(central, subtasks);
        LONG id = 0;
        root->get_ID(&id);
        m_references.SetFromTopic(id, central);
    }
    ImportDocumentProperties();
    m_pDocumentData->HideProgress();
    m_bEventsSuspended = false;
    m_pDocumentData->ReleaseUndo();
    if (FAILED(hr)) return hr;
    return m_leftOut.empty() ? S_OK : S_FALSE;
}

// Replaces the tree with one root per open map, in MindManager's document order. Events stay
// suspended until Resume's destructor clears the flag on any return. The size check covers all
// maps together. The first failing root or subtree stops the loop, and its result is returned
// after redraw, summary and progress are restored.
HRESULT MindManagerAdapter::ImportAllMaps()
{
    BusyScope busy(*this);
    m_bEventsSuspended = true;
    struct Resume {
        bool& suspended;
        ~Resume() { suspended = false; }
    } resume{m_bEventsSuspended};
    if (!m_pDocumentData) return E_FAIL;
    CComPtr<IMmDocuments> documents = Documents();
    LONG count = 0;
    if (documents) documents->get_Count(&count);
    std::vector<CComPtr<IMm6Topic>> centrals;
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> item;
        if (FAILED(documents->get_Item(i, &item))) continue;
        if (CComPtr<IMm6Topic> central = mm6::CentralTopicOf(mm6::AsDocument(item))) centrals.push_back(central);
    }
    if (const HRESULT hr = CheckImportSize(centrals, 1); FAILED(hr)) return hr;
    if (FAILED(m_pDocumentData->DeleteContents())) return E_FAIL;
    // All ties are dropped, because every task is rebuilt.
    m_references.Clear();
    if (centrals.empty()) return S_OK;
    LONG total = 0;
    for (const auto& central : centrals)
        total += CountTopics(central);
    m_pDocumentData->ShowProgress(total);
    m_pDocumentData->DisableRedraw();
    HRESULT hr = S_OK;
    for (const auto& central : centrals) {
        CComPtr<ITask> root;
        if (FAILED(hr = ImportRoot(central, false, std::addressof(root)))) break;
        CComPtr<ITaskList> subtasks;
        root->get_Subtasks(&subtasks);
        if (FAILED(hr = UpdateTasks(central, subtasks))) break;
    }
    m_pDocumentData->EnableRedraw();
    ImportDocumentProperties();
    m_pDocumentData->HideProgress();
    m_pDocumentData->ReleaseUndo();
    return hr;
}

// Send-to import: each topmost selected topic becomes a root with its subtree. Its guid goes into
// m_sendToGuids in the same order. A central topic among them marks the document as having only
// one root. Topic and document events are switched off first.
HRESULT MindManagerAdapter::ImportSelection(IMm6Document* map)
{
    BusyScope busy(*this, true);
    SetTopicEvents(false);
    SetDocumentEvents(false);
    m_sendToGuids.clear();
    CComPtr<IMmSelection> selection;
    if (!map || FAILED(map->get_Selection(&selection))) selection = nullptr;
    const std::vector<CComPtr<IMm6Topic>> picked = mmobj::TopmostSelected<IMm6Topic>(selection);
    if (const HRESULT hr = CheckImportSize(picked, 1); FAILED(hr)) return hr;
    if (!m_pDocumentData || FAILED(m_pDocumentData->DeleteContents())) return E_FAIL;
    // Progress counts each picked topic plus its descendants, so a picked topic with four
    // descendants adds 5.
    LONG total = 0;
    for (const auto& topic : picked)
        total += CountTopics(topic) + 1;
    m_pDocumentData->ShowProgress(total);
    HRESULT hr = S_OK;
    for (const auto& topic : picked) {
        CComPtr<ITask> root;
        if (FAILED(hr = ImportRoot(topic, false, std::addressof(root)))) break;
        m_sendToGuids.push_back(mm6::TopicGuid(topic));
        if (mm6::IsCentral(topic)) m_pDocumentData->SetOnlyOneRoot();
        CComPtr<ITaskList> subtasks;
        root->get_Subtasks(&subtasks);
        if (FAILED(hr = UpdateTasks(topic, subtasks))) break;
    }
    ImportDocumentProperties();
    m_pDocumentData->HideProgress();
    m_bEventsSuspended = false;
    m_pDocumentData->InvalidateSelectedTask();
    if (FAILED(hr)) return hr;
    return m_leftOut.empty() ? S_OK : S_FALSE;
}

// Appends a task for each subtopic of parent, depth-first and in topic order, using an explicit
// stack of levels. Filtered is inherited: a topic whose own attribute is not TRUE gets TRUE in
// MindManager when any ancestor up to parent has it. For example, with parent filtered, a child
// gets TRUE, and its children then count as filtered too.
HRESULT MindManagerAdapter::UpdateTasks(IMm6Topic* parent, ITaskList* tasks)
{
    const CComPtr<IMmTopics> topics = mm6::SubTopicsOf(parent);
    // Its own stack: a map may nest deeper than the call stack reaches.
    struct Level {
        CComPtr<IMmTopics> topics;
        CComPtr<ITaskList> tasks;
        LONG next;
        LONG count;
        bool filtered; // the parent topic's "Filtered" is "TRUE"
    };
    std::vector<Level> stack;
    stack.push_back({topics, tasks, 1, mm6::CountOf(topics),
                     mm6::GetAttribute(parent, m_bsGroupName, u"Filtered").value_or(u"") == u"TRUE"});
    // Ties are made after a topic's subtopics, as the import has always done it.
    std::vector<std::pair<LONG, CComPtr<IMm6Topic>>> ties;
    while (!stack.empty()) {
        // level refers into stack, so the values needed later are copied out before push_back can
        // reallocate it.
        Level& level = stack.back();
        // A level ends when its positions are used up or when its task list could not be read.
        if (level.next > level.count || !level.tasks) {
            stack.pop_back();
            continue;
        }
        const LONG position = level.next++;
        const bool parentFiltered = level.filtered;
        const CComPtr<ITaskList> list = level.tasks;
        const CComPtr<IMm6Topic> topic = mm6::TopicAt(level.topics, position);
        if (!topic) continue;
        CheckTopicCopy(topic);
        BNTaskProperties record;
        record.copies = &m_copies;
        record.leftOut = &m_leftOut;
        // The index is the number of tasks already in the list, e.g. 2 for the third subtopic.
        LONG index = 0;
        list->get_Count(&index);
        record.LoadFromMindManager(m_bsGroupName, topic, index);
        VARIANT_BOOL collapsed = VARIANT_FALSE;
        topic->get_Collapsed(&collapsed);
        CComPtr<ITask> task;
        HRESULT hr = list->Add(-1, nullptr, &task);
        // A failed add stops the whole import with the add-failed message; tasks added so far
        // stay.
        if (FAILED(hr) || !task) return Fail(FAILED(hr) ? hr : E_FAIL, IDS_ADD_TASK_FAILED);
        task->SaveChanges(AddTopic);
        const bool ownFiltered = mm6::GetAttribute(topic, m_bsGroupName, u"Filtered").value_or(u"") == u"TRUE";
        if (parentFiltered && !ownFiltered) mm6::SetAttribute(topic, m_bsGroupName, u"Filtered", u"TRUE");
        record.attachmentsAsFiles = m_bSendToMode;
        record.SaveToBrennic(task);
        if (m_pDocumentData) m_pDocumentData->ProgressNextTask();
        // Expanded topics are expanded in the program; collapsed ones are left as added.
        if (collapsed == VARIANT_FALSE && m_pDocumentData) m_pDocumentData->ExpandTask(task, VARIANT_TRUE);
        LONG id = 0;
        task->get_ID(&id);
        m_references.SetFromTopic(id, topic);
        const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(topic);
        const LONG n = mm6::CountOf(subtopics);
        // The subtopics are pushed after this topic is done, so the next round goes down into them
        // before this topic's siblings.
        if (n > 0) {
            CComPtr<ITaskList> subtasks;
            task->get_Subtasks(&subtasks);
            stack.push_back({subtopics, subtasks, 1, n, parentFiltered || ownFiltered});
        }
    }
    return S_OK;
}

// Writes the topic's guid into GuidCopy when that attribute is missing, empty or different. A
// topic without a guid is skipped.
void MindManagerAdapter::CheckTopicCopy(IMm6Topic* topic)
{
    const std::u16string guid = mm6::TopicGuid(topic);
    if (guid.empty()) return;
    const auto copy = mm6::GetAttribute(topic, m_bsGroupName, u"GuidCopy");
    if (!copy || copy->empty() || *copy != guid) mm6::SetAttribute(topic, m_bsGroupName, u"GuidCopy", guid);
}

// Adds a task at the end, under the task tied to the new topic's parent. Under one-map sync,
// children of the central topic go under 0, the level with no parent task. m_nTaskBeingUpdated
// holds the id while the topic is copied in, and -1 otherwise.
void MindManagerAdapter::OnAddMmTopic(IMm6Topic* topic)
{
    CComBSTR text;
    topic->get_Text(&text);
    const CComPtr<IMm6Topic> parent = mm6::ParentOf(topic);
    if (!parent || !m_spTaskTree) return;
    const LONG parentId = mm6::IsCentral(parent) && OneMap() ? 0 : m_references.TaskIdOfGuid(mm6::TopicGuid(parent));
    CComPtr<ITask> task;
    if (FAILED(m_spTaskTree->AddTask(parentId, -1, text, &task)) || !task) return;
    task->SaveChanges(AddTopic);
    LONG id = 0;
    task->get_ID(&id);
    m_references.SetFromTopic(id, topic);
    m_nTaskBeingUpdated = id;
    CopyTopicToTask(topic, task);
    m_nTaskBeingUpdated = -1;
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

// Deletes the task tied to the deleted topic. Its references are dropped first, then the task is
// told of the deletion, and then it is removed from the tree. An empty or unknown guid does
// nothing.
void MindManagerAdapter::OnDeleteMmTopic(IMm6Topic* topic)
{
    const std::u16string guid = mm6::TopicGuid(topic);
    if (guid.empty() || !m_spTaskTree || !m_references.IsKnownGuid(guid)) return;
    const LONG id = m_references.TaskIdOfGuid(guid);
    CComPtr<ITask> task;
    if (FAILED(m_spTaskTree->GetTask(id, &task)) || !task) return;
    ForgetTaskReferences(task);
    task->SaveChanges(DeleteTopic);
    m_spTaskTree->DeleteTask(id);
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

// Under one-map sync, a central topic's text renames the program's document.
void MindManagerAdapter::OnModifyMmTopic(IMm6Topic* topic)
{
    const bool central = mm6::IsCentral(topic);
    if (central && m_vbSyncOnlyOneMap == VARIANT_TRUE && m_pDocumentData) {
        CComPtr<IDocumentProperties> properties;
        CComBSTR text;
        if (SUCCEEDED(m_pDocumentData->get_Properties(&properties)) && properties && SUCCEEDED(topic->get_Text(&text)))
            properties->put_Name(text);
    }
    const std::u16string guid = mm6::TopicGuid(topic);
    if (!m_spTaskTree || !m_references.IsKnownGuid(guid)) return;
    const LONG id = m_references.TaskIdOfGuid(guid);
    CComPtr<ITask> task;
    if (FAILED(m_spTaskTree->GetTask(id, &task)) || !task) return;
    // 0 means no parent task, as for a central topic or, under one-map sync, a child of it. The
    // task moves only when this differs from its current parent.
    LONG newParent = 0;
    if (!central) {
        const CComPtr<IMm6Topic> parent = mm6::ParentOf(topic);
        if (parent && !(mm6::IsCentral(parent) && OneMap()))
            newParent = m_references.TaskIdOfGuid(mm6::TopicGuid(parent));
    }
    CComPtr<ITask> parentTask;
    LONG currentParent = 0;
    if (task->get_ParentTask(&parentTask) == S_OK && parentTask) parentTask->get_ID(&currentParent);
    if (newParent != currentParent) m_spTaskTree->MoveTask(id, newParent, -1);
    // After a rebinding drop, one modify skips the content copy but still makes the move.
    if (m_bSkipNextModify) {
        m_bSkipNextModify = false;
        return;
    }
    m_nTaskBeingUpdated = id;
    CopyTopicToTask(topic, task);
    m_nTaskBeingUpdated = -1;
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

// Loads the topic's record and writes it into the task inside a BusyScope. Then the task is
// expanded unless the topic is collapsed.
void MindManagerAdapter::CopyTopicToTask(IMm6Topic* topic, ITask* task)
{
    BusyScope busy(*this, true);
    BNTaskProperties record;
    record.LoadFromMindManager(m_bsGroupName, topic);
    record.SaveToBrennic(task);
    VARIANT_BOOL collapsed = VARIANT_FALSE;
    topic->get_Collapsed(&collapsed);
    if (m_pDocumentData) m_pDocumentData->ExpandTask(task, collapsed == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE);
}

// Copies the current map's central text, as the document name, and the summary fields into the
// program's properties, only under one-map sync. With no current map it returns E_FAIL. The first
// getter or setter that fails stops the copy and returns its error, so later fields keep their old
// values.
HRESULT MindManagerAdapter::ImportDocumentProperties()
{
    if (!m_spDocument) return E_FAIL;
    if (!OneMap() || !m_pDocumentData) return S_OK;
    BusyScope busy(*this, false, false);
    CComBSTR name;
    const CComPtr<IMm6Topic> central = mm6::CentralTopicOf(m_spDocument);
    HRESULT hr = central ? central->get_Text(&name) : E_FAIL;
    if (FAILED(hr)) return hr;
    CComPtr<IMmSummary> summary;
    if (FAILED(hr = m_spDocument->get_Summary(&summary)) || !summary) return FAILED(hr) ? hr : E_FAIL;
    CComBSTR description, author, manager, subject, company, category, keywords;
    if (FAILED(hr = summary->get_Description(&description)) || FAILED(hr = summary->get_Author(&author)) ||
        FAILED(hr = summary->get_Manager(&manager)) || FAILED(hr = summary->get_Subject(&subject)) ||
        FAILED(hr = summary->get_Company(&company)) || FAILED(hr = summary->get_Category(&category)) ||
        FAILED(hr = summary->get_Keywords(&keywords)))
        return hr;
    CComPtr<IDocumentProperties> properties;
    if (FAILED(hr = m_pDocumentData->get_Properties(&properties)) || !properties) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = properties->put_Description(description)) || FAILED(hr = properties->put_Name(name)) ||
        FAILED(hr = properties->put_Author(author)) || FAILED(hr = properties->put_Manager(manager)) ||
        FAILED(hr = properties->put_Subject(subject)) || FAILED(hr = properties->put_Company(company)) ||
        FAILED(hr = properties->put_Category(category)) || FAILED(hr = properties->put_Keywords(keywords)))
        return hr;
    return S_OK;
}
