// Towards MindManager: the program's topic events repeated in MindManager, the whole tree written
// into a map (export, Save As, refresh), the document's summary and the relationships across a rebuild.
#include "Addapters/mm6/MindManagerAdapter.h"

#include "Addapters/mm6/BNTaskProperties.h"
#include "Addapters/mm6/Mm6Objects.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/ReplaceLineBreaks.h"
#include "Addapters/mmcommon/TaskReads.h"

#include <set>
#include <string>
#include <tuple>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using mmtask::CountOf;
using mmtask::SubtasksOf;
using mmtask::TaskAt;
using mmtask::TaskOf;

// ---- the program's topic events

HRESULT MindManagerAdapter::TaskNew(LONG NewTaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    BusyScope busy(*this);
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITask> task = TaskOf(tree, NewTaskID);
    if (!task) return E_FAIL;
    CComBSTR name;
    HRESULT hr = task->get_Name(&name);
    if (FAILED(hr)) return hr;
    CComPtr<ITask> parent;
    CComPtr<IMm6Topic> topic;
    if (task->get_ParentTask(&parent) != S_OK || !parent) {
        CComPtr<IMmDocuments> documents = Documents();
        if (!documents) return E_FAIL;
        BusyScope noMapEvents(*this, true, false);
        CComPtr<IDispatch> added;
        if (FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) return hr;
        topic = mm6::CentralTopicOf(mm6::AsDocument(added));
    } else {
        LONG parentId = 0;
        parent->get_ID(&parentId);
        CComPtr<IMm6Topic> parentTopic = m_references.FindTopic(parentId);
        if (!parentTopic) return TopicMissing();
        if (FAILED(hr = CheckGone(parentTopic->AddSubTopic(name, &topic)))) return hr;
    }
    if (!topic) return TopicMissing();
    mm6::SetAttribute(topic, m_bsGroupName, u"GuidCopy", u"");
    m_pUpdater->Apply(topic, task, true);
    m_references.SetFromTopic(NewTaskID, topic);
    return hr;
}

void MindManagerAdapter::ForgetTaskReferences(ITask* task)
{
    std::vector<CComPtr<ITask>> pending{task};
    while (!pending.empty()) {
        CComPtr<ITask> t = std::move(pending.back());
        pending.pop_back();
        if (!t) continue;
        LONG id = 0;
        t->get_ID(&id);
        m_references.Remove(id);
        const CComPtr<ITaskList> subtasks = SubtasksOf(t);
        for (LONG i = CountOf(subtasks) - 1; i >= 0; --i)
            pending.push_back(TaskAt(subtasks, i));
    }
}

