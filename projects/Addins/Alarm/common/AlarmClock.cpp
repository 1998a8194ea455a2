#include "Addins/Alarm/common/AlarmClock.h"

#include "platform/com/Date.h"

#include <chrono>
#include <cmath>

namespace
{

std::function<DATE()>& Override()
{
    static std::function<DATE()> clock;
    return clock;
}

} // namespace

DATE AlarmClock::Now()
{
    if (const auto& clock = Override()) return clock();
    return bn::com::dateFromTimePoint(std::chrono::system_clock::now(), bn::com::DateZone::Local);
}

DATE AlarmClock::Today()
{
    // Dates before 1899-12-30 count their days backwards with a positive time of day, so the day
    // is the integer part, not the floor.
    return std::trunc(Now());
}

void AlarmClock::Set(std::function<DATE()> clock)
{
    Override() = std::move(clock);
}
