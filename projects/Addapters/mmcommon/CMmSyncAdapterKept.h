// CMmSyncAdapter's members that keep what MindManager holds for a branch the program deletes while in
// step, and give it back when the program brings the branch back: its undo of the delete (the same
// place, a copy of the branch under new ids, its top reported first with the whole branch below it),
// or a paste after a cut (the same ids, each topic reported before its subtopics are made). A topic the
// window adds is never taken for a kept one: the window makes it its current topic before it reports
// it, while an undo shows its copies only after it reported them. Included by the one file of a
// version's component that instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/MmAttachmentTransfer.h"
#include "Addapters/mmcommon/MmTopicXml.h"
#include "Addapters/mmcommon/RelationshipXml.h"
#include "Addapters/mmcommon/RetargetTopicLink.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "Addapters/mmcommon/TopicGroupXml.h"
#include "Addapters/mmcommon/TopicXmlEntries.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "common/MmOid.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

template <class Traits> size_t CMmSyncAdapter<Traits>::TaskValues(ITask* task)
{
    Record r;
    r.LoadFromBrennic(m_bsGroupName, task);
    return KeptTaskValues(r);
}

template <class Traits>
void CMmSyncAdapter<Traits>::KeepBranch(ITask* task, Topic* topic, std::optional<KeptMapFile> whole)
{
    if (!task || !topic) return;
    // The branch's text in one call: each topic's own part of it is what comes back.
    bn::com::CComBSTR xml;
    if (FAILED(CheckGone(topic->get_Xml(&xml)))) return;
    MmTopicXml shape;
    const auto spans = TopicXmlText::topicSpans(xml.view());
    if (!spans || !shape.Parse(xml.view()) || spans->size() != shape.Topics().size()) return;
    const std::vector<MmTopicRecord>& records = shape.Topics();
    // Its links, while the ties still name their ends: a link made in MindManager is MindManager's
    // own, even between topics made here.
    std::vector<mmobj::Relationship> links = RelationshipsOfSubtree(task);
    AddLinksToFloatingTopics(topic, xml.view(), records, links);
    if (!whole && links.empty() && OnlyMadeHere(task, records)) return;

    KeptBranch branch;
    if (const MapPtr map = mmobj::DocumentOf(topic)) branch.map = static_cast<IUnknown*>(map.p);
    branch.whole = std::move(whole);
    bn::com::CComPtr<ITask> parent;
    if (task->get_ParentTask(&parent) == S_OK && parent) branch.parent = mmtask::IdOf(parent);
    task->get_Index(&branch.index);
    // The tasks and the topics side by side, depth first: a task whose topic is not where the text
    // has it keeps nothing of MindManager's, nor do the tasks below it.
    struct Pending {
        bn::com::CComPtr<ITask> task;
        int record; // -1: none
        int parent; // the parent's place in the branch
    };
    std::vector<Pending> pending{{task, 0, -1}};
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        if (!next.task) continue;
        KeptTopic kept;
        kept.task = mmtask::IdOf(next.task);
        kept.parent = next.parent;
        kept.values = TaskValues(next.task);
        kept.records = KeptAttachmentRecords(next.task);
        const std::u16string* tied = Refs().GuidOf(kept.task);
        int record = next.record;
        if (record >= 0 && (!tied || *tied != records[size_t(record)].guid)) record = -1;
        if (record >= 0) {
            const MmTopicRecord& r = records[size_t(record)];
            kept.xml = TopicXmlText::ownTopicText(xml.view(), *spans, size_t(record), true);
            kept.guid = r.guid;
            kept.guidCopyOwn = r.Attribute(m_bsGroupName.view(), u"GuidCopy") == r.guid;
            if (r.hasAttachments) {
                const TopicPtr holder = record == 0 ? TopicPtr(topic) : Refs().FindTopic(kept.task);
                bn::com::CComPtr<IMmAttachments> attachments;
                if (holder && SUCCEEDED(CheckGone(holder->get_Attachments(&attachments))) && attachments)
                    kept.attachments = SaveAttachmentCopies(attachments, m_kept.Copies());
            }
        }
        const int place = int(branch.topics.size());
        branch.topics.push_back(std::move(kept));
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(next.task);
        for (LONG i = mmtask::CountOf(subtasks) - 1; i >= 0; --i) {
            int child = -1;
            if (record >= 0 && size_t(i) < records[size_t(record)].children.size())
                child = records[size_t(record)].children[size_t(i)];
            pending.push_back({mmtask::TaskAt(subtasks, i), child, place});
        }
    }
    // MindManager went away meanwhile: what was kept of it went with it.
    if (!m_spApp) {
        if (branch.whole && !branch.whole->copy.empty()) m_kept.Copies().Remove(branch.whole->copy);
        return;
    }
    branch.links = std::move(links);
    m_kept.Add(std::move(branch));
}

