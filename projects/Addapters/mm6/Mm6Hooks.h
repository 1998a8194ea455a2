// What the synchronisation adapter does its own way for MindManager 6: an event names its map and
// topics through an event object; a changed task reaches its topic through the topic updater's
// commands, each for the groups of the task's modify mask; the ties are the deliverable's one set,
// reported in the diagnostic log.
#pragma once
#include "Addapters/mm6/CBNReferences.h"
#include "Addapters/mm6/CTopicUpdater.h"
#include "Addapters/mm6/Mm6Traits.h"
#include "Addapters/mmcommon/SyncedValues.h"
#include "platform/com/ComPtr.h"

#include <string_view>

class TempAttachmentCopies;

class Mm6Hooks
{
  public:
    Mm6Hooks(BSTR group, TempAttachmentCopies& copies);

    MmReferences<Mm6Traits>& References() { return m_references; }
    // The map of a topic event and, when the event is about one topic, the topic; false when the
    // object is no event object.
    static bool DecodeTopicEvent(IDispatch* object, bn::com::CComPtr<IMm6Document>& map,
                                 bn::com::CComPtr<IMm6Topic>& topic);
    static void Log(std::u16string_view text);
    // Every group of the task into its topic (a topic just made, or written again whole).
    void WriteTask(IMm6Topic* topic, ITask* task) { m_updater.Apply(topic, task, true); }
    // A topic just added took the task's values in one put of its XML text (CMmSyncAdapter's
    // WriteFreshTopic): the updater's records for a whole write go to the log as they would, with
    // the ties made by `tie` where the ink command makes them, and the modify mask is 0.
    template <class Tie> void WroteFreshTopic(ITask* task, Tie&& tie)
    {
        for (const char16_t* line :
             {u"Update topic caption", u"Update topic rtf", u"Update topic task", u"Update topic ink", u"Update guid"})
            Log(line);
        tie();
        Log(u"Update topic hyperlink");
        task->put_ModifyMask(0);
    }
    // Every group of the task into a topic that stays (a refresh in place), its subtopics tied already.
    void RewriteTask(IMm6Topic* topic, ITask* task);
    // A task whose topic holds it already: nothing of it is left to report.
    static void InStep(ITask* task) { task->put_ModifyMask(0); }
    // The groups of the task's modify mask.
    void UpdateTask(IMm6Topic* topic, ITask* task) { m_updater.Apply(topic, task, false); }
    // The compared values (SyncedValues) UpdateTask writes for the modify mask `mask`.
    static unsigned WrittenValues(UINT mask) { return SyncedValues::OfMask(mask); }

  private:
    CBNReferences m_references;
    CTopicUpdater m_updater;
};
