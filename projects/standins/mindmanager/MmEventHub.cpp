/*
 * Keeps an uncounted list of joined event sources and fans each event out to them. fire copies the
 * list into counted pointers, then confirms each source is still joined before calling it.
 */
#include "standins/mindmanager/MmEventHub.h"

#include "platform/com/ComPtr.h"
#include "standins/mindmanager/CMmEventSource.h"

#include <algorithm>

namespace bn::standins::mm {

void MmEventHub::join(CMmEventSource* source) { sources_.push_back(source); }

void MmEventHub::leave(CMmEventSource* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void MmEventHub::fire(LONG flag, SHORT phase, IDispatch* object, const std::u16string& text)
{
    // Held for the event: a sink may release a source, or make a new one, meanwhile.
    std::vector<com::CComPtr<CMmEventSource>> now(sources_.begin(), sources_.end());
    // The last argument to each source is true only for a topic event under version 6; for
    // example, mmEventFlagTopicAdded under version 5 gives false.
    const bool topicEvent = (flag & (mmEventFlagTopicAdded | mmEventFlagTopicDeleted | mmEventFlagTopicModified |
                                     mmEventFlagTopicDrag | mmEventFlagTopicDrop)) != 0;
    // A source that left while an earlier sink ran is skipped, even though the copy still holds
    // it.
    for (const auto& source : now)
        if (std::find(sources_.begin(), sources_.end(), source.p) != sources_.end())
            source->fire(flag, phase, object, text, version_ == 6 && topicEvent);
}

} // namespace bn::standins::mm
