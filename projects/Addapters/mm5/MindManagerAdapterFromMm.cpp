// From MindManager: the imports that rebuild the program's tree from one map, from every open map or
// from the selection (send-to), MindManager's topic and map events while in step, Refresh, and the
// map's summary.
#include "Addapters/mm5/MindManagerAdapter.h"

#include "Addapters/mm5/BNTaskProperties.h"
#include "Addapters/mm5/MM5AdapterStrings.h"
#include "Addapters/mmcommon/ImportLimits.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/MmSyncSettings.h"
#include "Addapters/mmcommon/NotifyExternalDoc.h"

#include <algorithm>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

using Topic = CComPtr<IMm5Topic>;

// Positions run from 1 to the count. A position that gives no topic is skipped, so the result may
// be shorter than the space reserved.
std::vector<Topic> ChildrenOf(IMm5Topic* topic)
{
    std::vector<Topic> children;
    const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic);
    const LONG count = mmobj::CountOf(subtopics);
    children.reserve(count);
    for (LONG position = 1; position <= count; ++position) {
        if (Topic child = mmobj::TopicAt<IMm5Topic>(subtopics, position)) children.push_back(std::move(child));
    }
    return children;
}

// Every topic below `topic`, at every level.
LONG CountTopics(IMm5Topic* topic)
{
    // ImportLimits counts the given topic as well, so one is taken off. For example, a topic with
    // two children, one of which has a child, counts 4 here and returns 3.
    ImportLimits count;
    count.Add(Topic(topic), 1, [](const Topic& t) { return ChildrenOf(t); });
    return static_cast<LONG>(count.Topics() - 1);
}

} // namespace

// ---- events

void MindManagerAdapter::OnTopicEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT*)
{
    // Events raised while the adapter is busy with its own writes, or while an update has
    // suspended events, are dropped here.
    if (m_nBusy > 0 || m_bEventsSuspended) return;
    // Holds a reference, so the object outlives this handling even if the program releases it
    // meanwhile.
    CComPtr<IBNAdapter> keep(static_cast<IBNAdapter*>(this));
    ++m_nBusy;
    // The busy count stays raised for the whole handling, and the guard lowers it on every return,
    // so events raised by the handling itself are dropped at the check above.
    struct Lower {
        int& n;
        ~Lower() { --n; }
    } lower{m_nBusy};
    // Only three flag and phase pairs are taken: flags 1 and 4 with phase 2, and flag 2 with phase
    // 1. The flag then chooses add, delete or modify at the end.
    const bool accepted = (flag == 1 && phase == 2) || (flag == 2 && phase == 1) || (flag == 4 && phase == 2);
    if (!accepted) return;
    const CComPtr<IMm5MapObject> mapObject = mmobj::As<IMm5MapObject>(object);
    CComPtr<IMm5Document> map;
    LONG kind = 0;
    if (!mapObject || FAILED(mapObject->get_Document(&map)) || FAILED(mapObject->get_Kind(&kind))) return;
    // An event from another map makes that map current first, even when the object turns out not
    // to be a topic.
    if (map && !map.IsEqualObject(m_spDocument)) SetCurrentDocument(map);
    if (kind != 1) return;
    const Topic topic = mmobj::As<IMm5Topic>(object);
    if (!topic) return;
    VARIANT_BOOL detached = VARIANT_TRUE, label = VARIANT_TRUE;
    // A failed query counts as detached or label, so a topic that cannot be checked is ignored.
    if (FAILED(topic->get_IsDetached(&detached))) detached = VARIANT_TRUE;
    if (FAILED(topic->get_IsLabel(&label))) label = VARIANT_TRUE;
    if (detached == VARIANT_TRUE || label == VARIANT_TRUE) return;
    if (flag == 1)
        OnAddMmTopic(topic);
    else if (flag == 2)
        OnDeleteMmTopic(topic);
    else
        OnModifyMmTopic(topic);
}