HRESULT MindManagerAdapter::TaskDelete(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    BusyScope busy(*this);
    CComPtr<IMm6Topic> topic = m_references.FindTopic(TaskID);
    // A root task's central topic is known only through the tie that is about to be dropped. So
    // whether the topic is central is read before ForgetTaskReferences runs.
    if (!topic) return TopicMissing();
    const bool central = mm6::IsCentral(topic);
    ForgetTaskReferences(TaskOf(m_spTaskTree ? m_spTaskTree.p : TaskTree().p, TaskID));
    // Deleting a root task closes its whole map instead of deleting the central topic.
    if (central) {
        const CComPtr<IMm6Document> map = mm6::DocumentOf(topic);
        // m_bReactToClose is cleared only around this Close, so the adapter does not react to the
        // close it makes itself. It is set back whatever Close returns.
        m_bReactToClose = false;
        const HRESULT hr = map ? CheckGone(map->Close()) : E_FAIL;
        m_bReactToClose = true;
        // The adapter's current document is dropped when it is the map just closed, so it is not
        // used after the close.
        if (map && map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        return hr;
    }
    // Any other topic is deleted in place. Its ties and those of its descendants were removed
    // above.
    return CheckGone(topic->Delete());
}

HRESULT MindManagerAdapter::TaskMove(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    // The BusyScope raises the busy count, and the count is lowered again at once. It is raised
    // only around each Insert below.
    BusyScope noEvents(*this, false, true);
    --m_nBusy; // the busy count is raised only for the insertion
    // Rebusy is declared after noEvents, so it is destroyed first on every return path. It
    // restores the count lowered above, so the scope ends on the value it raised.
    struct Rebusy {
        int& n;
        ~Rebusy() { ++n; }
    } rebusy{m_nBusy};
    CComPtr<ITaskTree> tree = TaskTree();
    if (!tree) return E_FAIL;
    CComPtr<ITask> task = TaskOf(tree, TaskID);
    if (!task) return E_FAIL;
    CComPtr<IMm6Topic> topic = m_references.FindTopic(TaskID);
    if (!topic) return TopicMissing();
    CComPtr<ITask> parent;
    // A task with a parent moves under the parent's topic. A task without one has become a root
    // and is carried into a map of its own (below).
    if (task->get_ParentTask(&parent) == S_OK && parent) {
        LONG parentId = 0;
        parent->get_ID(&parentId);
        CComPtr<IMm6Topic> parentTopic = m_references.FindTopic(parentId);
        if (!parentTopic) return TopicMissing();
        const CComPtr<IMm6Document> from = mm6::DocumentOf(topic);
        const CComPtr<IMm6Document> to = mm6::DocumentOf(parentTopic);
        // Within one map the topic is inserted into the parent's subtopics. The task's 0-based
        // index becomes MindManager's 1-based position: index 2 is inserted at position 3.
        if (from.IsEqualObject(to)) {
            LONG index = 0;
            task->get_Index(&index);
            ++m_nBusy;
            const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(parentTopic);
            const HRESULT hr = subtopics ? CheckGone(subtopics->Insert(topic, index + 1)) : E_FAIL;
            --m_nBusy;
            return hr;
        }
        // Between maps through MindManager's own clipboard.
        CComPtr<IMmSelection> selection;
        // Across maps the topic is cut from its map. A central topic is copied instead, and its
        // whole map is then closed without the adapter reacting to that close.
        if (from && SUCCEEDED(from->get_Selection(&selection)) && selection) {
            selection->RemoveAll();
            selection->Add(topic);
            if (mm6::IsCentral(topic)) {
                selection->Copy();
                m_bReactToClose = false;
                from->Close();
                m_bReactToClose = true;
            } else {
                selection->Cut();
            }
        }
        CComPtr<IMmSelection> target;
        if (to && SUCCEEDED(to->get_Selection(&target)) && target) {
            target->RemoveAll();
            target->Add(parentTopic);
            VARIANT option{};
            option.vt = VT_I4;
            option.lVal = 0;
            target->Paste(option);
        }
        const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(parentTopic);
        // The paste appends, so the moved topic is the last subtopic. With 4 subtopics, TopicAt(4)
        // is taken and its subtree is tied to the task's.
        const LONG last = mm6::CountOf(subtopics);
        if (CComPtr<IMm6Topic> moved = mm6::TopicAt(subtopics, last)) {
            m_references.UpdateSubtree(task, moved);
            // The paste appends; the task may sit anywhere among its new siblings.
            LONG index = 0;
            task->get_Index(&index);
            // The topic is moved only when the task is not last among its siblings. With last 4
            // and task index 1 it is inserted at position 2. Index 3 gives 3+1 = 4, which is not
            // below 4, so the topic stays at the end.
            if (index >= 0 && index + 1 < last) {
                ++m_nBusy;
                CheckGone(subtopics->Insert(moved, index + 1));
                --m_nBusy;
            }
        }
        return S_OK;
    }
    // A root's central topic already heads its own map, so nothing is moved. Any other topic is
    // rebuilt in a new map, and the old topic is deleted afterwards.
    if (mm6::IsCentral(topic)) return S_OK;
    MoveTopicToNewMap(topic, TaskID);
    topic->Delete();
    return S_OK;
}

// Carries a topic into a freshly added map. The central topic takes the old topic's XML text, and
// the old subtopics arrive by cut and paste from the old map. The task and its subtree are then
// tied to the new topics.
void MindManagerAdapter::MoveTopicToNewMap(IMm6Topic* topic, LONG taskId)
{
    BusyScope noMapEvents(*this, true, false);
    CComPtr<IMmDocuments> documents = Documents();
    CComPtr<IDispatch> added;
    if (!documents || FAILED(documents->Add(VARIANT_TRUE, &added))) return;
    const CComPtr<IMm6Document> map = mm6::AsDocument(added);
    const CComPtr<IMm6Topic> central = mm6::CentralTopicOf(map);
    if (!central) return;
    const CComPtr<IMm6Document> from = mm6::DocumentOf(topic);
    CComPtr<IMmSelection> selection;
    bool cut = false;
    if (from && SUCCEEDED(from->get_Selection(&selection)) && selection) {
        selection->RemoveAll();
        const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(topic);
        const LONG count = mm6::CountOf(subtopics);
        // MindManager's subtopic positions are 1-based, so position runs from 1 to count
        // inclusive.
        for (LONG position = 1; position <= count; ++position)
            selection->Add(mm6::TopicAt(subtopics, position));
        // A cut is attempted only when there is a subtopic to select. The paste below runs only if
        // that cut succeeded.
        if (count > 0) cut = SUCCEEDED(selection->Cut());
    }
    m_references.SetFromTopic(taskId, central);
    CComBSTR xml;
    // The XML carries the topic's own values onto the central topic. The subtopics come back only
    // through the paste that follows.
    if (SUCCEEDED(topic->get_Xml(&xml))) central->put_Xml(xml);
    if (cut) {
        CComPtr<IMmSelection> target;
        if (SUCCEEDED(map->get_Selection(&target)) && target) {
            target->RemoveAll();
            target->Add(central);
            VARIANT option{};
            option.vt = VT_I4;
            target->Paste(option);
        }
    }
    // After the paste, the task's subtree is tied again, starting from the new central topic. The
    // task is looked up in m_spTaskTree.
    m_references.UpdateSubtree(TaskOf(m_spTaskTree, taskId), central);
}

HRESULT MindManagerAdapter::TaskUpdate(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    // An event for the task in m_nTaskBeingUpdated is ignored, so that task is not written back
    // into its topic while it is being updated.
    if (TaskID == m_nTaskBeingUpdated) return S_OK;
    BusyScope busy(*this);
    CComPtr<ITask> task = TaskOf(m_spTaskTree, TaskID);
    if (!task) return E_FAIL;
    CComPtr<IMm6Topic> topic = m_references.FindTopic(TaskID);
    if (!topic) return TopicMissing();
    // With false, only the groups of the task's modify mask are written into the topic, not every
    // group.
    m_pUpdater->Apply(topic, task, false);
    return S_OK;
}

HRESULT MindManagerAdapter::SyncEvents(VARIANT_BOOL vbSyncEvents)
{
    m_vbSyncAllEvents = vbSyncEvents;
    if (vbSyncEvents == VARIANT_TRUE) {
        SetTopicEvents(true);
        return S_OK;
    }
    // Turning sync off also gathers the relationships between the maps' topics into
    // m_relationships. They stay there until RecreateRelationships adds them again.
    SetTopicEvents(false);
    CollectAllRelationships();
    return S_OK;
}

void MindManagerAdapter::CollectAllRelationships()
{
    // The list is rebuilt from empty on each call. One `seen` set is shared by every open map.
    m_relationships.clear();
    RelationshipKeys seen;
    CComPtr<IMmDocuments> documents = Documents();
    LONG count = 0;
    if (documents) documents->get_Count(&count);
    // Documents are 1-based. The walk covers only each central topic's subtopics and their
    // descendants, not the central topic itself.
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> item;
        if (FAILED(documents->get_Item(i, &item))) continue;
        const CComPtr<IMm6Topic> central = mm6::CentralTopicOf(mm6::AsDocument(item));
        const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(central);
        const LONG n = mm6::CountOf(subtopics);
        for (LONG position = 1; position <= n; ++position)
            CollectSubtreeRelationships(mm6::TopicAt(subtopics, position), seen);
    }
}

