/*
 * Keeps the pop-ups in step with the config's alarm topics. It opens one for each topic inside its
 * period that no open pop-up shows, refreshes the due dates of the rest, and closes those whose
 * topic is gone or out of its period. m_open owns the pop-ups and is all that lasts between calls.
 */
#include "Addins/Alarm/common/AlarmReplay.h"

#include "Addins/Alarm/common/AlarmClock.h"
#include "Addins/Alarm/common/AlarmPeriod.h"

bool AlarmReplay::IsShown(const AlarmTopicEntry& topic) const
{
    for (const auto& popup : m_open) {
        if (popup->Path() != topic.documentPath) continue;
        // One pop-up per map, unless every topic gets its own.
        if (!m_config.For_Individual || popup->TopicId() == topic.topicId) return true;
    }
    return false;
}

void AlarmReplay::Replay()
{
    m_config.LoadFileList();
    Apply();
}

void AlarmReplay::Apply()
{
    const DATE today = AlarmClock::Today();
    // Closed pop-ups are dropped first, so a topic whose pop-up the user closed is shown again by
    // this replay if it is still due.
    std::erase_if(m_open, [](const std::unique_ptr<AlarmPopup>& popup) { return popup->IsClosed(); });
    const DATE threshold = AlarmPeriod::Threshold(today, m_config.Before_Due_Date);
    const DWORD days = m_config.Count_Of_Days;

    for (const AlarmTopicEntry& topic : m_config.AlarmTopics()) {
        if (IsShown(topic) || !AlarmPeriod::Contains(topic.dueDate, threshold, days)) continue;
        if (std::unique_ptr<AlarmPopup> popup = m_popups.Create(topic)) m_open.push_back(std::move(popup));
    }

    for (const auto& popup : m_open) {
        bool found = false;
        for (const AlarmTopicEntry& topic : m_config.AlarmTopics()) {
            if (topic.documentPath != popup->Path() || topic.topicId != popup->TopicId()) continue;
            popup->SetDueDate(topic.dueDate);
            found = true;
        }
        if (popup->IsClosed()) continue;
        // A pop-up is matched by path and id together; when no topic matches, its topic was
        // unmarked or its map dropped.
        if (!found || !AlarmPeriod::Contains(popup->DueDate(), threshold, days)) popup->Close();
    }
}

void AlarmReplay::CloseAll()
{
    for (const auto& popup : m_open)
        if (!popup->IsClosed()) popup->Close();
    m_open.clear();
}