// Guarded only by suspension, not by the busy count. Cases 128 and 256 arrive only on a host link,
// as kHostDocumentEventMask shows.
void MindManagerAdapter::DocumentEvent(LONG flag, SHORT, IDispatch* object, VARIANT*)
{
    if (m_bEventsSuspended) return;
    const Map map = mmobj::As<IMm5Document>(object);
    if (!map) return;
    CComPtr<IBNAdapter> keep(static_cast<IBNAdapter*>(this));
    switch (flag) {
    case 8: {
        SetCurrentDocument(map);
        // With one map, the whole tree is rebuilt from this map. Otherwise the tree is rebuilt
        // from every open map when the current map's central topic has subtopics, and a central
        // topic that no import tied, such as one without subtopics, is then added as one more
        // root.
        if (OneMap()) {
            m_importResult = ImportMap(map);
            break;
        }
        const Topic central = mmobj::CentralTopicOf(m_spDocument.p);
        if (mmobj::CountOf(mmobj::SubTopicsOf(central.p)) > 0) m_importResult = UpdateDocumentData(map, nullptr);
        if (!central || m_registry.IsKnownGuid(mmobj::TopicGuid(central.p))) break;
        CComPtr<ITaskTree> tree = TaskTree();
        CComPtr<ITaskList> roots;
        if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) break;
        BusyScope busy(*this);
        m_importResult = ImportRoot(roots, central, map);
        break;
    }
    case 16:
        SetCurrentDocument(map);
        m_importResult = OneMap() ? ImportMap(map) : UpdateDocumentData(map, nullptr);
        break;
    case 32:
        // A save is passed to the program as an external change only when there is no host link.
        if (!m_bHostConnected) NotifyExternalDoc(m_pDocumentData, true);
        break;
    case 64: {
        // A closed map takes its root task along only when close-removal is set and several maps
        // are synced. The tie is undone before the task is deleted.
        if (m_bCloseRemovesTask && m_vbSyncOnlyOneMap != VARIANT_TRUE) {
            const std::u16string guid = mmobj::TopicGuid(mmobj::CentralTopicOf(map.p).p);
            const auto id = m_registry.TaskOf(guid);
            CComPtr<ITaskTree> tree = TaskTree();
            CComPtr<ITask> task;
            if (id && tree && SUCCEEDED(tree->GetTask(*id, &task)) && task) {
                Untie(*id);
                task->SaveChanges(DeleteTopic);
                tree->DeleteTask(*id);
            }
        }
        // The current map is let go on every close, whichever map closed.
        m_spDocument = nullptr;
        NotifyExternalDoc(m_pDocumentData, false);
        break;
    }
    case 128:
        SetCurrentDocument(map);
        if (OneMap()) m_importResult = ImportMap(map);
        break;
    case 256:
        // Only a deactivation of the current map clears it.
        if (map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        break;
    default:
        break;
    }
}

// In send-to mode the map is refreshed in place and success is reported. Otherwise the one-map
// setting is read again and the active map becomes current. A non-false vbToMM then pushes the
// whole tree to MindManager; false rebuilds the tree from that map, or from every open map.
HRESULT MindManagerAdapter::Refresh(VARIANT_BOOL vbToMM)
{
    if (m_bSendToMode) {
        RefreshMapInPlace();
        return S_OK;
    }
    m_vbSyncOnlyOneMap = ReadRefreshSyncOnlyOneMap();
    m_spDocument = nullptr;
    if (m_spApp) {
        CComPtr<IMm5Document> active;
        // A failed query leaves no current map. ImportMap then only empties the tree when one-map
        // sync is set.
        if (SUCCEEDED(CheckGone(m_spApp->get_ActiveDocument(&active)))) m_spDocument = active;
    }
    HRESULT hr = S_OK;
    if (vbToMM != VARIANT_FALSE)
        hr = PushAllToMindManager(true);
    else if (OneMap())
        hr = ImportMap(m_spDocument);
    else
        hr = UpdateDocumentData(m_spDocument, nullptr);
    return FAILED(hr) ? hr : S_OK;
}

// ---- imports

HRESULT MindManagerAdapter::CheckImportSize(const std::vector<Topic>& tops, int level)
{
    ImportLimits limits;
    for (const Topic& top : tops) {
        if (!limits.Add(top, level, [](const Topic& t) { return ChildrenOf(t); }))
            return Fail(E_FAIL, IDS_IMPORT_TOO_LARGE);
    }
    return S_OK;
}

// std::move leaves the member valid but unspecified, and clear() makes it empty. The moved topics
// are released when the local goes out of scope at the end of this function.
void MindManagerAdapter::ClearPending()
{
    const auto pending = std::move(m_pendingTopics); // released once the map is whole again
    m_pendingTopics.clear();
}

