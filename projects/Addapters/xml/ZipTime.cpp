/*
 * Turns calendar fields into the DOS date and time of the headers and into 32-bit Unix times for
 * the timestamp extra field. Both are clamped to the ranges their fields can hold. ZipTimesNow
 * feeds local fields of the current time; ZipTimesOfFile feeds UTC fields of a file's times.
 */
#include "Addapters/xml/ZipTime.h"

void ZipDosDateTime(const std::tm& fields, uint16_t& date, uint16_t& time)
{
    const int year = fields.tm_year + 1900;
    if (year < 1980) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (year > 2107) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    // Example: 15 March 2024 14:30:45 gives date (44 << 9) | (3 << 5) | 15 = 22639 and time (14 <<
    // 11) | (30 << 5) | 22 = 29654.
    date = static_cast<uint16_t>(((year - 1980) << 9) | ((fields.tm_mon + 1) << 5) | fields.tm_mday);
    // DOS keeps seconds in two-second steps; a leap second 60 is kept as 58.
    const int seconds = fields.tm_sec > 59 ? 59 : fields.tm_sec;
    time = static_cast<uint16_t>((fields.tm_hour << 11) | (fields.tm_min << 5) | (seconds / 2));
}

uint32_t ZipUnixTime(std::tm fields)
{
    const int year = fields.tm_year + 1900;
    if (year < 1970) {
        fields.tm_year = 70;
        fields.tm_mon = 0;
        fields.tm_mday = 1;
    } else if (year > 2037) {
        fields.tm_year = 137;
        fields.tm_mon = 11;
        fields.tm_mday = 31;
    }
    // Standard time is forced, so mktime applies no daylight shift. Only the date is clamped; the
    // time of day is kept.
    fields.tm_isdst = 0;
    const time_t t = mktime(&fields);
    // The clamping keeps the value in range except where the zone shifts 1 January 1970 before
    // the epoch.
    if (t < 0)
        return 0;
    return static_cast<uint32_t>(t);
}

ZipTimes ZipTimesNow()
{
    const time_t now = time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ZipTimes t;
    ZipDosDateTime(local, t.dosDate, t.dosTime);
    t.modified = t.accessed = t.created = ZipUnixTime(local);
    return t;
}

ZipTimes ZipTimesOfFile(const timespec& modified, const timespec& accessed, const timespec& created)
{
    auto utcFields = [](const timespec& ts) {
        std::tm fields{};
        gmtime_r(&ts.tv_sec, &fields);
        return fields;
    };
    ZipTimes t;
    ZipDosDateTime(utcFields(modified), t.dosDate, t.dosTime);
    t.modified = ZipUnixTime(utcFields(modified));
    t.accessed = ZipUnixTime(utcFields(accessed));
    t.created = ZipUnixTime(utcFields(created));
    return t;
}