// Depth-first on an explicit stack. Children are pushed last-first, so they are visited in map
// order, first subtopic first.
void MindManagerAdapter::CollectSubtreeRelationships(IMm6Topic* topic, RelationshipKeys& seen)
{
    std::vector<CComPtr<IMm6Topic>> pending{topic};
    while (!pending.empty()) {
        CComPtr<IMm6Topic> t = std::move(pending.back());
        pending.pop_back();
        if (!t) continue;
        CollectRelationships(t, seen);
        const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(t);
        for (LONG position = mm6::CountOf(subtopics); position >= 1; --position)
            pending.push_back(mm6::TopicAt(subtopics, position));
    }
}

void MindManagerAdapter::CollectRelationships(IMm6Topic* topic, RelationshipKeys& seen)
{
    // Each relationship end is recorded as the task id found for the topic's guid through the
    // references. This lets RecreateRelationships find the end topics again after the topics are
    // rebuilt.
    mmobj::CollectRelationships(
        topic, [this](const std::u16string& guid) { return m_references.TaskIdOfGuid(guid); }, seen, m_relationships);
}

// A relationship is skipped when either end has no tied topic, or when its source gives no
// relationship collection. The list is cleared after this one pass either way.
void MindManagerAdapter::RecreateRelationships()
{
    for (const mmobj::Relationship& r : m_relationships) {
        const CComPtr<IMm6Topic> from = m_references.FindTopic(r.from);
        const CComPtr<IMm6Topic> to = m_references.FindTopic(r.to);
        CComPtr<IMmRelationships> relationships;
        if (!from || !to || FAILED(from->get_Relationships(-1, &relationships)) || !relationships) continue;
        CComPtr<IMmRelationship> added;
        relationships->Add(to, CComBSTR(r.label), &added);
    }
    m_relationships.clear();
}