template <class Traits>
void CMmSyncAdapter<Traits>::AddLinksToFloatingTopics(Topic* top, std::u16string_view xml,
                                                      const std::vector<MmTopicRecord>& records,
                                                      std::vector<mmobj::Relationship>& links)
{
    if (xml.find(u"FloatingTopics") == std::u16string_view::npos) return;
    // What the branch's text names beside its topics: its floating topics among them.
    std::unordered_set<std::u16string> topics;
    for (const MmTopicRecord& r : records)
        topics.insert(bn::com::utf8ToUtf16(OidFromGuid(r.guid)));
    std::vector<std::u16string> floating;
    for (std::u16string& oid : ElementOids(xml))
        if (!topics.contains(oid)) floating.push_back(std::move(oid));
    if (floating.empty()) return;
    // A link to one of them may run from any topic of the map: each is asked for its links.
    const MapPtr map = mmobj::DocumentOf(top);
    if (!map) return;
    mmobj::RelationshipKeys seen;
    for (const mmobj::Relationship& link : links)
        seen.emplace(link.from, link.to, link.label, link.xml);
    for (const bn::com::CComPtr<ITask>& root : RootTasks()) {
        if (!map.IsEqualObject(Refs().DocumentOf(mmtask::IdOf(root)))) continue;
        for (mmobj::Relationship& link : RelationshipsOfSubtree(root)) {
            const bool toFloating = std::any_of(floating.begin(), floating.end(), [&](const std::u16string& oid) {
                return RelationshipEndsAt(link.xml, oid);
            });
            if (toFloating && seen.emplace(link.from, link.to, link.label, link.xml).second)
                links.push_back(std::move(link));
        }
    }
}

template <class Traits> bool CMmSyncAdapter<Traits>::OnlyMadeHere(ITask* top, const std::vector<MmTopicRecord>& records)
{
    if (std::any_of(records.begin(), records.end(), [](const MmTopicRecord& r) { return r.hasAttachments; }))
        return false;
    std::vector<bn::com::CComPtr<ITask>> pending{top};
    while (!pending.empty()) {
        const bn::com::CComPtr<ITask> task = std::move(pending.back());
        pending.pop_back();
        // A topic under which a kept branch stood is kept too, so that the branch finds its parent
        // again when both come back.
        const LONG id = task ? mmtask::IdOf(task) : 0;
        if (!task || !m_kept.IsMadeHere(id) || m_kept.IsKeptParent(id)) return false;
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(task);
        for (LONG i = mmtask::CountOf(subtasks) - 1; i >= 0; --i)
            pending.push_back(mmtask::TaskAt(subtasks, i));
    }
    return true;
}

