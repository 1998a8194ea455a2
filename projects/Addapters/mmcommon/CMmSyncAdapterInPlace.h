// CMmSyncAdapter's refresh towards MindManager in place: each map (or each sent topic) is read once
// through its XML text and brought in line with the program's tree beside it. A topic tied to a task
// stays where its subtree holds it (with its GUID, its links and whatever MindManager keeps on it
// that the program does not) and is moved and written only where it differs; new tasks get new
// topics, and topics no task is tied to any more are deleted. Included by the one file of a
// version's component that instantiates the adapter, after CMmSyncAdapterToMm.h.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/MindManagerDuration.h"
#include "Addapters/mmcommon/MmAttachmentTransfer.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "Addapters/mmcommon/TopicGroupXml.h"
#include "Addapters/mmcommon/ValueDigest.h"
#include "Addapters/mmcommon/WriteLog.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

template <class Traits>
typename CMmSyncAdapter<Traits>::Holding CMmSyncAdapter<Traits>::HoldsTask(MmTopicXmlWalk<Traits>& walk, int node, ITask* task,
                                                                            AttributePairs& group)
{
    const MmTopicRecord& r = walk.Xml().Topics()[size_t(node)];
    // The long texts of the task and of the topic are read as digests: a link or note of megabytes
    // is not copied for them; the topic's caption is compared where the walk holds it (r.text).
    struct Digested : Record {
        TextDigest notes, hyperlink, hyperlinkArgs, categories, resources;
    } want;
    struct DigestedTopic : Digested {
        using CaptionInWalk = void;
    };
    Record::LoadFresh(want, m_bsGroupName, task);
    // Ink goes into the topic's XML text in ways this reading does not follow: it is written always.
    if (want.isTablet == VARIANT_TRUE || r.captionInk.isTablet || r.noteSketch) return Holding::Less;
    if constexpr (Traits::attachments) {
        // The task's files go to the topic by their names, those it holds already aside: a topic
        // that holds them all is held as far as files go.
        if (mmtask::HasFiles(task)) {
            if (!r.hasAttachments) return Holding::Less;
            bn::com::CComPtr<IMmAttachments> held;
            const TopicPtr topic = walk.TopicOf(node);
            if (!topic || FAILED(CheckGone(topic->get_Attachments(&held))) || !TopicHoldsTaskFiles(task, held))
                return Holding::Less;
        }
    }
    // A text not read (none there) and an empty one are the same.
    const auto differ = [](const TextDigest& a, const TextDigest& b) {
        return a.length != b.length || (!a.empty() && a.hash != b.hash);
    };
    // The task data as the text gives it; no percent complete on either side is -1.
    const MindManagerDuration duration = ToMindManagerDuration(want.duration, want.durationUnit);
    const bool complete = r.complete == want.percentComplete;
    if (r.priority != want.priority || differ(r.resourcesDigest, want.resources) || r.durationHours != duration.hours ||
        r.durationUnit != duration.unitCode || !complete)
        return Holding::Less;
    // The group's values a whole write sets; others the topic holds stay, as MindManager's.
    const bool syncFont = ReadSyncFont();
    group.clear();
    for (AttributePair& a : WrittenAttributes(want, syncFont)) {
        const std::optional<std::u16string> held = r.Attribute(m_bsGroupName.view(), a.name);
        if (!held || *held != a.value) group.push_back(std::move(a));
    }
    // A lock the topic holds and the task has no more (an undone lock) is taken off by a whole write.
    if (!want.lock.Any() && r.Attribute(m_bsGroupName.view(), kTaskLocked)) return Holding::Less;
    // Only a task's own font and colours are written; a task in its level's font leaves MindManager's.
    const bool ownLooks = syncFont && !want.fontName.empty();
    if (ownLooks && ((r.fontSize && *r.fontSize != double(LONG(*r.fontSize))) ||
                     (r.textColor && r.textColor->alpha != 255)))
        return Holding::Less;
    // What the text does not give as it is (notes, link, dates, categories as labels, the font where
    // the text leaves it to MindManager's defaults) is read as an import reads it.
    DigestedTopic have;
    walk.Load(have, node, -1);
    const auto same = [](VARIANT_BOOL a, VARIANT_BOOL b) { return (a != VARIANT_FALSE) == (b != VARIANT_FALSE); };
    if (differ(want.notes, have.notes) || !same(have.hasHyperlink, want.hasHyperlink) ||
        (want.hasHyperlink == VARIANT_TRUE &&
         (differ(want.hyperlink, have.hyperlink) || differ(want.hyperlinkArgs, have.hyperlinkArgs))) ||
        have.start != want.start || have.end != want.end ||
        differ(want.categories, r.categoriesAsLabels ? have.categories : r.categoriesDigest))
        return Holding::Less;
    if (ownLooks && (have.fontName != want.fontName || have.fontHeight != want.fontHeight ||
                     !same(have.bold, want.bold) || !same(have.italic, want.italic) ||
                     !same(have.underline, want.underline) ||
                     (Traits::strikeOut && !same(have.strikeOut, want.strikeOut)) || have.foreColor != want.foreColor ||
                     have.alpha != want.alpha || have.backColor != want.backColor))
        return Holding::Less;
    // A topic of a map saved as a file that has none of the adapter's group takes none where the
    // task holds what an import of the topic gives: the topic is written back as MindManager had it.
    if (m_bKeepUnedited && !group.empty() &&
        std::none_of(r.groups.begin(), r.groups.end(), [&](const auto& g) { return g.first == m_bsGroupName.view(); })) {
        const AttributePairs asRead = WrittenAttributes(have, syncFont);
        std::erase_if(group, [&](const AttributePair& a) {
            return std::any_of(asRead.begin(), asRead.end(),
                               [&](const AttributePair& b) { return b.name == a.name && b.value == a.value; });
        });
    }
    return r.CaptionIs(want.name) && group.empty() ? Holding::Everything : Holding::CaptionAndGroup;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::RefreshInPlace(const std::vector<InPlaceTop>& tops)
{
    const SyncFontHeld syncFont;
    // The topics the import before met are written into as they are, and let go of afterwards.
    struct LetGo {
        std::deque<MetTopics>& met;
        ~LetGo() { met.clear(); }
    } letGo{m_metTopics};
    // The tasks below a top, depth first in order: each with its parent's entry (-1: the top) and the
    // record of the topic that stays for it (-1: a new topic).
    struct Planned {
        bn::com::CComPtr<ITask> task;
        int parent;
        int record;
    };
    struct Top {
        const InPlaceTop* in;
        std::optional<XmlWalk> walk; // none: rebuilt
        std::vector<Planned> plan;
    };
    std::vector<Top> work;
    work.reserve(tops.size());
    // The GUIDs of the tops and of the topics that stay, by map: nothing deletes them. Copies of one
    // map hold the same GUIDs, so a topic is claimed in its own map: the tops of one map share the
    // slot of the first of them.
    std::vector<std::unordered_set<std::u16string>> claimed(tops.size());
    std::vector<size_t> slot(tops.size(), 0);
    const auto sameMap = &References::Ties::SameMap;
    for (const InPlaceTop& in : tops) {
        const size_t w = work.size();
        Top& t = work.emplace_back(Top{&in, std::nullopt, {}});
        t.walk.emplace(m_bsGroupName);
        t.walk->DigestTexts();
        if (!in.top || !t.walk->Read(in.top, true)) t.walk.reset();
        if (!t.walk) continue;
        slot[w] = w;
        for (size_t before = 0; before < w; ++before) {
            if (work[before].walk && slot[before] == before && sameMap(work[before].walk->Map(), t.walk->Map())) {
                slot[w] = before;
                break;
            }
        }
        claimed[slot[w]].insert(t.walk->Xml().Topics().front().guid);
    }
    // The links of topics made again elsewhere (a task new to its top, or a top rebuilt), taken
    // before anything changes and made again at the end.
    std::vector<mmobj::Relationship> links;
    mmobj::RelationshipKeys seen;
    const auto gatherLinks = [&](LONG id) {
        if (const TopicPtr old = Refs().FindTopic(id)) CollectRelationships(old, Refs().DocumentOf(id), seen, links);
    };
    for (size_t w = 0; w < work.size(); ++w) {
        Top& t = work[w];
        if (t.in->topTask) {
            const std::u16string* guid = Refs().GuidOf(mmtask::IdOf(t.in->topTask));
            if (guid && (!t.walk || *guid != t.walk->Xml().Topics().front().guid)) gatherLinks(mmtask::IdOf(t.in->topTask));
        }
        struct Level {
            bn::com::CComPtr<ITaskList> list;
            int parent;
            LONG next, count;
        };
        std::vector<Level> stack{{t.in->tasks, -1, 0, mmtask::CountOf(t.in->tasks)}};
        while (!stack.empty()) {
            Level& level = stack.back();
            if (level.next >= level.count) {
                stack.pop_back();
                continue;
            }
            bn::com::CComPtr<ITask> task = mmtask::TaskAt(level.list, level.next++);
            if (!task) continue;
            const int parent = level.parent;
            const LONG id = mmtask::IdOf(task);
            int record = -1;
            const std::u16string* guid = Refs().GuidOf(id);
            // A task keeps its topic where the topic is in this top's map, not a copy of that map.
            if (t.walk && guid && sameMap(Refs().DocumentOf(id), t.walk->Map())) {
                const int found = t.walk->Xml().IndexOf(*guid);
                if (found > 0 && claimed[slot[w]].insert(*guid).second) record = found;
            }
            if (record < 0 && guid) gatherLinks(id);
            bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(task);
            t.plan.push_back({std::move(task), parent, record});
            stack.push_back({subtasks, int(t.plan.size()) - 1, 0, mmtask::CountOf(subtasks)});
        }
    }

    const auto step = [this] {
        if (m_pDocumentData) m_pDocumentData->ProgressNextTask();
    };
    // A topic as it stands in the walk's map, beside the calls that change it.
    struct Node {
        int parent;
        std::vector<int> children;
        TopicPtr object;
        bn::com::CComPtr<IMmTopics> subtopics;
        bool stays;
    };
    std::vector<std::vector<Node>> trees(work.size());
    HRESULT hr = S_OK;
    for (size_t w = 0; w < work.size() && SUCCEEDED(hr); ++w) {
        Top& t = work[w];
        if (!t.walk) {
            // Not read: rebuilt below the top as before, or a new map for a root task without one.
            TopicPtr top = t.in->top;
            if (!top) {
                BusyScope noMapEvents(*this, true, false);
                top = mmobj::CentralTopicOf(AddMap(VARIANT_TRUE, hr).p);
                if (!top) continue;
            } else {
                DeleteSubtopics(top);
            }
            if (t.in->topTask) WriteTask(top, t.in->topTask);
            hr = ExportTaskList(mmobj::SubTopicsOf(top.p), t.in->tasks, false);
            continue;
        }
        XmlWalk& walk = *t.walk;
        const std::vector<MmTopicRecord>& records = walk.Xml().Topics();
        std::vector<Node>& nodes = trees[w];
        nodes.reserve(records.size());
        for (const MmTopicRecord& r : records)
            nodes.push_back({r.parent, r.children, nullptr, nullptr, false});
        nodes[0].object = t.in->top;
        nodes[0].stays = true;
        const auto objectOf = [&](int n) -> TopicPtr {
            if (!nodes[size_t(n)].object) nodes[size_t(n)].object = walk.TopicOf(n);
            return nodes[size_t(n)].object;
        };
        // A topic to write into: the object the import met where there is one. Such an object may
        // stand for a topic that is not there any more (its GUID came back with an undo, say): a call
        // it fails is made again on the topic found anew (`refound`).
        typename XmlWalk::Met* const met = MetTopicsOf(walk.Map(), false);
        const auto writeObjectOf = [&](int n) -> TopicPtr {
            if (nodes[size_t(n)].object || !met) return objectOf(n);
            const auto it = met->find(records[size_t(n)].guid);
            if (it == met->end()) return objectOf(n);
            TopicPtr kept = std::move(it->second);
            met->erase(it);
            return kept;
        };
        const auto refound = [&](int n, TopicPtr& topic) {
            if (topic.p == nodes[size_t(n)].object.p) return false;
            topic = objectOf(n);
            return bool(topic);
        };
        const auto subtopicsOf = [&](int n) -> IMmTopics* {
            if (!nodes[size_t(n)].subtopics) nodes[size_t(n)].subtopics = mmobj::SubTopicsOf(objectOf(n).p);
            return nodes[size_t(n)].subtopics;
        };
        // Puts node `n` at place `at` among `parent`'s subtopics; a position counts the topics before
        // the move.
        const auto place = [&](int n, int parent, size_t at) {
            std::vector<int>& from = nodes[size_t(nodes[size_t(n)].parent)].children;
            const auto now = std::find(from.begin(), from.end(), n);
            LONG position = LONG(at) + 1;
            if (nodes[size_t(n)].parent == parent && now != from.end() && size_t(now - from.begin()) < at) ++position;
            IMmTopics* into = subtopicsOf(parent);
            const TopicPtr topic = objectOf(n);
            if (!into || !topic) return;
            if (FAILED(CheckGone(into->Insert(topic, position)))) return;
            if (now != from.end()) from.erase(now);
            std::vector<int>& to = nodes[size_t(parent)].children;
            to.insert(to.begin() + std::ptrdiff_t(std::min(at, to.size())), n);
            nodes[size_t(n)].parent = parent;
        };
        MapPtr map = mmobj::DocumentOf(t.in->top.p);
        AttributePairs group;
        // The group's values in one put of the topic's own XML text, taken from the map's text read
        // above, where that text carries all the topic holds as it is (what it does not, the put would
        // change: a note's rich text, a link, files, dates to the millisecond, labels, formatting runs,
        // ink). A topic without the group takes "GuidCopy" as a whole write gives it.
        std::optional<std::optional<std::vector<TopicXmlText::TopicSpan>>> spans; // found when first asked for
        const auto putGroup = [&](int n, TopicPtr& topic, bool held) {
            const MmTopicRecord& r = records[size_t(n)];
            if (!r.TextCarriesAll() || walk.Text().empty()) return false;
            if (!spans) {
                spans.emplace(TopicXmlText::topicSpans(walk.Text()));
                if (*spans && (*spans)->size() != records.size()) spans->reset();
            }
            if (!*spans) return false;
            AttributePairs values = group;
            if (!held) {
                if constexpr (Traits::guidCopyIsOwnGuid)
                    values.push_back({u"GuidCopy", r.guid});
                else
                    values.insert(values.begin(), {u"GuidCopy", u""});
            }
            // The walk's parser took the map's text whole.
            const std::optional<std::u16string> edited = TopicGroupXml(
                TopicXmlText::ownTopicText(walk.Text(), **spans, size_t(n)), m_bsGroupName.view(), values, true);
            if (!edited) return false;
            const bn::com::CComBSTR text(*edited);
            HRESULT hr = CheckGone(topic->put_Xml(text));
            if (FAILED(hr) && !mmobj::IsGone(hr) && refound(n, topic)) hr = CheckGone(topic->put_Xml(text));
            if (SUCCEEDED(hr)) nodes[size_t(n)].object = topic;
            return SUCCEEDED(hr);
        };
        const auto write = [&](int n, ITask* task) {
            switch (HoldsTask(walk, n, task, group)) {
            case Holding::Everything:
                Hooks::InStep(task);
                break;
            case Holding::CaptionAndGroup:
                if (TopicPtr topic = writeObjectOf(n)) {
                    // A topic without the adapter's group (one MindManager made) takes it, with what a
                    // whole write adds beside it, in one put of its XML text where that applies.
                    const MmTopicRecord& r = walk.Xml().Topics()[size_t(n)];
                    const bool held = std::any_of(r.groups.begin(), r.groups.end(),
                                                  [&](const auto& g) { return g.first == m_bsGroupName.view(); });
                    // The text put back holds the caption read: the caption follows it.
                    bool put = false;
                    if (!group.empty()) put = putGroup(n, topic, held);
                    // An object the import met serves that put alone, which shows it is the topic.
                    if (!put) topic = objectOf(n);
                    if (!topic) {
                        Hooks::InStep(task);
                        break;
                    }
                    if (!group.empty()) {
                        if (!put && !held) {
                            if (std::optional<FreshTopicValues> fresh = FreshValues(task);
                                fresh && WriteFreshTopic(topic, task, std::move(*fresh), map))
                                group.clear();
                        }
                    }
                    if (!r.CaptionIs(mmtask::NameOf(task))) {
                        Hooks::Log(u"Update topic caption");
                        CheckGone(topic->put_Text(bn::com::CComBSTR(mmtask::NameOf(task))));
                    }
                    if (!group.empty()) {
                        // The records of the updates that write these values.
                        bool data = false, ink = false, link = false;
                        for (const AttributePair& a : group) {
                            if (a.name == kHyperlinkName)
                                link = true;
                            else if (a.name == u"VectorData" || a.name == u"InkNotes" || a.name == u"PenWidth")
                                ink = true;
                            else
                                data = true;
                        }
                        if (data) Hooks::Log(u"Update topic task");
                        if (ink) Hooks::Log(u"Update topic ink");
                        if (link) Hooks::Log(u"Update topic hyperlink");
                        bn::com::CComPtr<IMmCustomAttributes> custom;
                        if (!put && SUCCEEDED(CheckGone(topic->get_CustomAttributes(m_bsGroupName, &custom))) &&
                            custom) {
                            for (const AttributePair& a : group)
                                custom->SetAttributeValue(bn::com::CComBSTR(a.name), bn::com::CComBSTR(a.value));
                        }
                    }
                }
                Hooks::InStep(task);
                break;
            case Holding::Less:
                if (const TopicPtr topic = objectOf(n)) m_hooks.RewriteTask(topic, task);
                break;
            }
        };
        if (t.in->topTask) {
            write(0, t.in->topTask);
            Refs().Set(mmtask::IdOf(t.in->topTask), records.front().guid, map);
        }
        std::vector<int> nodeOf(t.plan.size(), 0);
        std::vector<size_t> placed(nodes.size(), 0);
        for (size_t i = 0; i < t.plan.size(); ++i) {
            const Planned& p = t.plan[i];
            const int parent = p.parent < 0 ? 0 : nodeOf[size_t(p.parent)];
            const size_t at = placed[size_t(parent)]++;
            int n = p.record;
            if (n >= 0) {
                nodes[size_t(n)].stays = true;
                const std::vector<int>& siblings = nodes[size_t(parent)].children;
                if (at >= siblings.size() || siblings[at] != n) place(n, parent, at);
                write(n, p.task);
            } else {
                TopicPtr topic;
                hr = AddTaskTopic(nullptr, objectOf(parent), p.task, map, topic);
                if (FAILED(hr)) break;
                n = int(nodes.size());
                nodes.push_back({parent, {}, topic, nullptr, true});
                placed.push_back(0);
                nodes[size_t(parent)].children.push_back(n);
                if (at + 1 < nodes[size_t(parent)].children.size()) place(n, parent, at);
            }
            nodeOf[i] = n;
            step();
        }
    }
    // Topics no task holds any more go, with what is below them; the ones that stay have been moved
    // out from below them first.
    for (size_t w = 0; w < work.size(); ++w) {
        std::vector<Node>& nodes = trees[w];
        if (!work[w].walk || nodes.empty()) continue;
        const std::vector<MmTopicRecord>& records = work[w].walk->Xml().Topics();
        std::vector<int> pending{0};
        while (!pending.empty()) {
            const int n = pending.back();
            pending.pop_back();
            Node& node = nodes[size_t(n)];
            if (!node.stays && !claimed[slot[w]].count(records[size_t(n)].guid)) {
                TopicPtr topic = node.object ? node.object : work[w].walk->TopicOf(n);
                if (topic) CheckGone(topic->Delete());
                continue;
            }
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                pending.push_back(*it);
        }
    }
    RecreateRelationships(links);
    return hr;
}