// ---- whole trees

HRESULT MindManagerAdapter::UpdateMMTasks()
{
    BusyScope busy(*this);
    CComPtr<ITaskTree> tree = TaskTree();
    const CComPtr<IMm6Topic> central = mm6::CentralTopicOf(m_spDocument);
    CComPtr<ITaskList> roots;
    if (!tree || !central || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(central);
    // The central topic takes the root only when there is exactly one root, the export is not
    // limited to selected tasks, and m_bExporting is false. Otherwise every root becomes a
    // subtopic of the central topic.
    if (CountOf(roots) != 1 || m_vbOnlySelected == VARIANT_TRUE || m_bExporting) {
        ExportTaskList(subtopics, roots, true);
    } else {
        const CComPtr<ITask> root = TaskAt(roots, 0);
        m_pUpdater->Apply(central, root, true);
        ExportTaskList(subtopics, SubtasksOf(root), true);
    }
    UpdateMmDocumentData();
    return S_OK;
}

// Each Level holds the topics to add to, the tasks to write and the next task index. A task's
// subtasks are pushed as a new level, so the whole subtree is written before the task's next
// sibling.
void MindManagerAdapter::ExportTaskList(IMmTopics* topics, ITaskList* tasks, bool noProgress)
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
    while (!stack.empty()) {
        Level& level = stack.back();
        // A level is popped when its tasks are done or it has no topic collection. In that case
        // the subtasks of a topic whose subtopics could not be read are not written.
        if (level.next >= level.count || !level.topics) {
            stack.pop_back();
            continue;
        }
        const CComPtr<ITask> task = TaskAt(level.tasks, level.next++);
        if (!task) continue;
        CComPtr<IMmTopics> target = level.topics;
        VARIANT_BOOL selected = VARIANT_TRUE;
        if (m_vbOnlySelected == VARIANT_TRUE) task->get_IsTaskSelected(&selected);
        if (selected == VARIANT_TRUE) {
            CComPtr<IDispatch> added;
            // A failed Add ends the whole export, leaving every task still on the stack unwritten.
            if (FAILED(CheckGone(level.topics->Add(CComBSTR(u""), &added)))) return;
            const CComPtr<IMm6Topic> topic = mm6::AsTopic(added);
            // Marks the topic as made here; an import later tells copies of it by this attribute.
            mm6::SetAttribute(topic, m_bsGroupName, u"GuidCopy", u"");
            // Progress steps once per topic written, and only when noProgress is false.
            if (!noProgress && m_pDocumentData) m_pDocumentData->ProgressNextTask();
            m_pUpdater->Apply(topic, task, true);
            target = mm6::SubTopicsOf(topic);
        }
        // An unselected task's subtasks go where the task would have gone.
        const CComPtr<ITaskList> subtasks = SubtasksOf(task);
        stack.push_back({target, subtasks, 0, CountOf(subtasks)});
    }
}