template <class Traits> bool CMmSyncAdapter<Traits>::SubtreeMatches(ITask* top, KeptBranch& branch)
{
    const size_t count = branch.topics.size();
    std::vector<std::vector<size_t>> children(count);
    for (size_t t = 1; t < count; ++t)
        children[size_t(branch.topics[t].parent)].push_back(t);
    std::vector<LONG> arrivals(count, 0);
    std::vector<std::pair<bn::com::CComPtr<ITask>, size_t>> pending{{top, 0}};
    while (!pending.empty()) {
        const auto [task, t] = std::move(pending.back());
        pending.pop_back();
        const KeptTopic& kept = branch.topics[t];
        if (!task || TaskValues(task) != kept.values || KeptAttachmentRecords(task) != kept.records) return false;
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(task);
        if (size_t(mmtask::CountOf(subtasks)) != children[t].size()) return false;
        arrivals[t] = mmtask::IdOf(task);
        for (size_t i = children[t].size(); i-- > 0;)
            pending.emplace_back(mmtask::TaskAt(subtasks, LONG(i)), children[t][i]);
    }
    branch.awaited.clear();
    for (size_t t = 0; t < count; ++t) {
        branch.topics[t].arrival = arrivals[t];
        branch.awaited.emplace(arrivals[t], t);
    }
    return true;
}

template <class Traits>
std::optional<typename CMmSyncAdapter<Traits>::KeptArrival> CMmSyncAdapter<Traits>::FindKeptArrival(ITask* task,
                                                                                                    LONG parentId)
{
    std::deque<KeptBranch>& branches = m_kept.Branches();
    if (branches.empty() || !task) return std::nullopt;
    const LONG id = mmtask::IdOf(task);
    std::optional<size_t> values; // the task's, read once
    const auto valuesOf = [&] {
        if (!values) values = TaskValues(task);
        return *values;
    };
    // A subtopic of a topic that came back, for the task awaited at its place.
    for (size_t b = branches.size(); b-- > 0;) {
        const KeptBranch& branch = branches[b];
        const auto awaited = branch.coming ? branch.awaited.find(id) : branch.awaited.end();
        if (awaited == branch.awaited.end() || awaited->second == 0) continue;
        const size_t t = awaited->second;
        const KeptTopic& kept = branch.topics[t];
        const KeptTopic& above = branch.topics[size_t(kept.parent)];
        if (!kept.back && kept.arrival == id && above.back && above.arrival == parentId)
            return KeptArrival{branch.serial, t, valuesOf() == kept.values};
    }
    // The top of a branch: an undo brings it back at its place with the whole branch below it; a
    // paste after a cut under the id it had (which was free again), its subtopics still to come.
    LONG index = -1;
    task->get_Index(&index);
    // A topic the window added is its current topic by the time it is reported; the copies an undo
    // brings back are shown only after they were reported.
    bn::com::CComPtr<ITask> current;
    if (const bn::com::CComPtr<ITaskTree> tree = m_spTaskTree ? m_spTaskTree : TaskTree())
        tree->get_SelectedItem(&current);
    const bool added = current && current.IsEqualObject(task);
    for (size_t b = branches.size(); b-- > 0;) {
        KeptBranch& branch = branches[b];
        if (branch.coming || branch.topics.empty()) continue;
        if (!added && branch.parent == parentId && branch.index == index && branch.topics[0].values == valuesOf() &&
            SubtreeMatches(task, branch))
            return KeptArrival{branch.serial, 0, true};
        if (branch.topics[0].task == id && branch.topics[0].values == valuesOf()) {
            branch.awaited.clear();
            for (size_t t = 0; t < branch.topics.size(); ++t) {
                branch.topics[t].arrival = branch.topics[t].task;
                branch.awaited.emplace(branch.topics[t].task, t);
            }
            return KeptArrival{branch.serial, 0, true};
        }
    }
    return std::nullopt;
}

