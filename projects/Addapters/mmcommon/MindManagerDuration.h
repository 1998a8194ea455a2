// Durations between the program's form (days as a double with a BNDurationUnit: 0 hour, 1 day,
// 2 week) and MindManager's (whole hours with a unit code: 1 hours, 2 days, 3 weeks). A day is 8
// hours, a week 5 days.
#pragma once
#include "platform/com/Types.h"

struct MindManagerDuration {
    LONG hours = 0;
    LONG unitCode = 1;
};

struct BrennicDuration {
    double days = 0;
    LONG unit = 1;
};

// Hours are the days' hours rounded up. The unit code keeps the unit only where MindManager can
// show the duration in it: days when the days are whole, weeks when they are a multiple of 5,
// hours otherwise. A unit outside 0-2 counts as a day. Hours beyond the 32-bit range are clamped.
MindManagerDuration ToMindManagerDuration(double days, LONG unit);

// Days = hours / 8; unit code 1 gives hours, 3 weeks, any other days.
BrennicDuration FromMindManagerDuration(double hours, LONG unitCode);
