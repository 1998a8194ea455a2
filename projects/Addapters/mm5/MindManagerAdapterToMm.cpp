// Towards MindManager: the topic registry, the program's topic events repeated in MindManager, the
// whole tree written into a map (export, Save As, refresh), the document's summary and the
// relationships across a rebuild.
#include "Addapters/mm5/MindManagerAdapter.h"

#include "Addapters/mm5/BNTaskProperties.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/ReplaceLineBreaks.h"
#include "Addapters/mmcommon/TaskReads.h"

#include <algorithm>
#include <string>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using mmtask::CountOf;
using mmtask::SubtasksOf;
using mmtask::TaskAt;
using mmtask::TaskOf;
using mmtask::IdOf;

namespace
{

// Builds a four-byte integer VARIANT holding zero, passed as the option argument of every Paste
// call in this file; the zero-initialisation clears the remaining fields first.
VARIANT NoOption()
{
    VARIANT option{};
    option.vt = VT_I4;
    option.lVal = 0;
    return option;
}

} // namespace

// ---- the registry

HRESULT MindManagerAdapter::FindTopic(LONG taskId, Topic& topic, std::u16string* guid)
{
    // Cleared before any lookup, so every failing return leaves the caller holding no topic.
    topic = nullptr;
    const std::u16string* known = m_registry.GuidOf(taskId);
    IMm5Document* map = m_registry.DocumentOf(taskId);
    // A task counts as unknown unless the registry holds both its guid and its map; either one
    // missing gives E_FAIL before MindManager is asked.
    if (!known || !map) return E_FAIL;
    CComPtr<IMmTopicFinder> finder;
    HRESULT hr = CheckGone(map->get_AllTopics(2, 0, &finder));
    // A call that succeeds but yields no finder still gives E_FAIL, so callers may use the topic
    // whenever the result is a success code.
    if (FAILED(hr) || !finder) return FAILED(hr) ? hr : E_FAIL;
    CComPtr<IDispatch> found;
    hr = CheckGone(finder->Find(CComBSTR(*known), &found));
    if (FAILED(hr)) return hr;
    if (!found) return E_FAIL;
    hr = found->QueryInterface(IID_IMm5Topic, reinterpret_cast<void**>(&topic));
    if (FAILED(hr)) return hr;
    // The guid is copied out only once the topic has been found and cast, so on failure the
    // caller's string keeps its old value.
    if (guid) *guid = *known;
    return S_OK;
}

// Records the topic's guid for the task, overwriting any earlier tie of that id. A topic without a
// guid is not recorded, so FindTopic cannot reach it later. With no map given, the topic's own
// document is stored.
void MindManagerAdapter::Tie(LONG taskId, IMm5Topic* topic, IMm5Document* map)
{
    const std::u16string guid = mmobj::TopicGuid(topic);
    if (guid.empty()) return;
    Map owner(map);
    if (!owner) owner = mmobj::DocumentOf(topic);
    m_registry.Set(taskId, guid, owner);
}

void MindManagerAdapter::Untie(LONG taskId)
{
    m_registry.Remove(taskId);
}

// The pending state is cleared together with the ties, so nothing recorded for the old topics
// outlives a rebuild.
void MindManagerAdapter::ClearRegistry()
{
    m_registry.Clear();
    ClearPending();
}

// Every attribute goes into the adapter's group named by m_bsGroupName.
HRESULT MindManagerAdapter::SetAttributeValue(IMm5Topic* topic, std::u16string_view name, std::u16string_view value)
{
    return mmobj::SetAttribute(topic, m_bsGroupName, name, value);
}

// ---- the program's topic events

