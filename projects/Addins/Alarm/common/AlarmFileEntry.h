#pragma once
#include "platform/com/Types.h"

#include <string>

// One watched map of the alarm list. The add-in only knows the path; the notifier also counts the
// map's marked topics and shows its description (or why the map could not be read).
struct AlarmFileEntry {
    std::u16string path; // exactly as the list file holds it
    LONG alarmTopicCount = 0;
    std::u16string description;
};