template <class Traits> bool CMmSyncAdapter<Traits>::PutKeptTopic(const KeptTopic& kept, Topic* topic, ITask* task)
{
    const std::optional<TopicXmlEntries> before = kept.xml.empty() ? std::nullopt : ReadTopicXmlEntries(kept.xml);
    const std::u16string guid = mmobj::TopicGuid(topic);
    if (!before || guid.empty()) return false;
    TopicXmlEdits edits;
    edits.oid = bn::com::utf8ToUtf16(OidFromGuid(guid));
    // What MindManager keeps beside a topic's text goes to the new topic first, and the text names
    // it by its new entries: the attachments from their copies, the notes' pictures from the notes'
    // rich text as the program holds it, which shows them in the same order.
    std::vector<bool> added;
    if (!kept.attachments.empty()) {
        bn::com::CComPtr<IMmAttachments> attachments;
        if (SUCCEEDED(CheckGone(topic->get_Attachments(&attachments))) && attachments)
            added = AddAttachmentCopies(kept.attachments, attachments);
    }
    const bool pictures = !before->shown.empty();
    if (pictures) {
        bn::com::CComPtr<ITaskNote> note;
        bn::com::CComBSTR rtf;
        bn::com::CComPtr<IMmNotes> notes;
        if (task && SUCCEEDED(task->get_Note(&note)) && note && SUCCEEDED(note->get_Notes(&rtf)) &&
            SUCCEEDED(CheckGone(topic->get_Notes(&notes))) && notes)
            notes->put_Rtf(rtf);
    }
    if (pictures || std::find(added.begin(), added.end(), true) != added.end()) {
        bn::com::CComBSTR now;
        std::optional<TopicXmlEntries> made;
        if (SUCCEEDED(CheckGone(topic->get_Xml(&now)))) made = ReadTopicXmlEntries(now.view());
        if (made) {
            edits.attachments.resize(added.size());
            for (size_t i = 0, next = 0; i < added.size() && next < made->attachments.size(); ++i)
                if (added[i]) edits.attachments[i] = made->attachments[next++];
            edits.pictures = PairPictureEntries(*before, *made);
        }
    }
    std::optional<std::u16string> text = EditTopicXmlEntries(kept.xml, edits);
    if (!text) return false;
    // A topic that carried its own GUID as "GuidCopy" carries the new one: it is no copy.
    bool guidCopySet = !kept.guidCopyOwn;
    if (kept.guidCopyOwn) {
        if (std::optional<std::u16string> withGuid =
                TopicGroupXml(*text, m_bsGroupName.view(), {{u"GuidCopy", guid}})) {
            text = std::move(withGuid);
            guidCopySet = true;
        }
    }
    if (FAILED(CheckGone(topic->put_Xml(bn::com::CComBSTR(*text))))) return false;
    if (!guidCopySet) mmobj::SetAttribute(topic, m_bsGroupName, u"GuidCopy", guid);
    return true;
}

template <class Traits>
void CMmSyncAdapter<Traits>::KeptTopicBack(const KeptArrival& arrival, ITask* task, Topic* topic)
{
    const LONG id = mmtask::IdOf(task);
    if (topic) {
        Refs().SetFromTopic(id, topic);
        if constexpr (Traits::attachments) {
            // The program lists the topic's attachments again (a paste brings no records of them).
            bn::com::CComPtr<IMmAttachments> attachments;
            if (SUCCEEDED(CheckGone(topic->get_Attachments(&attachments))) && attachments)
                CopyTopicAttachmentRecords(attachments, task);
        }
        // Nothing of the task is left to report: MindManager holds it.
        task->put_ModifyMask(0);
    }
    KeptBranch* branch = m_kept.Find(arrival.branch);
    if (!branch) return EndKeptProgress();
    if (arrival.branch == m_keptProgress && m_pDocumentData) m_pDocumentData->ProgressNextTask();
    KeptTopic& kept = branch->topics[arrival.topic];
    kept.back = true;
    kept.arrival = id;
    branch->coming = true;
    ++branch->back;
    if (branch->back < branch->topics.size()) return;
    // What named the topics' old tasks names the new ones (an undo brings copies under new ids).
    std::unordered_map<LONG, LONG> renumbered;
    for (const KeptTopic& t : branch->topics)
        if (t.task != t.arrival) renumbered.emplace(t.task, t.arrival);
    m_kept.Renumber(renumbered);
    std::vector<mmobj::Relationship> links = std::move(branch->links);
    // Each topic's GUID then and now, for the links to it.
    std::vector<std::pair<std::u16string, std::u16string>> moved;
    for (const KeptTopic& t : branch->topics) {
        const std::u16string* now = Refs().GuidOf(t.arrival);
        if (!t.guid.empty() && now && *now != t.guid) moved.emplace_back(t.guid, *now);
    }
    // A map opened again holds its links and its topics' GUIDs as they were.
    if (branch->reopened) links.clear(), moved.clear();
    const LONG top = branch->topics[0].arrival;
    m_kept.Drop(arrival.branch);
    if (arrival.branch == m_keptProgress) EndKeptProgress();
    // The branch's topics are all new: none of its links is there, those to floating topics neither.
    RecreateRelationships(links, true);
    RetargetTopicLinks(Refs().DocumentOf(top), moved);
}