HRESULT MindManagerAdapter::TaskNew(LONG NewTaskID)
{
    // With syncing off the event is declined with S_FALSE; with no topic source it is accepted as
    // S_OK and nothing is done.
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    // Topic events stay off for the scope, so the topic added here is not heard back as a new
    // task.
    BusyScope busy(*this);
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITask> task = TaskOf(tree, NewTaskID);
    if (!task) return E_FAIL;
    CComBSTR name;
    HRESULT hr = task->get_Name(&name);
    if (FAILED(hr)) return hr;
    CComPtr<ITask> parent;
    Topic topic;
    Map map;
    // A root task either becomes a subtopic of the single map's central topic or gets a new map
    // whose central topic stands for it.
    if (task->get_ParentTask(&parent) != S_OK || !parent) {
        if (OneMap()) {
            const Topic central = mmobj::CentralTopicOf(m_spDocument.p);
            if (!central) return E_FAIL;
            if (FAILED(hr = CheckGone(central->AddSubTopic(name, &topic)))) return hr;
            map = m_spDocument;
        } else {
            CComPtr<IMmDocuments> documents = Documents();
            if (!documents) return E_FAIL;
            // This narrower scope covers only the document Add; the outer scope already holds
            // topic events off.
            BusyScope noMapEvents(*this, true, false);
            CComPtr<IDispatch> added;
            if (FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) return hr;
            map = mmobj::As<IMm5Document>(added);
            topic = mmobj::CentralTopicOf(map.p);
        }
    } else {
        Topic parentTopic;
        // A subtask's parent must already be tied to a topic; otherwise nothing is added and the
        // lookup's error is returned.
        const HRESULT found = FindTopic(IdOf(parent), parentTopic);
        if (FAILED(found)) return found;
        if (FAILED(hr = CheckGone(parentTopic->AddSubTopic(name, &topic)))) return hr;
        map = mmobj::DocumentOf(parentTopic.p);
    }
    if (!topic) return E_FAIL;
    // The tie comes first so the registry holds the new topic; UpdateMMTopic then ties any
    // subtopics through RemapSubtopics.
    Tie(NewTaskID, topic, map);
    const HRESULT written = UpdateMMTopic(task, topic);
    if (FAILED(written)) return written;
    // The result of writing GuidCopy is ignored. The function returns the add step's code, not the
    // code from UpdateMMTopic.
    SetAttributeValue(topic, u"GuidCopy", mmobj::TopicGuid(topic.p));
    return hr;
}

