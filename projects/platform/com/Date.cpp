/*
 * Converts between automation DATE values, calendar fields, system-clock time points and a fixed
 * text form. Every path goes through a linear millisecond count from day zero: linearMs and
 * dateFromLinear translate the DATE's encoding of backward days and forward time, and
 * partsFromLinear and linearFromParts move between that count and calendar fields. Local-zone
 * conversions go through localtime_r and mktime. Text is written with appendNumber and read by
 * small scanners that consume the front of a string_view and return false on a mismatch.
 */
#include "platform/com/Date.h"
#include "platform/com/TrimBlanks.h"

#include <charconv>
#include <cmath>

namespace bn::com
{

namespace
{

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDay = 25569;         // 1970-01-01 as a DATE
constexpr double kFirstInvalidBelow = -657435.0; // the day before 0100-01-01
constexpr double kFirstInvalidAbove = 2958466.0; // 10000-01-01

int64_t floorDiv(int64_t a, int64_t b)
{
    // Rounds towards negative infinity where built-in division truncates towards zero:
    // floorDiv(-1, 1000) is -1, not 0, so a negative count lands in the earlier second or day and
    // leaves a non-negative remainder.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a proleptic Gregorian date (after H. Hinnant's public-domain algorithm).
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // Counts years from March so that the leap day falls at the end of a year. Eras are 400-year
    // cycles of 146097 days, and 719468 shifts the result so that it counts from the Unix epoch.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    // The inverse of daysFromCivil: it shifts to the March-based era, finds the year, the day of
    // the year and the month within it, then moves January and February into the following
    // calendar year.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool leapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// A DATE as milliseconds on a straight time line from 1899-12-30 00:00: the DATE's day, plus its
// time of day always forwards.
std::optional<int64_t> linearMs(DATE date)
{
    if (!(date > kFirstInvalidBelow && date < kFirstInvalidAbove)) return std::nullopt; // also NaN
    // Rounds the magnitude so that days and time of day split cleanly. For -1.25, ms is 108000000,
    // days is 1 and time is 21600000, which gives -86400000 + 21600000 = -64800000, six hours into
    // the day before day zero.
    const int64_t ms = std::llround(std::fabs(date) * double(kMsPerDay));
    const int64_t days = ms / kMsPerDay;
    const int64_t time = ms % kMsPerDay;
    return (date < 0 ? -days : days) * kMsPerDay + time;
}

DATE dateFromLinear(int64_t linear)
{
    // Floor division makes the time a non-negative offset into the day. For -64800000, days is -1
    // and time is 0.25, and the negative branch rebuilds -1 - 0.25 = -1.25.
    const int64_t days = floorDiv(linear, kMsPerDay);
    const double time = double(linear - days * kMsPerDay) / double(kMsPerDay);
    return days >= 0 ? double(days) + time : double(days) - time;
}

DateParts partsFromLinear(int64_t linear)
{
    const int64_t days = floorDiv(linear, kMsPerDay);
    int64_t time = linear - days * kMsPerDay;
    DateParts p;
    // Linear day 0 lies kUnixEpochDay days before the Unix epoch, so subtracting that constant
    // gives the day count that civilFromDays expects.
    civilFromDays(days - kUnixEpochDay, p.year, p.month, p.day);
    p.millisecond = static_cast<int>(time % 1000);
    time /= 1000;
    p.second = static_cast<int>(time % 60);
    time /= 60;
    p.minute = static_cast<int>(time % 60);
    p.hour = static_cast<int>(time / 60);
    return p;
}

bool validParts(const DateParts& p)
{
    // Checks each field against its calendar range, including the month's real length, so a 30th
    // of February or a 60th second fails. Years 100..9999 match the valid DATE range.
    return p.year >= 100 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
           p.day <= daysInMonth(p.year, p.month) && p.hour >= 0 && p.hour < 24 && p.minute >= 0 && p.minute < 60 &&
           p.second >= 0 && p.second < 60 && p.millisecond >= 0 && p.millisecond < 1000;
}

int64_t linearFromParts(const DateParts& p)
{
    const int64_t days = daysFromCivil(p.year, p.month, p.day) + kUnixEpochDay;
    return days * kMsPerDay + ((int64_t(p.hour) * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond;
}

void appendNumber(std::string& out, int value, int width)
{
    char buf[16];
    // The buffer holds any int. Shorter results are left-padded with zeros up to width, and longer
    // ones are written whole.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    for (int n = static_cast<int>(r.ptr - buf); n < width; ++n)
        out.push_back('0');
    out.append(buf, r.ptr);
}

// Reads exactly `width` digits.
bool readNumber(std::string_view& text, int width, int& value)
{
    // No sign and no shorter runs are accepted, so a two-digit field needs its leading zero.
    if (text.size() < size_t(width)) return false;
    value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[size_t(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    text.remove_prefix(size_t(width));
    return true;
}

bool readChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool readTime(std::string_view& text, DateParts& p)
{
    if (!readNumber(text, 2, p.hour) || !readChar(text, ':') || !readNumber(text, 2, p.minute)) return false;
    // Seconds are optional. When they are absent, p.second keeps its previous value, which is 0
    // for the fresh DateParts that parseDate uses.
    if (readChar(text, ':')) return readNumber(text, 2, p.second);
    return true;
}

} // namespace

std::optional<DateParts> dateToParts(DATE date)
{
    const auto linear = linearMs(date);
    if (!linear) return std::nullopt;
    const DateParts p = partsFromLinear(*linear);
    if (!validParts(p)) return std::nullopt; // rounded up past 9999-12-31
    return p;
}

std::optional<DATE> dateFromParts(const DateParts& parts)
{
    if (!validParts(parts)) return std::nullopt;
    return dateFromLinear(linearFromParts(parts));
}

DATE dateFromTimePoint(std::chrono::system_clock::time_point time, DateZone zone)
{
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(time).time_since_epoch().count();
    if (zone == DateZone::Utc) return dateFromLinear(ms + kUnixEpochDay * kMsPerDay);
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
    std::tm local{};
    // When the local conversion fails, the UTC wall clock is used instead.
    if (!localtime_r(&seconds, &local)) return dateFromLinear(ms + kUnixEpochDay * kMsPerDay);
    DateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second has no DATE
    p.millisecond = static_cast<int>(ms - int64_t(seconds) * 1000);
    return dateFromLinear(linearFromParts(p));
}

std::optional<std::chrono::system_clock::time_point> timePointFromDate(DATE date, DateZone zone)
{
    using namespace std::chrono;
    const auto linear = linearMs(date);
    if (!linear) return std::nullopt;
    if (zone == DateZone::Utc)
        return system_clock::time_point(
            duration_cast<system_clock::duration>(milliseconds(*linear - kUnixEpochDay * kMsPerDay)));
    const DateParts p = partsFromLinear(*linear);
    std::tm local{};
    local.tm_year = p.year - 1900;
    local.tm_mon = p.month - 1;
    local.tm_mday = p.day;
    local.tm_hour = p.hour;
    local.tm_min = p.minute;
    local.tm_sec = p.second;
    local.tm_isdst = -1; // let the zone rules decide
    // mktime resolves the wall clock against the local zone rules. The millisecond, which tm
    // cannot hold, is added back afterwards.
    const std::time_t seconds = std::mktime(&local);
    return system_clock::from_time_t(seconds) + milliseconds(p.millisecond);
}

DATE dateFromTimeT(std::time_t time, DateZone zone)
{
    return dateFromTimePoint(std::chrono::system_clock::from_time_t(time), zone);
}

std::optional<std::time_t> timeTFromDate(DATE date, DateZone zone)
{
    const auto point = timePointFromDate(date, zone);
    if (!point) return std::nullopt;
    // Floors to whole seconds, so a fraction of a second is dropped rather than rounded, also
    // before the epoch.
    return std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(*point));
}

std::optional<std::string> formatDate(DATE date)
{
    const auto linear = linearMs(date);
    if (!linear) return std::nullopt;
    // Rounds half up to the whole second before splitting: 12:00:00.499 prints as 12:00:00 and
    // 12:00:00.500 as 12:00:01, and rounding may carry into the next day.
    const DateParts p = partsFromLinear(floorDiv(*linear + 500, 1000) * 1000);
    if (!validParts(p)) return std::nullopt;
    const bool dayZero = p.year == 1899 && p.month == 12 && p.day == 30;
    const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
    if (dayZero && midnight) return "00:00:00"; // automation writes the zero DATE as a time
    std::string out;
    // Day zero drops the date and midnight drops the time. The case of both at once was handled
    // above, so the result is never empty.
    if (!dayZero) {
        appendNumber(out, p.year, 4);
        out.push_back('-');
        appendNumber(out, p.month, 2);
        out.push_back('-');
        appendNumber(out, p.day, 2);
    }
    if (!midnight) {
        if (!out.empty()) out.push_back(' ');
        appendNumber(out, p.hour, 2);
        out.push_back(':');
        appendNumber(out, p.minute, 2);
        out.push_back(':');
        appendNumber(out, p.second, 2);
    }
    return out;
}

std::optional<DATE> parseDate(std::string_view text)
{
    text = trimBlanks(text);
    DateParts p;
    // A colon in the third place marks the time-only form, whose date stays the DateParts default
    // of day zero.
    if (text.size() >= 3 && text[2] == ':') {
        if (!readTime(text, p)) return std::nullopt;
    } else {
        if (!readNumber(text, 4, p.year) || !readChar(text, '-') || !readNumber(text, 2, p.month) ||
            !readChar(text, '-') || !readNumber(text, 2, p.day))
            return std::nullopt;
        if (!text.empty()) {
            if (!readChar(text, ' ') && !readChar(text, 'T')) return std::nullopt;
            if (!readTime(text, p)) return std::nullopt;
        }
    }
    if (!text.empty()) return std::nullopt;
    return dateFromParts(p);
}

} // namespace bn::com