HRESULT MindManagerAdapter::UpdateMmDocumentData()
{
    if (!m_pDocumentData || !m_spDocument) return E_FAIL;
    CComPtr<IDocumentProperties> properties;
    HRESULT hr = m_pDocumentData->get_Properties(&properties);
    // A failed query returns its own code. A query that succeeds with a null result returns
    // E_FAIL.
    if (FAILED(hr) || !properties) return FAILED(hr) ? hr : E_FAIL;
    CComBSTR name, description, author, manager, subject, company, category, keywords;
    // All eight properties are read before the summary is touched. The first failing read returns
    // its code.
    if (FAILED(hr = properties->get_Name(&name)) || FAILED(hr = properties->get_Description(&description)) ||
        FAILED(hr = properties->get_Author(&author)) || FAILED(hr = properties->get_Manager(&manager)) ||
        FAILED(hr = properties->get_Subject(&subject)) || FAILED(hr = properties->get_Company(&company)) ||
        FAILED(hr = properties->get_Category(&category)) || FAILED(hr = properties->get_Keywords(&keywords)))
        return hr;
    CComPtr<IMmSummary> summary;
    if (FAILED(hr = CheckGone(m_spDocument->get_Summary(&summary))) || !summary) return FAILED(hr) ? hr : E_FAIL;
    // Only the description has its line breaks rewritten, and only its put can fail the call. The
    // results of the other puts are ignored.
    if (FAILED(hr = summary->put_Description(CComBSTR(ReplaceLineBreaks(description.view()))))) return hr;
    const auto text = [](const CComBSTR& t) { return t; };
    summary->put_Author(text(author));
    summary->put_Manager(text(manager));
    summary->put_Subject(text(subject));
    summary->put_Company(text(company));
    summary->put_Category(text(category));
    summary->put_Keywords(text(keywords));
    return S_OK;
}