HRESULT MindManagerAdapter::TaskDelete(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    BusyScope busy(*this);
    Topic topic;
    HRESULT hr = FindTopic(TaskID, topic);
    if (FAILED(hr)) return hr;
    // A central topic stands for a whole map, so the map is closed instead of the topic being
    // deleted.
    if (mmobj::IsCentral(topic.p)) {
        const Map map = mmobj::DocumentOf(topic.p);
        // The flag is lowered only around Close, so closing this map is not taken as removing the
        // task, which is already being deleted. It is raised again whatever Close returned.
        m_bCloseRemovesTask = false;
        hr = map ? CheckGone(map->Close()) : E_FAIL;
        m_bCloseRemovesTask = true;
        // The adapter's document is dropped when it was the map just closed, so it never points at
        // a closed map.
        if (map && map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        // Any success code from Close becomes plain S_OK.
        if (SUCCEEDED(hr)) hr = S_OK;
    } else {
        hr = CheckGone(topic->Delete());
    }
    // The tie is removed even when the close or delete failed.
    Untie(TaskID);
    return hr;
}

HRESULT MindManagerAdapter::TaskUpdate(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    // The task whose id is in m_nTaskInFill is skipped here and keeps its topic as it is.
    if (TaskID == m_nTaskInFill) return S_OK;
    BusyScope busy(*this);
    CComPtr<ITask> task = TaskOf(TaskTree(), TaskID);
    if (!task) return E_FAIL;
    Topic topic;
    const HRESULT hr = FindTopic(TaskID, topic);
    if (FAILED(hr)) return hr;
    return UpdateMMTopic(task, topic);
}

HRESULT MindManagerAdapter::TaskMove(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    // Redraw must be switched off and back on, so document data is required before anything moves.
    if (!m_pDocumentData) return E_FAIL;
    m_pDocumentData->DisableRedraw();
    // Turns redraw back on exactly once, either early through Enable or at scope exit. This way
    // every return below, including the error ones, restores drawing, and the flag stops a second
    // EnableRedraw.
    struct Redraw {
        IDocumentData* data;
        bool on = true;
        void Enable()
        {
            if (on) data->EnableRedraw();
            on = false;
        }
        ~Redraw() { Enable(); }
    } redraw{m_pDocumentData};
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITask> task = TaskOf(tree, TaskID);
    if (!task) return E_FAIL;
    Topic topic;
    HRESULT hr = FindTopic(TaskID, topic);
    if (FAILED(hr)) return hr;
    CComPtr<ITask> parent;
    const bool root = task->get_ParentTask(&parent) != S_OK || !parent;
    const Map from = mmobj::DocumentOf(topic.p);

    if (root && !OneMap()) {
        // Each root task is a map: the topic becomes the central topic of a new one.
        BNTaskProperties record;
        // The task's values are read before anything moves, because the old topic is deleted
        // further down and its record is written onto the new central topic.
        record.LoadFromBrennic(m_bsGroupName, task);
        // A topic that is already a central topic has nothing to move; the destructor restores
        // redraw.
        if (mmobj::IsCentral(topic.p)) return S_OK;
        CComPtr<IMmDocuments> documents = Documents();
        CComPtr<IDispatch> added;
        if (!documents) return E_FAIL;
        {
            BusyScope noMapEvents(*this, true, false);
            if (FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) return hr;
        }
        const Map map = mmobj::As<IMm5Document>(added);
        const Topic central = mmobj::CentralTopicOf(map.p);
        if (!central) return E_FAIL;
        redraw.Enable();
        // The whole move runs with MindManager's topic events off: heard, the cut and the delete of
        // the old topic would delete the task and its subtasks, and the pasted topics would find no
        // parent task yet. The ties are made again for the moved branch instead.
        BusyScope busy(*this);
        // The subtopics go over through MindManager's own clipboard; the desktop's stays untouched.
        CComPtr<IMmSelection> selection;
        if (from && SUCCEEDED(from->Activate()) && SUCCEEDED(from->get_Selection(&selection)) && selection) {
            // The topic is selected first, and then the selection is emptied and refilled with its
            // subtopics, positions 1 to count, so only the children are carried over.
            selection->RemoveAll();
            topic->Select();
            const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic.p);
            const LONG count = mmobj::CountOf(subtopics);
            selection->RemoveAll();
            for (LONG position = 1; position <= count; ++position)
                selection->Add(mmobj::TopicAt<IMm5Topic>(subtopics, position));
            LONG selected = 0;
            selection->get_Count(&selected);
            // A topic without subtopics skips the clipboard; the new map's central topic still
            // receives the record.
            if (selected > 0) {
                selection->Copy();
                // Copy fills MindManager's clipboard, and Cut then removes the subtopics from the
                // old map before they are pasted under the new central topic.
                selection->Cut();
                map->Activate();
                CComPtr<IMmSelection> target;
                if (SUCCEEDED(map->get_Selection(&target)) && target) {
                    target->RemoveAll();
                    central->Select();
                    target->Add(central);
                    target->Paste(NoOption());
                }
            }
        }
        // Deleting the old topic is not heard as a task deletion, because topic events are off.
        topic->Delete();
        record.SaveToMindManager(central);
        // This relies on the paste keeping the subtopics in task order: subtask i is tied to
        // subtopic i + 1.
        RetieSubtree(task, central, map);
        BNTaskProperties back;
        // The values are read back from the new central topic into the task, so the task holds
        // what the topic now holds.
        back.LoadFromMindManager(m_bsGroupName, central);
        back.SaveToBrennic(task);
        return S_OK;
    }

    Topic newParent;
    // In single-map mode a root task moves under the central topic of the adapter's document;
    // otherwise it moves under its parent task's topic.
    if (root) {
        newParent = mmobj::CentralTopicOf(m_spDocument.p);
        if (!newParent) return E_FAIL;
    } else if (FAILED(hr = FindTopic(IdOf(parent), newParent))) {
        return hr;
    }
    const Map to = mmobj::DocumentOf(newParent.p);
    if (!from.IsEqualObject(to)) {
        // Between maps through MindManager's own clipboard: the pasted topics come back as added.
        redraw.Enable();
        const bool central = mmobj::IsCentral(topic.p);
        // A central topic's task is deleted before the paste. The pasted copy then arrives as
        // added topics and makes the task anew without a duplicate.
        if (central) {
            Untie(TaskID);
            task->SaveChanges(DeleteTopic);
            tree->DeleteTask(TaskID);
        }
        CComPtr<IMmSelection> selection;
        if (from && SUCCEEDED(from->Activate()) && SUCCEEDED(from->get_Selection(&selection)) && selection) {
            selection->RemoveAll();
            topic->Select();
            selection->Add(topic);
            // A central topic is copied, because its whole map is closed afterward; any other
            // topic is cut.
            central ? selection->Copy() : selection->Cut();
        }
        CComPtr<IMmSelection> target;
        if (to && SUCCEEDED(to->Activate()) && SUCCEEDED(to->get_Selection(&target)) && target) {
            target->RemoveAll();
            newParent->Select();
            target->Add(newParent);
            target->Paste(NoOption());
        }
        if (central && from) {
            // The task was already deleted above, so this close must not remove it again.
            m_bCloseRemovesTask = false;
            from->Close();
            m_bCloseRemovesTask = true;
        }
        return S_OK;
    }
    BusyScope busy(*this);
    LONG index = 0;
    // The index from get_Index is taken as zero-based and MindManager positions as one-based. For
    // example, index 0 inserts at position 1, ahead of every sibling. Inserting the existing topic
    // moves it within the map.
    task->get_Index(&index);
    const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(newParent.p);
    hr = subtopics ? CheckGone(subtopics->Insert(topic, index + 1)) : E_FAIL;
    BNTaskProperties record;
    // After the move the topic's values are copied back onto the task.
    record.LoadFromMindManager(m_bsGroupName, topic);
    record.SaveToBrennic(task);
    return hr;
}

