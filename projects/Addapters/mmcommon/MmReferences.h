// The ties between the program's tasks and MindManager topics, over a registry of ties (each task id
// to its topic's GUID and map, and each GUID back to its task): a topic is found again through its
// map each time it is needed, never kept. `Traits` names the version's topic and map interfaces and
// how its maps are asked for a topic by GUID. The MindManager 6 adapter keeps one registry for its
// whole deliverable and reports misses in its diagnostic log; the MindManager 5 adapter keeps one
// per adapter object and logs nothing.
#pragma once
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/TopicRegistry.h"
#include "Addapters/mmcommon/WriteLog.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class Traits> class MmReferences
{
  public:
    using Document = typename Traits::Document;
    using Topic = typename Traits::Topic;
    using Ties = TopicRegistry<Document>;

    MmReferences(Ties& ties, bool log) : m_ties(&ties), m_log(log) {}

    // Ties `taskId` to `guid` in `document`. A task tied before loses its old GUID both ways.
    void Set(LONG taskId, const std::u16string& guid, Document* document)
    {
        if (m_ties->Set(taskId, guid, document)) Log(u"CBNReferences : replacing old reference");
    }
    void SetFromTopic(LONG taskId, Topic* topic)
    {
        const std::u16string guid = mmobj::TopicGuid(topic);
        if (!guid.empty()) Set(taskId, guid, mmobj::DocumentOf(topic));
    }
    // Unties `taskId` both ways.
    void Remove(LONG taskId)
    {
        switch (m_ties->Remove(taskId)) {
        case Ties::Removal::NoGuid:
            Log(u"CBNReferences : ERROR can't find topic guid");
            break;
        case Ties::Removal::NoDocument:
            Log(u"CBNReferences : ERROR can't find topic document");
            break;
        case Ties::Removal::Removed:
            break;
        }
    }
    void Clear() { m_ties->Clear(); }

    // The topic of `taskId` in its map; none when it is not tied or the map no longer holds it.
    bn::com::CComPtr<Topic> FindTopic(LONG taskId) const
    {
        const std::u16string* guid = m_ties->GuidOf(taskId);
        if (!guid) {
            Log(u"CBNReferences : ERROR can't find requested task");
            return nullptr;
        }
        Document* document = m_ties->DocumentOf(taskId);
        bn::com::CComPtr<IMmTopicFinder> finder;
        if (!document || FAILED(document->get_AllTopics(2, Traits::finderOption, &finder)) || !finder) return nullptr;
        const std::u16string key = *guid; // the call below may call back into the registry
        bn::com::CComPtr<IDispatch> found;
        if (finder->Find(bn::com::CComBSTR(key), &found) == S_OK && found) {
            if (bn::com::CComPtr<Topic> topic = mmobj::As<Topic>(found)) return topic;
        }
        Log(u"CBNReferences : ERROR can't find topic (guid or document incorrect)");
        Log(key);
        return nullptr;
    }
    // The GUID `taskId` is tied to; none when it is not tied.
    const std::u16string* GuidOf(LONG taskId) const { return m_ties->GuidOf(taskId); }
    // The map `taskId`'s topic is in; none when it is not tied.
    Document* DocumentOf(LONG taskId) const { return m_ties->DocumentOf(taskId); }
    // The task of the topic `guid` in `map` (copies of a map hold the same GUIDs); none when no task
    // is tied to it. Without a map, the task tied to the GUID last.
    std::optional<LONG> TaskOf(std::u16string_view guid, Document* map) const { return m_ties->TaskOf(guid, map); }
    // The task of the topic `guid` in `map`; 0 (the root level) when none is tied to it.
    LONG TaskIdOfGuid(std::u16string_view guid, Document* map) const
    {
        if (const auto task = m_ties->TaskOf(guid, map)) return *task;
        Log(u"CBNReferences : ERROR can't find topic to get task guid  :");
        return 0;
    }
    bool IsKnownGuid(std::u16string_view guid, Document* map) const { return m_ties->IsKnownGuid(guid, map); }
    // Ties the topic's task (by its GUID in its map) to the topic again, as a topic moved by drag
    // and drop arrives; false when its GUID is not tied in its map.
    bool RebindTopic(Topic* topic)
    {
        const std::u16string guid = mmobj::TopicGuid(topic);
        const bn::com::CComPtr<Document> map = mmobj::DocumentOf(topic);
        const auto task = m_ties->TaskOf(guid, map.p);
        if (!task) {
            Log(u"CBNReferences : ERROR can't find task to update");
            return false;
        }
        if (!guid.empty()) Set(*task, guid, map.p);
        return true;
    }
    // Ties `task` to `topic` and each subtask to the subtopic at the same position, all the way down.
    void UpdateSubtree(ITask* task, Topic* topic)
    {
        Log(u"Update guid");
        // Its own stack: a map may nest deeper than the call stack reaches.
        std::vector<std::pair<bn::com::CComPtr<ITask>, bn::com::CComPtr<Topic>>> pending{{task, topic}};
        while (!pending.empty()) {
            auto [t, p] = std::move(pending.back());
            pending.pop_back();
            LONG id = 0;
            if (!t || !p || FAILED(t->get_ID(&id))) continue;
            SetFromTopic(id, p);
            bn::com::CComPtr<ITaskList> subtasks;
            LONG count = 0;
            if (FAILED(t->get_Subtasks(&subtasks)) || !subtasks || FAILED(subtasks->get_Count(&count)) || count <= 0)
                continue;
            const bn::com::CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(p.p);
            for (LONG i = 0; i < count; ++i) {
                bn::com::CComPtr<Topic> subtopic = mmobj::TopicAt<Topic>(subtopics, i + 1);
                if (!subtopic) break;
                bn::com::CComPtr<ITask> subtask;
                if (FAILED(subtasks->get_Tasks(i, &subtask)) || !subtask) break;
                pending.emplace_back(std::move(subtask), std::move(subtopic));
            }
        }
    }
    size_t Size() const { return m_ties->Size(); }
    std::vector<std::pair<LONG, std::u16string>> Guids() const { return m_ties->Guids(); }

    // All ties as they are, and putting them back: a map written while in step (an export, a save
    // into a new map) ties the tasks to its own topics for the length of the writing only.
    Ties Save() const { return *m_ties; }
    void Restore(Ties ties)
    {
        // The ties let go of are released once the registry is whole again: a release may call back in.
        const Ties replaced = std::exchange(*m_ties, std::move(ties));
    }

  private:
    void Log(std::u16string_view text) const
    {
        if (m_log) WriteLog(text);
    }

    Ties* m_ties;
    bool m_log;
};
