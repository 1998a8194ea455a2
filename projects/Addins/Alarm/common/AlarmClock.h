#pragma once
#include "platform/com/Types.h"

#include <functional>

// The local time the alarm rules measure days by. Tests put a clock of their own in its place.
class AlarmClock
{
  public:
    // Local date and time now.
    static DATE Now();
    // Today at 00:00, local time.
    static DATE Today();
    // Replaces the system clock; an empty function puts it back.
    static void Set(std::function<DATE()> clock);
};