HRESULT MindManagerAdapter::SyncEvents(VARIANT_BOOL vbSyncEvents)
{
    m_vbSyncAllEvents = vbSyncEvents;
    // Turning syncing on only re-enables topic events; turning it off also snapshots every
    // relationship, so PushAllToMindManager can rebuild them after the topics are recreated.
    if (vbSyncEvents == VARIANT_TRUE) {
        SetTopicEvents(true);
        return S_OK;
    }
    SetTopicEvents(false);
    m_relationships.clear();
    // One key set is shared by the collect calls over every open map.
    mmobj::RelationshipKeys seen;
    for (const Map& map : OpenMaps()) {
        // The map's topics depth first, with a stack of their own.
        const CComPtr<IMmTopics> top = mmobj::SubTopicsOf(mmobj::CentralTopicOf(map.p).p);
        std::vector<Topic> pending;
        // Children are pushed last-to-first so they pop in map order. With three subtopics,
        // positions 3, 2 and 1 are pushed and position 1 is visited first.
        for (LONG position = mmobj::CountOf(top); position >= 1; --position)
            pending.push_back(mmobj::TopicAt<IMm5Topic>(top, position));
        while (!pending.empty()) {
            const Topic topic = std::move(pending.back());
            pending.pop_back();
            if (!topic) continue;
            CollectRelationships(topic, seen);
            const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic.p);
            for (LONG position = mmobj::CountOf(subtopics); position >= 1; --position)
                pending.push_back(mmobj::TopicAt<IMm5Topic>(subtopics, position));
        }
    }
    return S_OK;
}

void MindManagerAdapter::CollectRelationships(IMm5Topic* topic, mmobj::RelationshipKeys& seen)
{
    // Each topic guid is turned into its task id through the registry, or 0 when the guid is not
    // tied.
    mmobj::CollectRelationships(
        topic, [this](const std::u16string& guid) { return m_registry.TaskOf(guid).value_or(0); }, seen,
        m_relationships);
}

void MindManagerAdapter::RestoreRelationships()
{
    for (const mmobj::Relationship& r : m_relationships) {
        Topic from, to;
        CComPtr<IMmRelationships> relationships;
        // A relationship is skipped when either end's task no longer has a topic or the source
        // topic yields no collection. Add's result is not checked.
        if (FAILED(FindTopic(r.from, from)) || FAILED(FindTopic(r.to, to)) ||
            FAILED(from->get_Relationships(-1, &relationships)) || !relationships)
            continue;
        CComPtr<IMmRelationship> added;
        relationships->Add(to, CComBSTR(r.label), &added);
    }
    // The list is emptied afterward, so the same relationships are not added again on the next
    // rebuild.
    m_relationships.clear();
}

// ---- one topic and whole trees

HRESULT MindManagerAdapter::WriteTaskInto(ITask* task, IMm5Topic* topic)
{
    // The record carries the task's values across under the adapter's attribute group.
    BNTaskProperties record;
    record.LoadFromBrennic(m_bsGroupName, task);
    return record.SaveToMindManager(topic);
}

