// CMmSyncAdapter's members towards MindManager: the program's topic events repeated in MindManager,
// the whole tree written into a map (export, Save As, refresh), the document's summary, and the
// relationships across a rebuild or a move. Included by the one file of a version's component that
// instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/MindManagerDuration.h"
#include "Addapters/mmcommon/MmAdapterStringId.h"
#include "Addapters/mmcommon/MmAttachmentTransfer.h"
#include "Addapters/mmcommon/MmTopicXml.h"
#include "Addapters/mmcommon/RelationshipXml.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "Addapters/mmcommon/ReplaceLineBreaks.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "Addapters/mmcommon/WriteLog.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace mmadapter
{

inline VARIANT NoPasteOption()
{
    VARIANT option{};
    option.vt = VT_I4;
    option.lVal = 0;
    return option;
}

} // namespace mmadapter

// ---- one topic

template <class Traits> void CMmSyncAdapter<Traits>::WriteTask(Topic* topic, ITask* task)
{
    if (!topic || !task) return;
    m_hooks.WriteTask(topic, task);
    Refs().SetFromTopic(mmtask::IdOf(task), topic);
    if constexpr (Traits::attachments) {
        // Written into a new map while in step: the task holds only records of its topic's
        // attachments, so the new topic takes them from the topic the task was tied to.
        if (m_tiesBefore) {
            References before(*m_tiesBefore, false);
            const TopicPtr source = before.FindTopic(mmtask::IdOf(task));
            bn::com::CComPtr<IMmAttachments> from, to;
            if (source && !source.IsEqualObject(topic) && SUCCEEDED(source->get_Attachments(&from)) &&
                SUCCEEDED(topic->get_Attachments(&to)))
                CopyAttachmentsBetweenTopics(from, to, &m_copies);
        }
    }
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::PlaceTopic(Topic* topic, Topic* parent, ITask* task)
{
    const bn::com::CComPtr<IMmTopics> siblings = mmobj::SubTopicsOf(parent);
    const LONG count = mmobj::CountOf(siblings);
    LONG index = 0;
    if (!siblings || !task || FAILED(task->get_Index(&index)) || index < 0) return E_FAIL;
    // Where the topic is now, when it is one of them: a position counts the topics before the move.
    // Asked first where it most often is (at its place already, or last, where a topic just added
    // goes), so that topics brought back one by one under one parent cost no pass over their siblings.
    const std::u16string guid = mmobj::TopicGuid(topic);
    const auto isAt = [&](LONG position) {
        return position >= 1 && position <= count &&
               mmobj::TopicGuid(mmobj::TopicAt<Topic>(siblings, position).p) == guid;
    };
    LONG now = 0;
    if (isAt(index + 1))
        return S_OK;
    if (isAt(count))
        now = count;
    for (LONG position = 1; position < count && !now; ++position) {
        if (position != index + 1 && isAt(position)) now = position;
    }
    if (now == index + 1) return S_OK;
    LONG position = index + 1;
    if (now && now < position) ++position;
    position = std::min(position, count + 1);
    ++m_nBusy;
    const HRESULT hr = CheckGone(siblings->Insert(topic, position));
    --m_nBusy;
    return hr;
}

// ---- the program's topic events

template <class Traits> HRESULT CMmSyncAdapter<Traits>::TaskNew(LONG NewTaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    BusyScope busy(*this);
    m_kept.CloseGroup();
    const bn::com::CComPtr<ITask> task = mmtask::TaskOf(TaskTree(), NewTaskID);
    if (!task) return E_FAIL;
    bn::com::CComBSTR name;
    HRESULT hr = task->get_Name(&name);
    if (FAILED(hr)) return hr;
    bn::com::CComPtr<ITask> parent;
    TopicPtr topic, parentTopic;
    const bool root = task->get_ParentTask(&parent) != S_OK || !parent;
    if (!root) {
        parentTopic = Refs().FindTopic(mmtask::IdOf(parent));
        if (!parentTopic) return TopicMissing();
    } else if (OneMap() && m_spDocument) {
        // The document is one map: its root topics are the central topic's subtopics.
        parentTopic = mmobj::CentralTopicOf(m_spDocument.p);
        if (!parentTopic) return TopicMissing();
    }
    // A branch the program deleted while in step, coming back: the topic as MindManager held it. A
    // whole map that closed with its central topic's task comes back as it was, opened again.
    const std::optional<KeptArrival> kept = FindKeptArrival(task, root ? 0 : mmtask::IdOf(parent));
    if (kept)
        StartKeptProgress(*kept);
    else
        EndKeptProgress();
    if (kept && (parentTopic ? KeptMapTopicBack(*kept, task) : ReopenKeptMap(*kept, task))) return S_OK;
    std::optional<KeptTopic> keptTopic;
    if (const KeptBranch* branch = kept && kept->whole ? m_kept.Find(kept->branch) : nullptr)
        keptTopic = branch->topics[kept->topic]; // a copy: calls into MindManager may let go of the branch
    if (parentTopic) {
        if (FAILED(hr = CheckGone(parentTopic->AddSubTopic(name, &topic)))) return hr;
        if (topic) PlaceTopic(topic, parentTopic, task);
    } else if (!OneMap()) {
        BusyScope noMapEvents(*this, true, false);
        topic = mmobj::CentralTopicOf(AddMap(VARIANT_TRUE, hr).p);
        if (FAILED(hr)) return hr;
    }
    if (!topic) return TopicMissing();
    if (keptTopic && PutKeptTopic(*keptTopic, topic, task)) {
        KeptTopicBack(*kept, task, topic);
        return hr;
    }
    if constexpr (!Traits::guidCopyIsOwnGuid) mmobj::SetAttribute(topic.p, m_bsGroupName, u"GuidCopy", u"");
    WriteTask(topic, task);
    if constexpr (Traits::guidCopyIsOwnGuid)
        mmobj::SetAttribute(topic.p, m_bsGroupName, u"GuidCopy", mmobj::TopicGuid(topic.p));
    if (kept)
        KeptTopicBack(*kept, task, nullptr);
    else
        m_kept.MadeHere(NewTaskID);
    return hr;
}

template <class Traits> void CMmSyncAdapter<Traits>::ForgetTaskReferences(ITask* task)
{
    std::vector<bn::com::CComPtr<ITask>> pending{task};
    while (!pending.empty()) {
        bn::com::CComPtr<ITask> t = std::move(pending.back());
        pending.pop_back();
        if (!t) continue;
        Refs().Remove(mmtask::IdOf(t));
        m_kept.Changed(mmtask::IdOf(t));
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(t);
        for (LONG i = mmtask::CountOf(subtasks) - 1; i >= 0; --i)
            pending.push_back(mmtask::TaskAt(subtasks, i));
    }
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::TaskDelete(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    EndKeptProgress();
    BusyScope busy(*this);
    const TopicPtr topic = Refs().FindTopic(TaskID);
    if (!topic) return TopicMissing();
    const bool central = mmobj::IsCentral(topic.p);
    const bn::com::CComPtr<ITask> task = mmtask::TaskOf(m_spTaskTree ? m_spTaskTree.p : TaskTree().p, TaskID);
    const MapPtr map = central ? mmobj::DocumentOf(topic.p) : MapPtr();
    // What MindManager holds for the branch, for an undo of the delete or a paste after a cut; a map
    // that closes is kept whole, changes it holds that are in no file too.
    if (central && map)
        KeepClosingMap(task, topic, map);
    else if (!central)
        KeepBranch(task, topic);
    CloseKeptGroupAfterThisTurn();
    ForgetTaskReferences(task);
    if (central) {
        // The map's closing is no deleted root topic for the program: it deletes the task itself.
        m_bReactToClose = false;
        const HRESULT hr = map ? CheckGone(map->Close()) : E_FAIL;
        m_bReactToClose = true;
        if (map && map.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        return ReportSavedMaps(FAILED(hr) ? hr : S_OK);
    }
    // Keeping this branch may have let go of the oldest kept one: a map among them is told of.
    return ReportSavedMaps(CheckGone(topic->Delete()));
}

template <class Traits> void CMmSyncAdapter<Traits>::CloseKeptGroupAfterThisTurn()
{
    if (m_bGroupClosing || !QCoreApplication::instance()) return;
    if (!m_turns) m_turns = std::make_unique<QObject>();
    m_bGroupClosing = true;
    QTimer::singleShot(0, m_turns.get(), [this] {
        m_bGroupClosing = false;
        m_kept.CloseGroup();
    });
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::TaskMove(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    // The topic events stay off for the whole move: heard, a cut, a paste or the delete of an old
    // topic would come back as deleted and added tasks. The moved tasks are tied again instead.
    EndKeptProgress();
    BusyScope busy(*this);
    m_kept.CloseGroup();
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    const bn::com::CComPtr<ITask> task = mmtask::TaskOf(tree, TaskID);
    if (!task) return E_FAIL;
    const TopicPtr topic = Refs().FindTopic(TaskID);
    if (!topic) return TopicMissing();
    bn::com::CComPtr<ITask> parent;
    const bool root = task->get_ParentTask(&parent) != S_OK || !parent;
    TopicPtr newParent;
    if (!root) {
        newParent = Refs().FindTopic(mmtask::IdOf(parent));
        if (!newParent) return TopicMissing();
    } else if (OneMap()) {
        newParent = mmobj::CentralTopicOf(m_spDocument ? m_spDocument.p : mmobj::DocumentOf(topic.p).p);
        if (!newParent) return TopicMissing();
    } else if (mmobj::IsCentral(topic.p)) {
        return S_OK; // already a map of its own
    }
    // A move through MindManager's clipboard or a new map takes the links of the moved topics with
    // the topics it replaces: they are made again afterwards, where they are not there any more.
    std::vector<mmobj::Relationship> links = RelationshipsOfSubtree(task);
    struct Relink {
        CMmSyncAdapter& adapter;
        std::vector<mmobj::Relationship>& links;
        ~Relink() { adapter.RecreateRelationships(links); }
    } relink{*this, links};

    if (!newParent) {
        MoveTopicToNewMap(topic, task);
        return S_OK;
    }
    const MapPtr from = mmobj::DocumentOf(topic.p);
    const MapPtr to = mmobj::DocumentOf(newParent.p);
    if (from.IsEqualObject(to)) return PlaceTopic(topic, newParent, task);

    // Between maps through MindManager's own clipboard; the desktop's stays untouched. A central
    // topic is copied and its map closed.
    const bool central = mmobj::IsCentral(topic.p);
    bn::com::CComPtr<IMmSelection> selection;
    if (from && SUCCEEDED(from->get_Selection(&selection)) && selection) {
        selection->RemoveAll();
        selection->Add(topic);
        if (central) {
            selection->Copy();
            m_bReactToClose = false;
            from->Close();
            m_bReactToClose = true;
            if (from.IsEqualObject(m_spDocument)) m_spDocument = nullptr;
        } else {
            selection->Cut();
        }
    }
    bn::com::CComPtr<IMmSelection> target;
    if (to && SUCCEEDED(to->get_Selection(&target)) && target) {
        target->RemoveAll();
        target->Add(newParent);
        target->Paste(mmadapter::NoPasteOption());
    }
    // The paste appends: the moved topic is the new parent's last, and goes to the task's place.
    const bn::com::CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(newParent.p);
    if (const TopicPtr moved = mmobj::TopicAt<Topic>(subtopics, mmobj::CountOf(subtopics))) {
        Refs().UpdateSubtree(task, moved);
        PlaceTopic(moved, newParent, task);
    }
    return S_OK;
}

template <class Traits> void CMmSyncAdapter<Traits>::MoveTopicToNewMap(Topic* topic, ITask* task)
{
    HRESULT hr = S_OK;
    MapPtr map;
    {
        BusyScope noMapEvents(*this, true, false);
        map = AddMap(VARIANT_TRUE, hr);
    }
    const TopicPtr central = mmobj::CentralTopicOf(map.p);
    if (!central) return;
    // The subtopics go over through MindManager's own clipboard.
    const MapPtr from = mmobj::DocumentOf(topic);
    bn::com::CComPtr<IMmSelection> selection;
    bool cut = false;
    if (from && SUCCEEDED(from->get_Selection(&selection)) && selection) {
        selection->RemoveAll();
        const bn::com::CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic);
        const LONG count = mmobj::CountOf(subtopics);
        for (LONG position = 1; position <= count; ++position)
            selection->Add(mmobj::TopicAt<Topic>(subtopics, position));
        if (count > 0) cut = SUCCEEDED(selection->Cut());
    }
    // The topic itself through its XML text, which carries what MindManager has beyond the program's
    // fields; the task's own fields are written over it.
    bn::com::CComBSTR xml;
    if (SUCCEEDED(topic->get_Xml(&xml))) central->put_Xml(xml);
    if constexpr (Traits::attachments) {
        // In step the task holds only records of its attachments: the topic's go over by themselves
        // where its XML text did not bring them.
        bn::com::CComPtr<IMmAttachments> from, to;
        LONG brought = 0;
        if (SUCCEEDED(topic->get_Attachments(&from)) && SUCCEEDED(central->get_Attachments(&to)) && to &&
            SUCCEEDED(to->get_Count(&brought)) && brought == 0)
            CopyAttachmentsBetweenTopics(from, to, &m_copies);
    }
    if (cut) {
        bn::com::CComPtr<IMmSelection> target;
        if (SUCCEEDED(map->get_Selection(&target)) && target) {
            target->RemoveAll();
            target->Add(central);
            target->Paste(mmadapter::NoPasteOption());
        }
    }
    topic->Delete();
    Record record;
    record.LoadFromBrennic(m_bsGroupName, task);
    record.SaveToMindManager(central);
    Refs().UpdateSubtree(task, central);
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::TaskUpdate(LONG TaskID)
{
    if (m_vbSyncAllEvents != VARIANT_TRUE) return S_FALSE;
    if (!m_spTopicSource) return S_OK;
    if (TaskID == m_nTaskBeingUpdated) {
        // MindManager's values coming back, or an edit of the program amid the fill (a pane's,
        // committed as the task changed): FillFromTopic tells them apart once the fill is done.
        m_bFillInterrupted = true;
        return S_OK;
    }
    EndKeptProgress();
    const bn::com::CComPtr<ITask> task = mmtask::TaskOf(m_spTaskTree ? m_spTaskTree.p : TaskTree().p, TaskID);
    TopicPtr topic;
    SyncedValues before;
    unsigned written = 0;
    {
        BusyScope busy(*this);
        m_kept.CloseGroup();
        if (!task) return E_FAIL;
        topic = Refs().FindTopic(TaskID);
        if (!topic) return TopicMissing();
        // What MindManager holds beyond what the program changed, where it differs from the task, is
        // an edit made there whose event never reached the adapter (it came while the adapter was
        // writing, or while its events were off): the task takes it, and the write leaves it.
        UINT mask = 0;
        task->get_ModifyMask(&mask);
        before = SyncedValues::OfTopic(topic.p);
        if (const unsigned theirs = before.Differing(SyncedValues::OfTask(task)) & ~SyncedValues::OfMask(mask))
            TakeTopicValues(task, before, theirs, mask);
        written = Hooks::WrittenValues(mask);
        m_hooks.UpdateTask(topic, task);
    }
    // An edit made in MindManager while its events were off for this write: what it holds now
    // differs from what it held before (a value not written) or from what was written.
    const SyncedValues after = SyncedValues::OfTopic(topic.p);
    const unsigned changed =
        (after.Differing(before) & ~written) | (after.Differing(SyncedValues::OfTask(task)) & written);
    if (changed) {
        UINT mask = 0;
        task->get_ModifyMask(&mask);
        TakeTopicValues(task, after, changed, mask);
    }
    return S_OK;
}

template <class Traits>
void CMmSyncAdapter<Traits>::TakeTopicValues(ITask* task, const SyncedValues& values, unsigned fields, UINT mask)
{
    const LONG id = mmtask::IdOf(task);
    const LONG outer = m_nTaskBeingUpdated;
    const bool interrupted = m_bFillInterrupted;
    m_nTaskBeingUpdated = id; // its reports are MindManager's values coming back
    task->SaveChanges(ChangeTopic);
    values.PutInto(task, fields);
    task->put_ModifyMask(mask);
    m_nTaskBeingUpdated = outer;
    m_bFillInterrupted = interrupted;
    if (m_pDocumentData) m_pDocumentData->InvalidateSelectedTask();
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::SyncEvents(VARIANT_BOOL vbSyncEvents)
{
    m_vbSyncAllEvents = vbSyncEvents;
    if (vbSyncEvents == VARIANT_TRUE) {
        SetTopicEvents(true);
        return S_OK;
    }
    SetTopicEvents(false);
    CollectAllRelationships();
    return S_OK;
}

// ---- relationships

template <class Traits> void CMmSyncAdapter<Traits>::CollectAllRelationships()
{
    const WriteLogBatch logBatch;
    m_relationships.clear();
    mmobj::RelationshipKeys seen;
    for (const MapPtr& map : OpenMaps()) {
        // The map's topics depth first, with a stack of their own. A link is asked of each topic; the
        // shape of the tree comes from the central topic's XML text in one call, so that a topic
        // without subtopics is not asked for them (the collection's calls when the text is not read).
        const TopicPtr central = mmobj::CentralTopicOf(map.p);
        MmTopicXml shape;
        bn::com::CComBSTR xml;
        const bool shaped =
            central && SUCCEEDED(central->get_Xml(&xml)) && shape.Parse(xml.view()) && !shape.Topics().empty();
        struct Pending {
            TopicPtr topic;
            int record; // in `shape`; -1 when unknown
        };
        std::vector<Pending> pending;
        const auto pushSubtopics = [&](Topic* parent, int record) {
            if (shaped && record >= 0 && shape.Topics()[size_t(record)].children.empty()) return;
            const bn::com::CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(parent);
            const LONG count = shaped && record >= 0 ? LONG(shape.Topics()[size_t(record)].children.size())
                                                     : mmobj::CountOf(subtopics);
            for (LONG position = count; position >= 1; --position) {
                const int child =
                    shaped && record >= 0 ? shape.Topics()[size_t(record)].children[size_t(position - 1)] : -1;
                pending.push_back({mmobj::TopicAt<Topic>(subtopics, position), child});
            }
        };
        pushSubtopics(central, shaped ? 0 : -1);
        while (!pending.empty()) {
            const Pending next = std::move(pending.back());
            pending.pop_back();
            if (!next.topic) continue;
            CollectRelationships(next.topic, map, seen, m_relationships);
            pushSubtopics(next.topic, next.record);
        }
    }
}

template <class Traits>
std::vector<mmobj::Relationship> CMmSyncAdapter<Traits>::RelationshipsOfSubtree(ITask* task)
{
    std::vector<mmobj::Relationship> links;
    mmobj::RelationshipKeys seen;
    std::vector<bn::com::CComPtr<ITask>> pending{task};
    while (!pending.empty()) {
        const bn::com::CComPtr<ITask> t = std::move(pending.back());
        pending.pop_back();
        if (!t) continue;
        if (const TopicPtr topic = Refs().FindTopic(mmtask::IdOf(t)))
            CollectRelationships(topic, Refs().DocumentOf(mmtask::IdOf(t)), seen, links);
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(t);
        for (LONG i = mmtask::CountOf(subtasks) - 1; i >= 0; --i)
            pending.push_back(mmtask::TaskAt(subtasks, i));
    }
    return links;
}

template <class Traits>
void CMmSyncAdapter<Traits>::CollectRelationships(Topic* topic, Document* map, mmobj::RelationshipKeys& seen,
                                                  std::vector<mmobj::Relationship>& out)
{
    mmobj::ForEachLink(topic, [&](const mmobj::Link& link) { AddRelationship(link, map, seen, out); });
}

template <class Traits>
void CMmSyncAdapter<Traits>::AddRelationship(const mmobj::Link& link, Document* map, mmobj::RelationshipKeys& seen,
                                             std::vector<mmobj::Relationship>& out)
{
    mmobj::AddRelationship(
        link, [this, map](const std::u16string& guid) { return Refs().TaskOf(guid, map).value_or(0); }, seen, out);
}

template <class Traits>
void CMmSyncAdapter<Traits>::RecreateRelationships(std::vector<mmobj::Relationship>& links, bool untied)
{
    for (const mmobj::Relationship& r : links) {
        const TopicPtr from = r.from ? Refs().FindTopic(r.from) : TopicPtr();
        const TopicPtr to = r.to ? Refs().FindTopic(r.to) : TopicPtr();
        // An end tied to no task (a floating topic) is named by the element alone.
        const bool whole = from && to;
        if (!whole && (!untied || r.xml.empty() || (!from && !to))) continue;
        if (whole && mmobj::HasRelationship(from.p, to.p, r.label)) continue;
        const TopicPtr holder = from ? from : to;
        bn::com::CComPtr<IMmRelationships> relationships;
        if (FAILED(holder->get_Relationships(-1, &relationships)) || !relationships) continue;
        // Made between the ends MindManager can give, then given its element: its line, arrows, labels
        // and view data, and the end it could not give.
        bn::com::CComPtr<IMmRelationship> added;
        if (FAILED(relationships->Add(whole ? to : holder, bn::com::CComBSTR(r.label), &added)) || !added ||
            r.xml.empty())
            continue;
        std::vector<std::pair<std::u16string, std::u16string>> moved;
        if (from && !r.fromGuid.empty()) moved.emplace_back(r.fromGuid, mmobj::TopicGuid(from.p));
        if (to && !r.toGuid.empty()) moved.emplace_back(r.toGuid, mmobj::TopicGuid(to.p));
        if (FAILED(CheckGone(added->put_Xml(bn::com::CComBSTR(RetargetRelationshipEnds(r.xml, moved))))) && !whole)
            added->Delete();
    }
    links.clear();
}

// ---- whole trees

template <class Traits> void CMmSyncAdapter<Traits>::DeleteSubtopics(Topic* topic)
{
    const bn::com::CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic);
    for (LONG left = mmobj::CountOf(subtopics); left > 0; --left) {
        if (const TopicPtr first = mmobj::TopicAt<Topic>(subtopics, 1)) first->Delete();
    }
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::UpdateMMTasks()
{
    // A whole-map write logs several records a topic: they go to the log together.
    const WriteLogBatch logBatch;
    BusyScope busy(*this);
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    const TopicPtr central = mmobj::CentralTopicOf(m_spDocument.p);
    bn::com::CComPtr<ITaskList> roots;
    if (!tree || !central || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    const bn::com::CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(central.p);
    HRESULT hr = S_OK;
    // An export steps the progress window, a topic a step (FileExport shows it).
    const bool noProgress = !m_bExporting;
    if (mmtask::CountOf(roots) != 1 || m_vbOnlySelected == VARIANT_TRUE ||
        (m_bExporting && Traits::exportKeepsCentral)) {
        hr = ExportTaskList(subtopics, roots, noProgress);
    } else {
        const bn::com::CComPtr<ITask> root = mmtask::TaskAt(roots, 0);
        WriteTask(central, root);
        hr = ExportTaskList(subtopics, mmtask::SubtasksOf(root), noProgress);
    }
    UpdateMmDocumentData();
    return hr;
}

template <class Traits> LONG CMmSyncAdapter<Traits>::ExportedTaskCount()
{
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    bn::com::CComPtr<ITaskList> roots;
    if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return 0;
    // The tasks that become topics below the central one (UpdateMMTasks): every task, or the
    // selected ones; a lone root task goes into the central topic itself.
    const bool all = m_vbOnlySelected != VARIANT_TRUE;
    if (all && !(m_bExporting && Traits::exportKeepsCentral)) {
        LONG total = 0;
        tree->get_CountTasks(&total);
        return mmtask::CountOf(roots) == 1 ? total - 1 : total;
    }
    LONG count = 0;
    std::vector<bn::com::CComPtr<ITaskList>> pending{roots};
    while (!pending.empty()) {
        const bn::com::CComPtr<ITaskList> list = std::move(pending.back());
        pending.pop_back();
        for (LONG i = 0, n = mmtask::CountOf(list); i < n; ++i) {
            const bn::com::CComPtr<ITask> task = mmtask::TaskAt(list, i);
            if (!task) continue;
            VARIANT_BOOL selected = VARIANT_TRUE;
            if (!all) task->get_IsTaskSelected(&selected);
            if (selected == VARIANT_TRUE) ++count;
            pending.push_back(mmtask::SubtasksOf(task));
        }
    }
    return count;
}

template <class Traits> AttributePairs CMmSyncAdapter<Traits>::WrittenAttributes(const Record& r, bool syncFont)
{
    using mmrecord::Number;
    AttributePairs a;
    const auto set = [&a](std::u16string_view name, std::u16string_view value) {
        for (AttributePair& p : a)
            if (p.name == name) {
                p.value = value;
                return;
            }
        a.push_back({std::u16string(name), std::u16string(value)});
    };
    if constexpr (!Traits::guidCopyIsOwnGuid) {
        // The topic updater's commands: task data, ink, link.
        WriteAttributePairs(r.attributes, set);
        set(kHyperlinkName, r.hyperlinkName);
        set(u"VectorData", r.vectorData);
        set(u"InkNotes", r.noteInk);
        set(u"PenWidth", Number(r.penWidth));
        WriteTopicLock(r.lock, set);
    } else {
        // The property record; "GuidCopy" follows with the topic's GUID.
        set(u"InkNotes", r.noteInk);
        set(u"VectorData", r.vectorData);
        WriteAttributePairs(r.attributes, set);
        WriteTopicLock(r.lock, set);
        if (Record::SendsPenAndLinkName()) {
            set(u"PenWidth", Number(r.penWidth));
            set(kHyperlinkName, r.hyperlinkName);
        }
        if (Traits::fontsAsAttributes && !syncFont) {
            set(u"FontName", r.fontName);
            set(u"FontHeight", Number(r.fontHeight));
            set(u"FontAlpha", Number(r.alpha));
            set(u"ForeColor", Number(r.foreColor));
            set(u"BackColor", Number(r.backColor));
            set(u"Bold", Number(r.bold));
            set(u"Italic", Number(r.italic));
            set(u"Underline", Number(r.underline));
        }
    }
    return a;
}

template <class Traits> std::optional<FreshTopicValues> CMmSyncAdapter<Traits>::FreshValues(ITask* task)
{
    using mmrecord::Number;
    // In step, a task written into a new map takes its attachments from the topic it was tied to.
    if (!task || m_tiesBefore) return std::nullopt;
    Record r;
    r.LoadFromBrennic(m_bsGroupName, task);
    const MindManagerDuration duration = ToMindManagerDuration(r.duration, r.durationUnit);
    // Only what a topic just added takes in one put: a task with more (ink, a note, a link, task
    // data, attachments) is written value by value.
    if (r.isTablet == VARIANT_TRUE || !r.notes.view().empty() || r.hasHyperlink == VARIANT_TRUE || r.priority != 0 ||
        r.start != 0 || r.end != 0 || !r.resources.empty() || !r.categories.empty() || duration.hours != 0 ||
        r.percentComplete < -1 || r.percentComplete > 100)
        return std::nullopt;
    if constexpr (Traits::attachments) {
        if (mmtask::HasFiles(task)) return std::nullopt;
    }
    FreshTopicValues v;
    v.group = m_bsGroupName.view();
    v.percentComplete = r.percentComplete;
    v.durationUnitCode = duration.unitCode;
    const bool syncFont = ReadSyncFont();
    if (syncFont) {
        // The task's own font and colours travel; a task in its level's font leaves MindManager's.
        bn::com::CComBSTR face;
        LONG height = 0, back = 0, fore = 0;
        VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE;
        unsigned char alpha = 255;
        if (task->GetFontConverted(&face, &height, &back, &fore, &bold, &italic, &underline, &alpha) == S_OK) {
            if (face.Length() == 0 || height < 1 || height > 1638) return std::nullopt;
            FreshTopicFont font;
            font.name = std::u16string(face.view());
            font.size = height;
            font.bold = bold != VARIANT_FALSE;
            font.italic = italic != VARIANT_FALSE;
            font.underline = underline != VARIANT_FALSE;
            if constexpr (Traits::strikeOut) font.strikeOut = r.strikeOut != VARIANT_FALSE;
            font.textColor = fore;
            font.fillAlpha = alpha;
            font.fillColor = back;
            v.font = std::move(font);
        }
    }
    // The custom attributes in the order a write value by value sets them.
    if constexpr (!Traits::guidCopyIsOwnGuid) v.attributes.push_back({u"GuidCopy", u""});
    for (AttributePair& p : WrittenAttributes(r, syncFont))
        v.attributes.push_back(std::move(p));
    return v;
}

template <class Traits>
bool CMmSyncAdapter<Traits>::WriteFreshTopic(Topic* topic, ITask* task, FreshTopicValues values, MapPtr& map)
{
    values.ownGuidCopy = Traits::guidCopyIsOwnGuid;
    bn::com::CComBSTR xml;
    if (FAILED(topic->get_Xml(&xml))) return false;
    // The topic's GUID is the one its XML text names it by.
    const std::optional<FreshTopicText> written = FreshTopicXml(xml.view(), values);
    if (!written || FAILED(topic->put_Xml(bn::com::CComBSTR(written->xml)))) return false;
    if (!map) map = mmobj::DocumentOf(topic);
    const LONG id = mmtask::IdOf(task);
    m_hooks.WroteFreshTopic(task, [&] { Refs().Set(id, written->guid, map); });
    Refs().Set(id, written->guid, map);
    return true;
}

template <class Traits>
HRESULT CMmSyncAdapter<Traits>::AddTaskTopic(IMmTopics* topics, Topic* parent, ITask* task, MapPtr& map,
                                             TopicPtr& topic)
{
    // A topic that takes the task's values in one put is added with its caption; any other is added
    // without and written value by value.
    std::optional<FreshTopicValues> fresh = FreshValues(task);
    bn::com::CComBSTR name;
    if (fresh && FAILED(task->get_Name(&name))) fresh.reset();
    if (!fresh) name = bn::com::CComBSTR(u"");
    topic = nullptr;
    HRESULT hr = S_OK;
    if (parent) {
        hr = CheckGone(parent->AddSubTopic(name, &topic));
    } else {
        bn::com::CComPtr<IDispatch> added;
        hr = CheckGone(topics ? topics->Add(name, &added) : E_POINTER);
        topic = mmobj::As<Topic>(added);
    }
    if (FAILED(hr) || !topic) {
        // The task's caption, and MindManager's reason when it gave one.
        bn::com::CComBSTR reason;
        name.Empty();
        task->get_Name(&name);
        bn::com::CComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, &info) == S_OK && info) info->GetDescription(&reason);
        std::u16string detail = u"\"" + std::u16string(name.view()) + u"\"";
        if (reason.Length()) detail += u": " + std::u16string(reason.view());
        return Fail(FAILED(hr) ? hr : E_FAIL, IDS_ADD_TOPIC_FAILED, detail);
    }
    if (!fresh || !WriteFreshTopic(topic, task, std::move(*fresh), map)) {
        // Marks the topic as made here; an import later tells copies of it by this attribute.
        if constexpr (!Traits::guidCopyIsOwnGuid) mmobj::SetAttribute(topic.p, m_bsGroupName, u"GuidCopy", u"");
        WriteTask(topic, task);
        if constexpr (Traits::guidCopyIsOwnGuid)
            mmobj::SetAttribute(topic.p, m_bsGroupName, u"GuidCopy", mmobj::TopicGuid(topic.p));
    }
    return S_OK;
}

template <class Traits>
HRESULT CMmSyncAdapter<Traits>::ExportTaskList(IMmTopics* topics, ITaskList* tasks, bool noProgress)
{
    const SyncFontHeld syncFont;
    // Its own stack: a tree may nest deeper than the call stack reaches. A level adds its topics to a
    // collection or, below a topic written here, to that topic itself.
    struct Level {
        bn::com::CComPtr<IMmTopics> topics;
        TopicPtr parent;
        bn::com::CComPtr<ITaskList> tasks;
        LONG next = 0;
        LONG count = 0;
    };
    std::vector<Level> stack;
    stack.push_back({topics, nullptr, tasks, 0, mmtask::CountOf(tasks)});
    // An unselected task's selected descendants become main topics of the map.
    const bn::com::CComPtr<IMmTopics> mainTopics = mmobj::SubTopicsOf(mmobj::CentralTopicOf(m_spDocument.p).p);
    MapPtr map; // the map written into, once a topic has been written whole
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.count || (!level.topics && !level.parent)) {
            stack.pop_back();
            continue;
        }
        const bn::com::CComPtr<ITask> task = mmtask::TaskAt(level.tasks, level.next++);
        if (!task) continue;
        Level below{mainTopics, nullptr, mmtask::SubtasksOf(task), 0, 0};
        if (!mainTopics) below.topics = level.topics, below.parent = level.parent;
        VARIANT_BOOL selected = VARIANT_TRUE;
        if (m_vbOnlySelected == VARIANT_TRUE) task->get_IsTaskSelected(&selected);
        if (selected == VARIANT_TRUE) {
            TopicPtr topic;
            if (const HRESULT hr = AddTaskTopic(level.topics, level.parent, task, map, topic); FAILED(hr)) return hr;
            // A file keeps the branches the program shows collapsed collapsed.
            if (m_bSavingFile && mmtask::CountOf(below.tasks) > 0) {
                VARIANT_BOOL expanded = VARIANT_TRUE;
                if (SUCCEEDED(task->get_IsExpanded(&expanded)) && expanded == VARIANT_FALSE)
                    CheckGone(topic->put_Collapsed(VARIANT_TRUE));
            }
            // The user may cancel between topics: every topic written so far is whole, the rest is
            // not begun.
            if (!noProgress && m_pDocumentData && m_pDocumentData->ProgressNextTask() == E_ABORT) return E_ABORT;
            below.topics = nullptr;
            below.parent = topic;
        }
        below.count = mmtask::CountOf(below.tasks);
        stack.push_back(std::move(below));
    }
    return S_OK;
}

template <class Traits> auto CMmSyncAdapter<Traits>::ProgramSummary() -> std::optional<SummaryValues>
{
    bn::com::CComPtr<IDocumentProperties> properties;
    if (!m_pDocumentData || FAILED(m_pDocumentData->get_Properties(&properties)) || !properties) return std::nullopt;
    // The name is not written, so it is not read either: it may be a caption of megabytes.
    bn::com::CComBSTR description, author, manager, subject, company, category, keywords;
    if (FAILED(properties->get_Description(&description)) || FAILED(properties->get_Author(&author)) ||
        FAILED(properties->get_Manager(&manager)) || FAILED(properties->get_Subject(&subject)) ||
        FAILED(properties->get_Company(&company)) || FAILED(properties->get_Category(&category)) ||
        FAILED(properties->get_Keywords(&keywords)))
        return std::nullopt;
    return SummaryValues{std::u16string(description.view()), std::u16string(author.view()),
                         std::u16string(manager.view()),     std::u16string(subject.view()),
                         std::u16string(company.view()),     std::u16string(category.view()),
                         std::u16string(keywords.view())};
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::UpdateMmDocumentData()
{
    if (!m_pDocumentData || !m_spDocument) return E_FAIL;
    const std::optional<SummaryValues> values = ProgramSummary();
    if (!values) return E_FAIL;
    const SummaryValues* kept = m_summaryAsKept && *m_summaryAsKept ? &**m_summaryAsKept : nullptr;
    bn::com::CComPtr<IMmSummary> summary;
    HRESULT hr = S_OK;
    if (FAILED(hr = CheckGone(m_spDocument->get_Summary(&summary))) || !summary) return FAILED(hr) ? hr : E_FAIL;
    // Each value the summary takes, unless it is one the user left as it was kept.
    const auto changed = [kept, &values](std::u16string SummaryValues::*field) {
        return !kept || kept->*field != (*values).*field;
    };
    if (changed(&SummaryValues::description) &&
        FAILED(hr = summary->put_Description(bn::com::CComBSTR(ReplaceLineBreaks(values->description)))))
        return hr;
    const std::pair<std::u16string SummaryValues::*, HRESULT (IMmSummary::*)(BSTR)> others[] = {
        {&SummaryValues::author, &IMmSummary::put_Author},     {&SummaryValues::manager, &IMmSummary::put_Manager},
        {&SummaryValues::subject, &IMmSummary::put_Subject},   {&SummaryValues::company, &IMmSummary::put_Company},
        {&SummaryValues::category, &IMmSummary::put_Category}, {&SummaryValues::keywords, &IMmSummary::put_Keywords}};
    for (const auto& [field, put] : others)
        if (changed(field)) (summary.p->*put)(bn::com::CComBSTR((*values).*field));
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::PushAllToMindManager(bool refresh)
{
    const WriteLogBatch logBatch;
    BusyScope busy(*this, true);
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    bn::com::CComPtr<ITaskList> roots;
    if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
    const LONG rootCount = mmtask::CountOf(roots);
    const TopicPtr mapCentral = OneMap() ? mmobj::CentralTopicOf(m_spDocument.p) : TopicPtr();
    if (OneMap() && !mapCentral) return S_OK;
    const RefreshProgress progress(*this, tree, rootCount, refresh);
    if (refresh) {
        std::vector<InPlaceTop> tops;
        if (OneMap()) {
            if (rootCount == 1) {
                const bn::com::CComPtr<ITask> root = mmtask::TaskAt(roots, 0);
                tops.push_back({mapCentral, root, mmtask::SubtasksOf(root)});
            } else {
                tops.push_back({mapCentral, nullptr, roots});
            }
        } else {
            // Each root task is a map of its own: the maps tied to root tasks are refreshed, root
            // tasks without one get a new map; no map is closed.
            for (LONG i = 0; i < rootCount; ++i) {
                const bn::com::CComPtr<ITask> root = mmtask::TaskAt(roots, i);
                if (!root) continue;
                TopicPtr central = Refs().FindTopic(mmtask::IdOf(root));
                if (central && !mmobj::IsCentral(central.p)) central = nullptr;
                tops.push_back({central, root, mmtask::SubtasksOf(root)});
            }
        }
        const HRESULT hr = RefreshInPlace(tops);
        // Links gathered when the program's events went off, where they are not there any more.
        RecreateRelationships(m_relationships);
        if (OneMap()) UpdateMmDocumentData();
        return hr;
    }
    // A Save As of sent topics: the whole tree into the one new map.
    if (!mapCentral) return E_FAIL;
    HRESULT hr = S_OK;
    DeleteSubtopics(mapCentral);
    if (rootCount == 1) {
        const bn::com::CComPtr<ITask> root = mmtask::TaskAt(roots, 0);
        WriteTask(mapCentral, root);
        hr = ExportTaskList(mmobj::SubTopicsOf(mapCentral.p), mmtask::SubtasksOf(root), false);
    } else {
        hr = ExportTaskList(mmobj::SubTopicsOf(mapCentral.p), roots, false);
    }
    RecreateRelationships(m_relationships);
    UpdateMmDocumentData();
    return hr;
}

template <class Traits> void CMmSyncAdapter<Traits>::RefreshMapInPlace()
{
    const TopicPtr mapCentral = mmobj::CentralTopicOf(m_spDocument.p);
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    bn::com::CComPtr<ITaskList> roots;
    if (!mapCentral || !m_pDocumentData || !tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return;
    BusyScope busy(*this, true);
    const WriteLogBatch logBatch;
    m_pDocumentData->ShowProgress(0);
    LONG total = 0;
    tree->get_CountTasks(&total);
    m_pDocumentData->ShowProgress(total);
    // Each sent root task goes back into the topic it came from, in place; one without a topic gets
    // a new topic below the central topic.
    std::vector<InPlaceTop> tops;
    const LONG count = mmtask::CountOf(roots);
    for (LONG i = 0; i < count; ++i) {
        const bn::com::CComPtr<ITask> root = mmtask::TaskAt(roots, i);
        if (!root) continue;
        TopicPtr topic = Refs().FindTopic(mmtask::IdOf(root));
        if (!topic && (FAILED(mapCentral->AddSubTopic(bn::com::CComBSTR(u"Sub topic"), &topic)) || !topic)) continue;
        tops.push_back({topic, root, mmtask::SubtasksOf(root)});
    }
    RefreshInPlace(tops);
    // The sent topics no task holds any more.
    bn::com::CComPtr<IMmTopicFinder> finder;
    if (SUCCEEDED(m_spDocument->get_AllTopics(2, 0, &finder)) && finder) {
        for (const std::u16string& guid : m_sendToGuids) {
            const std::optional<LONG> task = Refs().TaskOf(guid, m_spDocument.p);
            if (task && mmtask::TaskOf(tree, *task)) {
                if (const std::u16string* tied = Refs().GuidOf(*task); tied && *tied == guid) continue;
            }
            bn::com::CComPtr<IDispatch> found;
            if (finder->Find(bn::com::CComBSTR(guid), &found) == S_OK) {
                if (const TopicPtr stale = mmobj::As<Topic>(found)) stale->Delete();
            }
        }
    }
    RecreateRelationships(m_relationships);
    m_pDocumentData->HideProgress();
}
