#pragma once
#include "platform/com/Types.h"

#include <string>
#include <vector>

// One topic marked for alarms, as the notifier read it from its map.
struct AlarmTopicEntry {
    std::u16string caption;
    std::u16string documentPath; // exactly as the list file holds it
    DATE dueDate = 0;            // the fraction is the time of day
    LONG topicId = 0;
    // Where the topic stands in its map: its index in the root list, then in each list of
    // subtopics down to it. The program gives topics new ids when it opens a map, so this is
    // how the topic is found there.
    std::vector<LONG> place;
};