// One topic as a task at the end of `roots`, with its subtopics below it.
HRESULT MindManagerAdapter::ImportRoot(ITaskList* roots, IMm5Topic* topic, IMm5Document* map)
{
    // The root's record is loaded with index -1, while UpdateTasks passes each task's position in
    // its list. The topic is tied only after its task exists and its properties are saved, and its
    // subtopics then go below the new task.
    BNTaskProperties record;
    record.LoadFromMindManager(m_bsGroupName, topic, -1);
    CComPtr<ITask> task;
    HRESULT hr = roots->Add(-1, nullptr, &task);
    if (FAILED(hr) || !task) return Fail(FAILED(hr) ? hr : E_FAIL, IDS_ADD_TASK_FAILED);
    task->SaveChanges(AddTopic);
    record.SaveToBrennic(task);
    CheckTopicCopy(topic);
    LONG id = 0;
    task->get_ID(&id);
    Tie(id, topic, map);
    CComPtr<ITaskList> subtasks;
    task->get_Subtasks(&subtasks);
    return UpdateTasks(topic, subtasks, map);
}

// The size check comes before the tree is emptied. When there is no map and one-map sync is set,
// the tree is only emptied. The BusyScope closes before the active-map check, so a repeated
// ImportMap opens its own scope with the sources back as they were.
HRESULT MindManagerAdapter::ImportMap(IMm5Document* map)
{
    HRESULT hr = S_OK;
    {
        BusyScope busy(*this);
        const Topic central = mmobj::CentralTopicOf(map);
        if (central && FAILED(hr = CheckImportSize({central}, 1))) return hr;
        if (!m_pDocumentData) return E_FAIL;
        // Counted before DeleteContents; the count sets the progress range.
        const LONG total = central ? CountTopics(central) : 0;
        if (FAILED(hr = m_pDocumentData->DeleteContents())) return hr;
        ClearRegistry();
        if (!map && m_vbSyncOnlyOneMap == VARIANT_TRUE) return S_OK;
        m_pDocumentData->ShowProgress(total);
        CComPtr<ITaskTree> tree = TaskTree();
        CComPtr<ITaskList> roots;
        if (central && tree && SUCCEEDED(tree->get_RootTasks(&roots)) && roots) hr = ImportRoot(roots, central, map);
        ImportDocumentProperties();
        m_pDocumentData->HideProgress();
        // Suspension ends here, so events that come after the import are handled again.
        m_bEventsSuspended = false;
        m_pDocumentData->ReleaseUndo();
    }
    // The active map is the one shown: when another map became active meanwhile, it replaces this one.
    if (SUCCEEDED(hr) && m_spApp && map) {
        CComPtr<IMm5Document> active;
        if (SUCCEEDED(m_spApp->get_ActiveDocument(&active)) && active && !active.IsEqualObject(map)) {
            SetCurrentDocument(active);
            return ImportMap(active);
        }
    }
    return hr;
}

// Events are suspended for the whole call, and the Resume guard clears the flag on every return,
// including the early failures. With one-map sync only `map` is taken; otherwise every open map
// except `excluded` is taken.
HRESULT MindManagerAdapter::UpdateDocumentData(IMm5Document* map, IMm5Document* excluded)
{
    BusyScope busy(*this);
    m_bEventsSuspended = true;
    struct Resume {
        bool& suspended;
        ~Resume() { suspended = false; }
    } resume{m_bEventsSuspended};
    if (!m_pDocumentData) return E_FAIL;
    std::vector<Map> maps;
    if (m_vbSyncOnlyOneMap == VARIANT_TRUE) {
        if (map) maps.emplace_back(map);
    } else {
        for (Map& open : OpenMaps())
            if (!open.IsEqualObject(excluded)) maps.push_back(std::move(open));
    }
    std::vector<Topic> centrals;
    for (const Map& m : maps)
        centrals.push_back(mmobj::CentralTopicOf(m.p));
    // Maps without a central topic drop out of the size check and the count; the loop below skips
    // them too.
    std::erase(centrals, nullptr);
    HRESULT hr = CheckImportSize(centrals, 1);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = m_pDocumentData->DeleteContents())) return hr;
    ClearRegistry();
    // With no map, the tree is left empty and no progress is shown.
    if (maps.empty()) return S_OK;
    LONG total = 0;
    for (const Topic& central : centrals)
        total += CountTopics(central);
    m_pDocumentData->ShowProgress(0);
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITaskList> roots;
    if (!tree || FAILED(hr = tree->get_RootTasks(&roots)) || !roots) return FAILED(hr) ? hr : E_FAIL;
    m_pDocumentData->ShowProgress(total);
    m_pDocumentData->DisableRedraw();
    // Maps are imported in the order OpenMaps returned them, each as one root. The first failure
    // stops the loop, and redraw and progress are still restored after it.
    for (const Map& m : maps) {
        const Topic central = mmobj::CentralTopicOf(m.p);
        if (central && FAILED(hr = ImportRoot(roots, central, m))) break;
    }
    m_pDocumentData->EnableRedraw();
    ImportDocumentProperties();
    m_pDocumentData->HideProgress();
    m_pDocumentData->ReleaseUndo();
    return hr;
}

