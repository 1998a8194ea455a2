#pragma once
#include "platform/com/Types.h"

#include <string>

// One topic marked for alarms, as the notifier read it from its map.
struct AlarmTopicEntry {
    std::u16string caption;
    std::u16string documentPath; // exactly as the list file holds it
    DATE dueDate = 0;            // the fraction is the time of day
    LONG topicId = 0;
};
