// Bringing the reminders up to date: reads the watched maps again, opens a pop-up for every marked
// topic inside its alarm period that none shows yet, and closes those whose topic is no longer due,
// unmarked or gone. The pop-ups on the screen are the only state kept between replays. A replay
// only reads the list file: the list changes through CAlarmConfig's changes alone.
#pragma once
#include "Addins/Alarm/common/AlarmPopups.h"
#include "Addins/Alarm/common/CAlarmConfig.h"

#include <memory>
#include <vector>

class AlarmReplay
{
  public:
    AlarmReplay(CAlarmConfig& config, AlarmPopups& popups) : m_config(config), m_popups(popups) {}

    // Reads the list and the maps again (LoadFileList), then Apply.
    void Replay();
    // Brings the pop-ups in line with the topics the config holds now.
    void Apply();
    // The pop-ups opened by replays, oldest first; closed ones stay until the next replay.
    const std::vector<std::unique_ptr<AlarmPopup>>& Popups() const { return m_open; }
    // Closes every pop-up (at exit).
    void CloseAll();

  private:
    bool IsShown(const AlarmTopicEntry& topic) const;

    CAlarmConfig& m_config;
    AlarmPopups& m_popups;
    std::vector<std::unique_ptr<AlarmPopup>> m_open;
};