HRESULT MindManagerAdapter::UpdateMMTopic(ITask* task, IMm5Topic* topic)
{
    BusyScope busy(*this);
    // The result reflects only the write; the subtopics are re-tied whether or not the write
    // succeeded.
    const HRESULT hr = WriteTaskInto(task, topic);
    RemapSubtopics(task, topic);
    return hr;
}

// Re-ties one level only: the subtopic at one-based position p is tied to the subtask at
// zero-based p - 1. The walk stops at the first subtopic without a guid, and a position with no
// subtask is passed over.
void MindManagerAdapter::RemapSubtopics(ITask* task, IMm5Topic* topic)
{
    const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic);
    const CComPtr<ITaskList> subtasks = SubtasksOf(task);
    const Map map = mmobj::DocumentOf(topic);
    const LONG count = mmobj::CountOf(subtopics);
    for (LONG position = 1; position <= count; ++position) {
        const Topic subtopic = mmobj::TopicAt<IMm5Topic>(subtopics, position);
        const std::u16string guid = mmobj::TopicGuid(subtopic.p);
        if (guid.empty()) break;
        if (const CComPtr<ITask> subtask = TaskAt(subtasks, position - 1)) m_registry.Set(IdOf(subtask), guid, map);
    }
}

void MindManagerAdapter::RetieSubtree(ITask* task, IMm5Topic* topic, IMm5Document* map)
{
    // Subtask i goes with subtopic i + 1, level by level, with a stack of its own.
    std::vector<std::pair<CComPtr<ITask>, Topic>> pending{{CComPtr<ITask>(task), Topic(topic)}};
    while (!pending.empty()) {
        auto [t, top] = std::move(pending.back());
        pending.pop_back();
        if (!t || !top) continue;
        Tie(IdOf(t), top, map);
        const CComPtr<ITaskList> subtasks = SubtasksOf(t);
        const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(top.p);
        // Only the shorter of the two lists is paired, so extra tasks or topics on either side
        // stay untied.
        const LONG count = std::min(CountOf(subtasks), mmobj::CountOf(subtopics));
        for (LONG i = 0; i < count; ++i)
            pending.emplace_back(TaskAt(subtasks, i), mmobj::TopicAt<IMm5Topic>(subtopics, i + 1));
    }
}

void MindManagerAdapter::DeleteSubtopics(IMm5Topic* topic)
{
    const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic);
    // Position 1 is deleted each time, because every deletion shifts the rest up. With three
    // subtopics the first is deleted three times, using the count read once at the start.
    for (LONG left = mmobj::CountOf(subtopics); left > 0; --left) {
        if (const Topic first = mmobj::TopicAt<IMm5Topic>(subtopics, 1)) first->Delete();
    }
}

HRESULT MindManagerAdapter::UpdateMMTasks(IMmTopics* topics, ITaskList* tasks, bool recordTies)
{
    // Its own stack: a tree may nest deeper than the call stack reaches.
    struct Level {
        CComPtr<IMmTopics> topics;
        CComPtr<ITaskList> tasks;
        LONG next = 0;
        LONG count = 0;
    };
    std::vector<Level> stack;
    stack.push_back({topics, tasks, 0, CountOf(tasks)});
    const CComPtr<IMmTopics> mainTopics = mmobj::SubTopicsOf(mmobj::CentralTopicOf(m_spDocument.p).p);
    while (!stack.empty()) {
        Level& level = stack.back();
        // A level ends when its tasks are used up or when it has no topic collection to add into.
        if (level.next >= level.count || !level.topics) {
            stack.pop_back();
            continue;
        }
        // The position advances before the null check, so an unreadable task is skipped instead of
        // being retried forever.
        const CComPtr<ITask> task = TaskAt(level.tasks, level.next++);
        if (!task) continue;
        CComPtr<IMmTopics> target = level.topics;
        VARIANT_BOOL selected = VARIANT_TRUE;
        // Outside only-selected mode, every task counts as selected.
        if (m_vbOnlySelected == VARIANT_TRUE) task->get_IsTaskSelected(&selected);
        if (selected == VARIANT_TRUE) {
            CComPtr<IDispatch> added;
            // The topic is added with an empty name and WriteTaskInto fills it. A failed Add
            // returns at once and leaves the part already built in place.
            const HRESULT hr = CheckGone(level.topics->Add(CComBSTR(u""), &added));
            if (FAILED(hr)) return hr;
            const Topic topic = mmobj::As<IMm5Topic>(added);
            // Progress advances only on the path that records no ties, which is the one
            // RefreshMapInPlace uses after it shows progress.
            if (!recordTies && m_pDocumentData) m_pDocumentData->ProgressNextTask();
            WriteTaskInto(task, topic);
            SetAttributeValue(topic, u"GuidCopy", mmobj::TopicGuid(topic.p));
            if (recordTies) Tie(IdOf(task), topic);
            target = mmobj::SubTopicsOf(topic.p);
        } else {
            // An unselected task's selected descendants become main topics of the map.
            target = mainTopics;
        }
        const CComPtr<ITaskList> subtasks = SubtasksOf(task);
        stack.push_back({target, subtasks, 0, CountOf(subtasks)});
    }
    return S_OK;
}

