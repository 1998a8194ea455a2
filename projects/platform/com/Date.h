// Automation DATE: days since 1899-12-30 00:00 in the integer part, the time of day in the fraction.
// Below zero the integer part still counts days (backwards) while the fraction stays the positive
// time of day: -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00. Valid dates run from 0100-01-01 to
// 9999-12-31. Nothing here goes through the process locale.
#pragma once
#include "platform/com/Types.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace bn::com
{

struct DateParts {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Splits a DATE, rounded to the nearest millisecond; nullopt outside the valid range or for NaN.
BN_COM_API std::optional<DateParts> dateToParts(DATE date);
// Joins fields; nullopt when a field is out of its range (no normalising of 13th months).
BN_COM_API std::optional<DATE> dateFromParts(const DateParts& parts);

enum class DateZone { Utc, Local };
// A point in time as a DATE of the given zone's wall clock, and back. Back gives nullopt for a DATE
// outside the valid range.
BN_COM_API DATE dateFromTimePoint(std::chrono::system_clock::time_point time, DateZone zone);
BN_COM_API std::optional<std::chrono::system_clock::time_point> timePointFromDate(DATE date, DateZone zone);
BN_COM_API DATE dateFromTimeT(std::time_t time, DateZone zone);
BN_COM_API std::optional<std::time_t> timeTFromDate(DATE date, DateZone zone);

// Fixed text form, rounded to the second: "YYYY-MM-DD HH:MM:SS"; "YYYY-MM-DD" when the time is
// midnight; "HH:MM:SS" when the day is day zero (1899-12-30), as automation leaves out the zero parts.
// nullopt outside the valid range.
BN_COM_API std::optional<std::string> formatDate(DATE date);
// Reads the forms formatDate writes, also with 'T' between date and time and with the seconds left
// out; surrounding spaces are ignored. nullopt when the text is none of them or names no real date.
BN_COM_API std::optional<DATE> parseDate(std::string_view text);

} // namespace bn::com