HRESULT MindManagerAdapter::PushAllToMindManager(bool noProgress)
{
    BusyScope busy(*this, true);
    CComPtr<IMmDocuments> documents = Documents();
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITaskList> roots;
    if (!documents || !tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    const LONG rootCount = CountOf(roots);
    // With one map, all of the central topic's subtopics are removed and rebuilt. With one root,
    // the root fills the central topic itself. With more roots, or none, each root becomes a
    // subtopic.
    if (OneMap()) {
        const CComPtr<IMm6Topic> central = mm6::CentralTopicOf(m_spDocument);
        if (!central) return S_OK;
        const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(central);
        // The first subtopic is deleted count times, because positions shift down after each
        // deletion. With 3 subtopics, position 1 is deleted three times.
        for (LONG left = mm6::CountOf(subtopics); left > 0; --left) {
            if (const CComPtr<IMm6Topic> first = mm6::TopicAt(subtopics, 1)) first->Delete();
        }
        if (rootCount == 1) {
            const CComPtr<ITask> root = TaskAt(roots, 0);
            BNTaskProperties record;
            // The root's values reach the central topic through a BNTaskProperties record rather
            // than through the topic updater.
            record.LoadFromBrennic(m_bsGroupName, root);
            record.SaveToMindManager(central);
            LONG id = 0;
            root->get_ID(&id);
            m_references.SetFromTopic(id, central);
            ExportTaskList(subtopics, SubtasksOf(root), noProgress);
        } else {
            ExportTaskList(subtopics, roots, noProgress);
        }
        // Relationships gathered earlier are re-added only once the ties point to the rebuilt
        // topics.
        RecreateRelationships();
        UpdateMmDocumentData();
        return S_OK;
    }
    // Each root task is a map of its own. The maps tied to root tasks are rebuilt in place; root
    // tasks without a map get a new one; no map is closed.
    for (LONG i = 0; i < rootCount; ++i) {
        const CComPtr<ITask> root = TaskAt(roots, i);
        if (!root) continue;
        LONG id = 0;
        root->get_ID(&id);
        CComPtr<IMm6Topic> central = m_references.FindTopic(id);
        // A tie that leads to a topic which is no longer central is ignored, so that root gets a
        // new map.
        if (central && !mm6::IsCentral(central)) central = nullptr;
        if (central) {
            const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(central);
            for (LONG left = mm6::CountOf(subtopics); left > 0; --left) {
                if (const CComPtr<IMm6Topic> first = mm6::TopicAt(subtopics, 1)) first->Delete();
            }
        } else {
            CComPtr<IDispatch> added;
            // A map that cannot be added ends the loop with E_FAIL. Roots already written stay
            // written, and relationships are not recreated.
            if (FAILED(CheckGone(documents->Add(VARIANT_TRUE, &added)))) return E_FAIL;
            central = mm6::CentralTopicOf(mm6::AsDocument(added));
            if (!central) continue;
        }
        BNTaskProperties record;
        record.LoadFromBrennic(m_bsGroupName, root);
        record.SaveToMindManager(central);
        m_references.SetFromTopic(id, central);
        ExportTaskList(mm6::SubTopicsOf(central), SubtasksOf(root), true);
    }
    RecreateRelationships();
    return S_OK;
}

void MindManagerAdapter::RefreshMapInPlace()
{
    const CComPtr<IMm6Topic> mapCentral = mm6::CentralTopicOf(m_spDocument);
    CComPtr<ITaskTree> tree = TaskTree();
    CComPtr<ITaskList> roots;
    if (!mapCentral || !tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return;
    BusyScope busy(*this, true);
    // The sent topics are written again: links between them are made again afterwards.
    CollectAllRelationships();
    LONG total = 0;
    tree->get_CountTasks(&total);
    // Progress is shown for the count of all tasks. ExportTaskList steps it because noProgress is
    // false below.
    if (m_pDocumentData) m_pDocumentData->ShowProgress(total);
    const LONG count = CountOf(roots);
    for (LONG i = 0; i < count; ++i) {
        const CComPtr<ITask> root = TaskAt(roots, i);
        if (!root) continue;
        LONG id = 0;
        root->get_ID(&id);
        CComPtr<IMm6Topic> topic = m_references.FindTopic(id);
        CComPtr<IMm6Topic> target;
        // A root whose topic is central is rebuilt in place. Otherwise its old topic is deleted
        // and a new subtopic is made under the old topic's parent. The map's central topic is used
        // when the root has no topic or the parent is null.
        if (topic && mm6::IsCentral(topic)) {
            const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(topic);
            for (LONG left = mm6::CountOf(subtopics); left > 0; --left) {
                if (const CComPtr<IMm6Topic> first = mm6::TopicAt(subtopics, 1)) first->Delete();
            }
            target = topic;
        } else {
            CComPtr<IMm6Topic> parent = topic ? mm6::ParentOf(topic) : CComPtr<IMm6Topic>(mapCentral);
            if (topic) topic->Delete();
            if (!parent) parent = mapCentral;
            if (FAILED(parent->AddSubTopic(CComBSTR(u"Sub topic"), &target)) || !target) continue;
        }
        BNTaskProperties record;
        record.LoadFromBrennic(m_bsGroupName, root);
        record.SaveToMindManager(target);
        m_references.SetFromTopic(id, target);
        ExportTaskList(mm6::SubTopicsOf(target), SubtasksOf(root), false);
    }
    // After the rebuild, any topic still found by a guid in m_sendToGuids is deleted as stale.
    CComPtr<IMmTopicFinder> finder;
    if (SUCCEEDED(m_spDocument->get_AllTopics(2, 0, &finder)) && finder) {
        for (const std::u16string& guid : m_sendToGuids) {
            CComPtr<IDispatch> found;
            // Only an exact S_OK counts as found. Other success codes leave the topic in place.
            if (finder->Find(CComBSTR(guid), &found) == S_OK) {
                if (const CComPtr<IMm6Topic> stale = mm6::AsTopic(found)) stale->Delete();
            }
        }
    }
    RecreateRelationships();
    if (m_pDocumentData) m_pDocumentData->HideProgress();
}
