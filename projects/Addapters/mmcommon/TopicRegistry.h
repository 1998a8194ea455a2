// The ties between the program's tasks and MindManager topics: each task id to the GUID text of its
// topic and to the map (document) that holds it, and each GUID back to its tasks. Copies of one map
// (a file copied) open together hold topics of the same GUIDs: a topic is its GUID in its map, so a
// GUID may be tied to one task in each copy, and a task is found back by GUID and map. The
// MindManager 6 adapter keeps one for the whole deliverable, the MindManager 5 adapter one per
// adapter object. Look-ups never walk a map, however many topics are tied.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/Types.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Document>
class TopicRegistry {
public:
    enum class Removal { Removed, NoGuid, NoDocument };

    // Ties `taskId` to `guid` in `document` (one reference kept). A tie the task had before is
    // undone both ways, so the old GUID no longer finds the task; another task tied to the same
    // topic (its GUID in the same map) no longer is found by it. True when the task's tie was replaced.
    bool Set(LONG taskId, const std::u16string& guid, Document* document)
    {
        const bool replaced = eraseReverse(taskId);
        m_guidOfTask[taskId] = guid;
        std::vector<LONG>& tasks = m_tasksOfGuid[guid];
        std::erase_if(tasks, [&](LONG other) { return SameMap(DocumentOf(other), document); });
        tasks.push_back(taskId);
        if (document) {
            m_documentOfTask[taskId] = document;
        } else {
            m_documentOfTask.extract(taskId); // released once the map is whole again
        }
        return replaced;
    }

    // Unties `taskId` both ways. NoGuid when it was not tied (nothing changes), NoDocument when it
    // had a GUID but no map (the GUID is untied all the same).
    Removal Remove(LONG taskId)
    {
        if (!eraseReverse(taskId))
            return Removal::NoGuid;
        m_guidOfTask.erase(taskId);
        // The map is released once the registry is whole again: a release may call back in.
        const auto document = m_documentOfTask.extract(taskId);
        return document ? Removal::Removed : Removal::NoDocument;
    }

    void Clear()
    {
        const auto documents = std::move(m_documentOfTask);
        m_documentOfTask.clear();
        m_guidOfTask.clear();
        m_tasksOfGuid.clear();
    }

    const std::u16string* GuidOf(LONG taskId) const
    {
        const auto it = m_guidOfTask.find(taskId);
        return it == m_guidOfTask.end() ? nullptr : &it->second;
    }
    Document* DocumentOf(LONG taskId) const
    {
        const auto it = m_documentOfTask.find(taskId);
        return it == m_documentOfTask.end() ? nullptr : it->second.p;
    }
    // The task tied to the topic `guid` in `document`. Without a map, the task tied to that GUID
    // last, in whichever map; a task tied without a map answers for any map.
    std::optional<LONG> TaskOf(std::u16string_view guid, Document* document) const
    {
        const auto it = m_tasksOfGuid.find(std::u16string(guid));
        if (it == m_tasksOfGuid.end()) return std::nullopt;
        for (auto task = it->second.rbegin(); task != it->second.rend(); ++task)
            if (!document || SameMap(DocumentOf(*task), document)) return *task;
        return std::nullopt;
    }
    bool IsKnownGuid(std::u16string_view guid, Document* document) const { return TaskOf(guid, document).has_value(); }
    size_t Size() const { return m_guidOfTask.size(); }
    // Each task's GUID, the maps aside.
    std::vector<std::pair<LONG, std::u16string>> Guids() const
    {
        return {m_guidOfTask.begin(), m_guidOfTask.end()};
    }

    // Whether two ties name the same map; a tie without a map is taken to be in any.
    static bool SameMap(Document* a, Document* b)
    {
        return !a || !b || a == b || bn::com::CComPtr<Document>(a).IsEqualObject(b);
    }

private:
    // Drops the task from the GUID-to-task entry of its GUID (where another task tied to that
    // topic since has not taken its place). False when the task has no GUID.
    bool eraseReverse(LONG taskId)
    {
        const auto it = m_guidOfTask.find(taskId);
        if (it == m_guidOfTask.end())
            return false;
        if (const auto reverse = m_tasksOfGuid.find(it->second); reverse != m_tasksOfGuid.end()) {
            std::erase(reverse->second, taskId);
            if (reverse->second.empty()) m_tasksOfGuid.erase(reverse);
        }
        return true;
    }

    std::unordered_map<LONG, std::u16string> m_guidOfTask;
    std::unordered_map<LONG, bn::com::CComPtr<Document>> m_documentOfTask;
    // Each GUID's tasks, one for each map tied (one but for copies of a map), the last tied last.
    std::unordered_map<std::u16string, std::vector<LONG>> m_tasksOfGuid;
};