template <class Traits>
void CMmSyncAdapter<Traits>::RetargetTopicLinks(Document* map,
                                                const std::vector<std::pair<std::u16string, std::u16string>>& moved)
{
    if (!map || moved.empty()) return;
    // The map's topics with a link, from its text in one call.
    const TopicPtr central = mmobj::CentralTopicOf(map);
    bn::com::CComBSTR xml;
    MmTopicXml shape;
    bn::com::CComPtr<IMmTopicFinder> finder;
    if (!central || FAILED(CheckGone(central->get_Xml(&xml))) || !shape.Parse(xml.view()) ||
        FAILED(map->get_AllTopics(2, 0, &finder)) || !finder)
        return;
    const bn::com::CComPtr<ITaskTree> tree = m_spTaskTree ? m_spTaskTree : TaskTree();
    for (const MmTopicRecord& r : shape.Topics()) {
        if (!r.hasHyperlink) continue;
        bn::com::CComPtr<IDispatch> found;
        const TopicPtr topic =
            finder->Find(bn::com::CComBSTR(r.guid), &found) == S_OK ? mmobj::As<Topic>(found) : TopicPtr();
        bn::com::CComPtr<IMmHyperlink> link;
        bn::com::CComBSTR address;
        if (!topic || FAILED(topic->get_Hyperlink(&link)) || !link || FAILED(link->get_Address(&address))) continue;
        const std::optional<std::u16string> retargeted = RetargetTopicLink(address.view(), moved);
        if (!retargeted) continue;
        link->put_Address(bn::com::CComBSTR(*retargeted));
        // The program's task holds the link as MindManager does; written there, it is not sent back.
        const std::optional<LONG> id = Refs().TaskOf(r.guid, map);
        bn::com::CComPtr<ITask> task;
        if (id) task = mmtask::TaskOf(tree, *id);
        bn::com::CComBSTR taskAddress, name, arguments;
        if (!task || FAILED(task->GetHyperlink(&taskAddress, &name, &arguments))) continue;
        if (const auto inTask = RetargetTopicLink(taskAddress.view(), moved)) {
            const LONG before = std::exchange(m_nTaskBeingUpdated, *id);
            task->SetHyperlink(bn::com::CComBSTR(*inTask), name, arguments);
            m_nTaskBeingUpdated = before;
        }
    }
}

template <class Traits> void CMmSyncAdapter<Traits>::StartKeptProgress(const KeptArrival& arrival)
{
    if (arrival.branch != m_keptProgress) EndKeptProgress();
    const KeptBranch* branch = arrival.topic == 0 ? m_kept.Find(arrival.branch) : nullptr;
    if (!branch || branch->topics.size() < kKeptProgressFloor || !m_pDocumentData) return;
    m_keptProgress = arrival.branch;
    m_pDocumentData->ShowProgress(LONG(branch->topics.size()));
}

template <class Traits> void CMmSyncAdapter<Traits>::EndKeptProgress()
{
    if (!m_keptProgress) return;
    m_keptProgress = 0;
    if (m_pDocumentData) m_pDocumentData->HideProgress();
}