HRESULT MindManagerAdapter::UpdateMmDocumentData(IMm5Document* map)
{
    BusyScope busy(*this);
    CComPtr<ITaskTree> tree = TaskTree();
    const Topic central = mmobj::CentralTopicOf(map);
    CComPtr<ITaskList> roots;
    if (!tree || !central || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(central.p);
    HRESULT hr = S_OK;
    // A single root task becomes the central topic itself, unless only-selected mode is on.
    // Otherwise, with two roots for example, both become main topics under the central topic.
    if (CountOf(roots) == 1 && m_vbOnlySelected != VARIANT_TRUE) {
        const CComPtr<ITask> root = TaskAt(roots, 0);
        WriteTaskInto(root, central);
        Tie(IdOf(root), central, map);
        hr = UpdateMMTasks(subtopics, SubtasksOf(root), true);
    } else {
        hr = UpdateMMTasks(subtopics, roots, true);
    }
    UpdateMmDocumentProperties();
    return hr;
}

HRESULT MindManagerAdapter::UpdateMmDocumentProperties()
{
    if (!m_pDocumentData || !m_spDocument) return E_FAIL;
    CComPtr<IDocumentProperties> properties;
    HRESULT hr = m_pDocumentData->get_Properties(&properties);
    if (FAILED(hr) || !properties) return FAILED(hr) ? hr : E_FAIL;
    CComBSTR name, description, author, manager, subject, company, category, keywords;
    // All eight properties are read before anything is written, so a failed read leaves the
    // summary unchanged.
    if (FAILED(hr = properties->get_Name(&name)) || FAILED(hr = properties->get_Description(&description)) ||
        FAILED(hr = properties->get_Author(&author)) || FAILED(hr = properties->get_Manager(&manager)) ||
        FAILED(hr = properties->get_Subject(&subject)) || FAILED(hr = properties->get_Company(&company)) ||
        FAILED(hr = properties->get_Category(&category)) || FAILED(hr = properties->get_Keywords(&keywords)))
        return hr;
    CComPtr<IMmSummary> summary;
    if (FAILED(hr = CheckGone(m_spDocument->get_Summary(&summary))) || !summary) return FAILED(hr) ? hr : E_FAIL;
    // Only the description has its line breaks replaced, and only its write is checked; the
    // results of the other writes are ignored.
    if (FAILED(hr = summary->put_Description(CComBSTR(ReplaceLineBreaks(description.view())))))
        return hr;
    summary->put_Author(author);
    summary->put_Manager(manager);
    summary->put_Subject(subject);
    summary->put_Company(company);
    summary->put_Category(category);
    summary->put_Keywords(keywords);
    return S_OK;
}

HRESULT MindManagerAdapter::PushAllToMindManager(bool recordTies)
{
    BusyScope busy(*this, true);
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITaskList> roots;
    if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    HRESULT hr = S_OK;
    if (OneMap()) {
        const Topic central = mmobj::CentralTopicOf(m_spDocument.p);
        if (!central) return S_OK;
        DeleteSubtopics(central);
        // Ties are cleared only when new ones will be recorded.
        if (recordTies) ClearRegistry();
        // The single-root rule matches UpdateMmDocumentData, but here it does not depend on
        // only-selected mode.
        if (CountOf(roots) == 1) {
            const CComPtr<ITask> root = TaskAt(roots, 0);
            WriteTaskInto(root, central);
            if (recordTies) Tie(IdOf(root), central, m_spDocument);
            hr = UpdateMMTasks(mmobj::SubTopicsOf(central.p), SubtasksOf(root), recordTies);
        } else {
            hr = UpdateMMTasks(mmobj::SubTopicsOf(central.p), roots, recordTies);
        }
        // Relationships are restored after every topic exists and is tied again, since FindTopic
        // resolves both ends through the registry.
        RestoreRelationships();
        UpdateMmDocumentProperties();
        return hr;
    }
    // A map per root task. Maps are rebuilt in place where a root task already has one, so
    // nothing the user has open is closed; a root task without a map gets a new one, and a map
    // whose root task has gone is left as it is.
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    std::vector<std::pair<CComPtr<ITask>, Topic>> targets;
    const LONG count = CountOf(roots);
    // Existing central topics are looked up before ClearRegistry, because FindTopic needs the old
    // ties. A tied topic that is not central is dropped, so its root task gets a new map.
    for (LONG i = 0; i < count; ++i) {
        const CComPtr<ITask> root = TaskAt(roots, i);
        if (!root) continue;
        Topic central;
        if (FAILED(FindTopic(IdOf(root), central)) || !mmobj::IsCentral(central.p)) central = nullptr;
        targets.emplace_back(root, central);
    }
    ClearRegistry();
    for (auto& [root, central] : targets) {
        if (central) {
            DeleteSubtopics(central);
        } else {
            CComPtr<IDispatch> added;
            if (FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) return hr;
            central = mmobj::CentralTopicOf(mmobj::As<IMm5Document>(added).p);
            // A new map without a central topic skips that root task.
            if (!central) continue;
        }
        WriteTaskInto(root, central);
        Tie(IdOf(root), central);
        // The first failing tree stops the loop, but relationships are still restored for what was
        // built.
        if (FAILED(hr = UpdateMMTasks(mmobj::SubTopicsOf(central.p), SubtasksOf(root), true))) break;
    }
    RestoreRelationships();
    return hr;
}

void MindManagerAdapter::RefreshMapInPlace()
{
    const Topic mapCentral = mmobj::CentralTopicOf(m_spDocument.p);
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITaskList> roots;
    if (!mapCentral || !m_pDocumentData || !tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return;
    // The progress total is the task tree's task count; UpdateMMTasks advances it once per added
    // topic, because ties are not recorded on this path.
    m_pDocumentData->ShowProgress(0);
    LONG total = 0;
    tree->get_CountTasks(&total);
    m_pDocumentData->ShowProgress(total);
    const LONG count = CountOf(roots);
    for (LONG i = 0; i < count; ++i) {
        const CComPtr<ITask> root = TaskAt(roots, i);
        if (!root) continue;
        Topic topic, target;
        FindTopic(IdOf(root), topic);
        if (topic && mmobj::IsCentral(topic.p)) {
            DeleteSubtopics(topic);
            target = topic;
        } else {
            // A root task's old non-central topic is replaced by a new one under the same parent.
            // The map's central topic is used when the task had no topic or the topic has no
            // parent.
            Topic parent = topic ? mmobj::ParentOf(topic.p) : mapCentral;
            if (topic) topic->Delete();
            if (!parent) parent = mapCentral;
            if (FAILED(parent->AddSubTopic(CComBSTR(u"Sub topic"), &target)) || !target) continue;
        }
        WriteTaskInto(root, target);
        // Tied again, so the next refresh rewrites this topic instead of adding another copy.
        Tie(IdOf(root), target);
        // Subtopics are rebuilt untied, so only root tasks keep registry entries after a refresh.
        UpdateMMTasks(mmobj::SubTopicsOf(target.p), SubtasksOf(root), false);
    }
    CComPtr<IMmTopicFinder> finder;
    if (SUCCEEDED(m_spDocument->get_AllTopics(2, 0, &finder)) && finder) {
        // Every topic whose guid is listed in m_sentTopics is deleted once the rebuild is done;
        // only an exact S_OK from Find counts as found.
        for (const std::u16string& guid : m_sentTopics) {
            CComPtr<IDispatch> found;
            if (finder->Find(CComBSTR(guid), &found) == S_OK) {
                if (const Topic stale = mmobj::As<IMm5Topic>(found)) stale->Delete();
            }
        }
    }
    m_pDocumentData->HideProgress();
}