HRESULT MindManagerAdapter::ImportSelection(IMm5Document* map)
{
    // Both sources stay off afterwards: the program lets go of MindManager right after a send-to.
    SetTopicEvents(false);
    SetDocumentEvents(false);
    // The scope opens after both sources are already off, so it finds them off and leaves them off
    // when it closes.
    BusyScope busy(*this, true);
    m_sentTopics.clear();
    CComPtr<IMmSelection> selection;
    if (!map || FAILED(map->get_Selection(&selection))) selection = nullptr;
    // Only the topmost selected topics are taken, each with its whole subtree. The total counts
    // each picked topic plus its descendants: two picked topics without subtopics give 2.
    const std::vector<Topic> picked = mmobj::TopmostSelected<IMm5Topic>(selection);
    HRESULT hr = CheckImportSize(picked, 1);
    if (FAILED(hr)) return hr;
    if (!m_pDocumentData) return E_FAIL;
    if (FAILED(hr = m_pDocumentData->DeleteContents())) return hr;
    ClearRegistry();
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITaskList> roots;
    if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    LONG total = 0;
    for (const Topic& topic : picked)
        total += CountTopics(topic) + 1;
    m_pDocumentData->ShowProgress(total);
    for (const Topic& topic : picked) {
        if (FAILED(hr = ImportRoot(roots, topic, map))) break;
        // Only topics imported without failure are recorded, in the order they were imported.
        m_sentTopics.push_back(mmobj::TopicGuid(topic.p));
        // A picked central topic marks the document as having only one root.
        if (mmobj::IsCentral(topic.p)) m_pDocumentData->SetOnlyOneRoot();
    }
    ImportDocumentProperties();
    m_pDocumentData->HideProgress();
    // Events are handled again from here, though both sources stay off.
    m_bEventsSuspended = false;
    return hr;
}

// Walks depth first, adding each topic as the last task of its parent's list and then going into
// its subtopics. A Filtered mark passes down to every descendant. Ties are made per level once
// that level is done: with A (children A1, A2) and then B, the order is A, A1, A2, then ties for
// A1 and A2, then B, then ties for A and B.
HRESULT MindManagerAdapter::UpdateTasks(IMm5Topic* parent, ITaskList* tasks, IMm5Document* map)
{
    // Its own stack: a map may nest deeper than the call stack reaches.
    struct Level {
        CComPtr<IMmTopics> topics;
        CComPtr<ITaskList> tasks;
        LONG next;
        LONG count;
        bool filtered; // the parent topic's "Filtered" is "TRUE"
        std::vector<std::pair<LONG, Topic>> ties;
    };
    const CComPtr<IMmTopics> topics = mmobj::SubTopicsOf(parent);
    std::vector<Level> stack;
    stack.push_back({topics, tasks, 1, mmobj::CountOf(topics),
                     mmobj::GetAttribute(parent, m_bsGroupName, u"Filtered").value_or(u"") == u"TRUE", {}});
    while (!stack.empty()) {
        Level& level = stack.back();
        // A level whose task list could not be fetched is left, with its subtopics, after tying
        // what it holds.
        if (level.next > level.count || !level.tasks) {
            // A topic is tied once its subtopics are in.
            for (const auto& [id, topic] : level.ties)
                Tie(id, topic, map);
            stack.pop_back();
            continue;
        }
        const LONG position = level.next++;
        const bool parentFiltered = level.filtered;
        // Copies are taken here because the push_back below may reallocate the stack, and `level`
        // must not be read after that.
        const CComPtr<ITaskList> list = level.tasks;
        const Topic topic = mmobj::TopicAt<IMm5Topic>(level.topics, position);
        if (!topic) continue;
        CheckTopicCopy(topic);
        BNTaskProperties record;
        LONG index = 0;
        // The list's current count is the new task's index, which is passed to the record as its
        // position.
        list->get_Count(&index);
        record.LoadFromMindManager(m_bsGroupName, topic, index);
        VARIANT_BOOL collapsed = VARIANT_FALSE;
        topic->get_Collapsed(&collapsed);
        CComPtr<ITask> task;
        HRESULT hr = list->Add(-1, nullptr, &task);
        if (FAILED(hr) || !task) return Fail(FAILED(hr) ? hr : E_FAIL, IDS_ADD_TASK_FAILED);
        task->SaveChanges(AddTopic);
        const bool ownFiltered = mmobj::GetAttribute(topic.p, m_bsGroupName, u"Filtered").value_or(u"") == u"TRUE";
        // A filtered ancestor is written into the topic as its own Filtered TRUE, so the mark
        // stays in the map.
        if (parentFiltered && !ownFiltered) mmobj::SetAttribute(topic.p, m_bsGroupName, u"Filtered", u"TRUE");
        record.SaveToBrennic(task);
        if (m_pDocumentData) m_pDocumentData->ProgressNextTask();
        // Only an expanded topic expands its task; a collapsed one leaves the task as it is.
        if (collapsed == VARIANT_FALSE && m_pDocumentData) m_pDocumentData->ExpandTask(task, VARIANT_TRUE);
        LONG id = 0;
        task->get_ID(&id);
        level.ties.emplace_back(id, topic);
        const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic.p);
        const LONG n = mmobj::CountOf(subtopics);
        if (n > 0) {
            CComPtr<ITaskList> subtasks;
            task->get_Subtasks(&subtasks);
            stack.push_back({subtopics, subtasks, 1, n, parentFiltered || ownFiltered, {}});
        }
    }
    // Reached only when every level is done; a failed add returns earlier, leaving the ties of
    // unfinished levels unmade.
    return S_OK;
}

