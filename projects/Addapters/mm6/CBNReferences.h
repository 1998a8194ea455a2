// The ties between the program's tasks and MindManager 6 topics, one set for the whole deliverable:
// each task id to its topic's GUID and map, and each GUID back to its task. A topic is found again
// through its map each time it is needed, never kept.
#pragma once
#include "Addapters/mmcommon/TopicRegistry.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <string>
#include <string_view>

class CBNReferences
{
  public:
    // Ties `taskId` to `guid` in `document`. A task tied before loses its old GUID both ways.
    void Set(LONG taskId, const std::u16string& guid, IMm6Document* document);
    void SetFromTopic(LONG taskId, IMm6Topic* topic);
    // Unties `taskId` both ways.
    void Remove(LONG taskId);
    void Clear();
    // The topic of `taskId` in its map; none when it is not tied or the map no longer holds it.
    bn::com::CComPtr<IMm6Topic> FindTopic(LONG taskId) const;
    // The task of `guid`; 0 (the root level) when none is tied to it.
    LONG TaskIdOfGuid(std::u16string_view guid) const;
    bool IsKnownGuid(std::u16string_view guid) const;
    // Ties the topic's task (by its GUID) to the topic again, as a topic moved by drag and drop
    // arrives; false when its GUID is not tied.
    bool RebindTopic(IMm6Topic* topic);
    // Ties `task` to `topic` and each subtask to the subtopic at the same position, all the way down.
    void UpdateSubtree(ITask* task, IMm6Topic* topic);
    size_t Size() const;

    // All ties as they are, and putting them back: a map written while in step (an export) ties the
    // tasks to its own topics for the length of the writing only.
    using Ties = TopicRegistry<IMm6Document>;
    Ties Save() const;
    void Restore(Ties ties);
};
