/*
 * Converts a duration between the program's days with a BNDurationUnit and MindManager's whole
 * hours with a unit code, at 8 hours a day. The unit code is chosen from whether the days are
 * whole or a multiple of 5.
 */
#include "Addapters/mmcommon/MindManagerDuration.h"

#include "typelib/Brennic.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double HoursPerDay = 8;
constexpr double DaysPerWeek = 5;

enum MindManagerUnitCode : LONG { CodeHours = 1, CodeDays = 2, CodeWeeks = 3 };

LONG clampedHours(double hours)
{
    // NaN gives 0 hours rather than an undefined cast.
    if (std::isnan(hours)) return 0;
    if (hours <= double(INT32_MIN)) return INT32_MIN;
    if (hours >= double(INT32_MAX)) return INT32_MAX;
    return static_cast<LONG>(hours);
}

LONG dayCode(double days)
{
    // Whole days keep the day code, so 3 days gives 2, while 2.5 days falls back to hours (code
    // 1).
    return days == std::floor(days + 0.5) ? CodeDays : CodeHours;
}

} // namespace

MindManagerDuration ToMindManagerDuration(double days, LONG unit)
{
    MindManagerDuration result;
    result.hours = clampedHours(std::ceil(days * HoursPerDay));
    switch (unit) {
    case duHour:
        result.unitCode = CodeHours;
        break;
    case duWeek:
        // For example, 10 days gives weeks, while 7 days falls to dayCode and gives days; 0 days
        // also gives weeks.
        result.unitCode = std::fmod(days, DaysPerWeek) == 0 ? CodeWeeks : dayCode(days);
        break;
    default:
        result.unitCode = dayCode(days);
        break;
    }
    return result;
}

BrennicDuration FromMindManagerDuration(double hours, LONG unitCode)
{
    BrennicDuration result;
    result.days = hours * 0.125;
    result.unit = unitCode == CodeHours ? duHour : unitCode == CodeWeeks ? duWeek : duDay;
    return result;
}