// Writes the topic's GUID into its GuidCopy attribute when that attribute is missing, empty or
// different. A topic with no GUID is left as it is.
void MindManagerAdapter::CheckTopicCopy(IMm5Topic* topic)
{
    const std::u16string guid = mmobj::TopicGuid(topic);
    if (guid.empty()) return;
    const auto copy = mmobj::GetAttribute(topic, m_bsGroupName, u"GuidCopy");
    if (!copy || copy->empty() || *copy != guid) SetAttributeValue(topic, u"GuidCopy", guid);
}

void MindManagerAdapter::OnAddMmTopic(IMm5Topic* topic)
{
    // Topics that waited for their parent are added after it, as they came; the walk keeps its own
    // list so a long chain of waiting topics does not deepen the call stack.
    std::vector<Topic> todo{Topic(topic)};
    while (!todo.empty()) {
        const Topic next = std::move(todo.back());
        todo.pop_back();
        CComBSTR text;
        const std::u16string guid = mmobj::TopicGuid(next.p);
        const Topic parent = mmobj::ParentOf(next.p);
        CComPtr<ITaskTree> tree = TaskTree();
        if (guid.empty() || !parent || FAILED(next->get_Text(&text)) || !tree) continue;
        const std::u16string parentGuid = mmobj::TopicGuid(parent.p);
        LONG parentId = 0;
        // A child of the central topic in file mode goes in at the top with parent id 0. Any other
        // topic whose parent is not tied yet waits under the parent's GUID. For example, if B (a
        // child of A) is announced before A, B waits, and it is added under A's new task once A is
        // added.
        if (!(mmobj::IsCentral(parent.p) && m_bFileMode)) {
            const auto known = m_registry.TaskOf(parentGuid);
            if (!known) {
                m_pendingTopics.emplace(parentGuid, next);
                continue;
            }
            parentId = *known;
        }
        // A topic that is already tied (a parent announced twice) is not added again.
        if (m_registry.IsKnownGuid(guid)) continue;
        CComPtr<ITask> task;
        if (FAILED(tree->AddTask(parentId, -1, text, &task)) || !task) continue;
        task->SaveChanges(AddTopic);
        LONG id = 0;
        if (FAILED(task->get_ID(&id))) continue;
        Tie(id, next, m_spDocument);
        // m_nTaskInFill names the task being filled while the topic is copied into it, and goes
        // back to -1 afterwards.
        m_nTaskInFill = id;
        CopyTopicToTask(next, task);
        m_nTaskInFill = -1;
        // A waiting topic is erased once added, so a parent that comes twice adds its children once.
        const auto [first, last] = m_pendingTopics.equal_range(guid);
        std::vector<Topic> children;
        for (auto it = first; it != last; ++it)
            children.push_back(it->second);
        m_pendingTopics.erase(first, last);
        // Pushed in reverse, so the stack pops them in the order they waited.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            todo.push_back(*it);
        // GuidCopy is written last, after the topic's waiting children are queued.
        SetAttributeValue(next, u"GuidCopy", guid);
    }
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

// An untied topic is ignored. The tie is undone even when the task is no longer in the tree.
void MindManagerAdapter::OnDeleteMmTopic(IMm5Topic* topic)
{
    const std::u16string guid = mmobj::TopicGuid(topic);
    const auto id = m_registry.TaskOf(guid);
    if (guid.empty() || !id) return;
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITask> task;
    if (tree && SUCCEEDED(tree->GetTask(*id, &task)) && task) {
        task->SaveChanges(DeleteTopic);
        tree->DeleteTask(*id);
    }
    Untie(*id);
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

void MindManagerAdapter::OnModifyMmTopic(IMm5Topic* topic)
{
    // A central topic in one-map sync also renames the document, before the task is updated, and
    // does so even when the topic has no tie.
    if (mmobj::IsCentral(topic) && m_vbSyncOnlyOneMap == VARIANT_TRUE && m_pDocumentData) {
        CComPtr<IDocumentProperties> properties;
        CComBSTR text;
        if (SUCCEEDED(m_pDocumentData->get_Properties(&properties)) && properties && SUCCEEDED(topic->get_Text(&text)))
            properties->put_Name(text);
    }
    const auto id = m_registry.TaskOf(mmobj::TopicGuid(topic));
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITask> task;
    if (!id || !tree || FAILED(tree->GetTask(*id, &task)) || !task) return;
    m_nTaskInFill = *id;
    CopyTopicToTask(topic, task);
    m_nTaskInFill = -1;
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

// The BusyScope raises the busy count while the record is saved. The task is expanded exactly when
// the topic is not collapsed.
void MindManagerAdapter::CopyTopicToTask(IMm5Topic* topic, ITask* task)
{
    BusyScope busy(*this, true);
    BNTaskProperties record;
    record.LoadFromMindManager(m_bsGroupName, topic);
    record.SaveToBrennic(task);
    VARIANT_BOOL collapsed = VARIANT_FALSE;
    topic->get_Collapsed(&collapsed);
    if (m_pDocumentData) m_pDocumentData->ExpandTask(task, collapsed == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE);
}

// No current map gives E_FAIL, even when several maps are synced; with several maps, nothing is
// copied. The central topic's text becomes the document's name, and the summary gives the rest.
// Only the name and the description must be read without failure; the other fields are taken as
// they come. The first failed put stops the rest.
HRESULT MindManagerAdapter::ImportDocumentProperties()
{
    if (!m_spDocument) return E_FAIL;
    if (!OneMap() || !m_pDocumentData) return S_OK;
    // This scope turns off neither source and only raises the busy count.
    BusyScope busy(*this, false, false);
    CComPtr<IDocumentProperties> properties;
    HRESULT hr = m_pDocumentData->get_Properties(&properties);
    if (FAILED(hr) || !properties) return FAILED(hr) ? hr : E_FAIL;
    CComPtr<IMmSummary> summary;
    if (FAILED(hr = CheckGone(m_spDocument->get_Summary(&summary))) || !summary) return FAILED(hr) ? hr : E_FAIL;
    const Topic central = mmobj::CentralTopicOf(m_spDocument.p);
    CComBSTR name, description, author, manager, subject, company, category, keywords;
    if (!central) return E_FAIL;
    if (FAILED(hr = central->get_Text(&name))) return hr;
    if (FAILED(hr = summary->get_Description(&description))) return hr;
    summary->get_Author(&author);
    summary->get_Manager(&manager);
    summary->get_Subject(&subject);
    summary->get_Company(&company);
    summary->get_Category(&category);
    summary->get_Keywords(&keywords);
    if (FAILED(hr = properties->put_Description(description)) || FAILED(hr = properties->put_Name(name)) ||
        FAILED(hr = properties->put_Author(author)) || FAILED(hr = properties->put_Manager(manager)) ||
        FAILED(hr = properties->put_Subject(subject)) || FAILED(hr = properties->put_Company(company)) ||
        FAILED(hr = properties->put_Category(category)) || FAILED(hr = properties->put_Keywords(keywords)))
        return hr;
    return S_OK;
}
