// What the synchronisation adapter does its own way for MindManager 5: an event's object is the
// topic itself (a map object of kind 1); a changed task is written into its topic whole, and the
// topic's subtopics are tied to its subtasks again; the ties are each adapter object's own, and
// nothing is logged.
#pragma once
#include "Addapters/mm5/Mm5Traits.h"
#include "Addapters/mmcommon/MmReferences.h"
#include "Addapters/mmcommon/SyncedValues.h"
#include "Addapters/mmcommon/TopicRegistry.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <string_view>

class TempAttachmentCopies;

class Mm5Hooks
{
  public:
    Mm5Hooks(BSTR group, TempAttachmentCopies& copies);
    Mm5Hooks(const Mm5Hooks&) = delete;
    Mm5Hooks& operator=(const Mm5Hooks&) = delete;

    MmReferences<Mm5Traits>& References() { return m_references; }
    // The map of a topic event and, when the event is about a topic, the topic; false when the
    // object is no map object.
    static bool DecodeTopicEvent(IDispatch* object, bn::com::CComPtr<IMm5Document>& map,
                                 bn::com::CComPtr<IMm5Topic>& topic);
    static void Log(std::u16string_view) {}
    void WriteTask(IMm5Topic* topic, ITask* task);
    void UpdateTask(IMm5Topic* topic, ITask* task);
    // The compared values (SyncedValues) UpdateTask writes: all of them, whatever the modify mask.
    static unsigned WrittenValues(UINT) { return SyncedValues::All; }
    // A task whose topic holds it already (version 5 keeps no modify mask).
    static void InStep(ITask*) {}
    // Every value of the task into a topic that stays (a refresh in place), its subtopics tied already.
    void RewriteTask(IMm5Topic* topic, ITask* task) { WriteTask(topic, task); }
    // A topic just added took the task's values in one put of its XML text: nothing more to do here.
    template <class Tie> void WroteFreshTopic(ITask*, Tie&&) {}

  private:
    bn::com::CComBSTR m_group;
    TopicRegistry<IMm5Document> m_ties;
    MmReferences<Mm5Traits> m_references{m_ties, false};
};
