// The ties between the program's tasks and MindManager topics: each task id to the GUID text of its
// topic and to the map (document) that holds it, and each GUID back to its task. The MindManager 6
// adapter keeps one for the whole deliverable, the MindManager 5 adapter one per adapter object.
// Look-ups never walk a map, however many topics are tied.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

template <class Document>
class TopicRegistry {
public:
    enum class Removal { Removed, NoGuid, NoDocument };

    // Ties `taskId` to `guid` in `document` (one reference kept). A tie the task had before is
    // undone both ways, so the old GUID no longer finds the task. True when such a tie was replaced.
    bool Set(LONG taskId, const std::u16string& guid, Document* document)
    {
        const bool replaced = eraseReverse(taskId);
        m_guidOfTask[taskId] = guid;
        m_taskOfGuid[guid] = taskId;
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
        m_taskOfGuid.clear();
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
    std::optional<LONG> TaskOf(std::u16string_view guid) const
    {
        const auto it = m_taskOfGuid.find(std::u16string(guid));
        return it == m_taskOfGuid.end() ? std::nullopt : std::optional<LONG>(it->second);
    }
    bool IsKnownGuid(std::u16string_view guid) const { return TaskOf(guid).has_value(); }
    size_t Size() const { return m_guidOfTask.size(); }

private:
    // Drops the GUID-to-task entry of the task's GUID, unless that GUID has been tied to another
    // task since. False when the task has no GUID.
    bool eraseReverse(LONG taskId)
    {
        const auto it = m_guidOfTask.find(taskId);
        if (it == m_guidOfTask.end())
            return false;
        if (const auto reverse = m_taskOfGuid.find(it->second); reverse != m_taskOfGuid.end() && reverse->second == taskId)
            m_taskOfGuid.erase(reverse);
        return true;
    }

    std::unordered_map<LONG, std::u16string> m_guidOfTask;
    std::unordered_map<LONG, bn::com::CComPtr<Document>> m_documentOfTask;
    std::unordered_map<std::u16string, LONG> m_taskOfGuid;
};
