/*
 * Applies the MindManager 5 hooks. An event object is decoded into its map and, for a topic, the
 * topic itself. A task goes into its topic through a BNTaskProperties record loaded from the task.
 * UpdateTask then ties the subtopics to the subtasks again in this object's own reference set.
 */
#include "Addapters/mm5/Mm5Hooks.h"

#include "Addapters/mm5/BNTaskProperties.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/TaskReads.h"

using bn::com::CComPtr;

Mm5Hooks::Mm5Hooks(BSTR group, TempAttachmentCopies&) : m_group(bn::com::bstrView(group)) {}

bool Mm5Hooks::DecodeTopicEvent(IDispatch* object, CComPtr<IMm5Document>& map, CComPtr<IMm5Topic>& topic)
{
    const CComPtr<IMm5MapObject> mapObject = mmobj::As<IMm5MapObject>(object);
    LONG kind = 0;
    // Any failed read leaves the event undecoded. A map object of another kind still returns true,
    // and topic is left as it was.
    if (!mapObject || FAILED(mapObject->get_Document(&map)) || FAILED(mapObject->get_Kind(&kind))) return false;
    if (kind == 1) topic = mmobj::As<IMm5Topic>(object);
    return true;
}

void Mm5Hooks::WriteTask(IMm5Topic* topic, ITask* task)
{
    BNTaskProperties record;
    record.LoadFromBrennic(m_group, task);
    record.SaveToMindManager(topic);
}

void Mm5Hooks::UpdateTask(IMm5Topic* topic, ITask* task)
{
    WriteTask(topic, task);
    // Subtopic i goes with subtask i - 1 again.
    const CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic);
    const CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(task);
    const LONG count = mmobj::CountOf(subtopics);
    for (LONG position = 1; position <= count; ++position) {
        const CComPtr<IMm5Topic> subtopic = mmobj::TopicAt<IMm5Topic>(subtopics, position);
        // The walk stops at the first subtopic without a GUID, so later subtopics stay untied even
        // when they have one.
        if (mmobj::TopicGuid(subtopic.p).empty()) break;
        if (const CComPtr<ITask> subtask = mmtask::TaskAt(subtasks, position - 1))
            m_references.SetFromTopic(mmtask::IdOf(subtask), subtopic);
    }
}
