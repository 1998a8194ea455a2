#pragma once
#include "platform/com/Types.h"

// The days a topic alarms on. A topic due on `due` alarms while due <= threshold < due + count, the
// threshold being today plus the days in advance (Before_Due_Date) and count the length of the
// period (Count_Of_Days). A due date with a time of day enters its period a day later than one at
// midnight of the same day.
class AlarmPeriod
{
  public:
    static DATE Threshold(DATE today, DWORD daysBefore) { return today + double(daysBefore); }
    static bool Contains(DATE due, DATE threshold, DWORD countOfDays)
    {
        return due <= threshold && threshold < due + double(countOfDays);
    }
    // The period is over: the column shows the passed mark (unless the topic is done).
    static bool HasPassed(DATE due, DATE threshold, DWORD countOfDays) { return due + double(countOfDays) <= threshold; }
};
