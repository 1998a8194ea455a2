// The timestamps of an archive entry: the DOS date and time of the headers and the three Unix
// times of the extended-timestamp extra field.
#pragma once
#include <cstdint>
#include <ctime>

struct ZipTimes {
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    uint32_t modified = 0; // Unix times
    uint32_t accessed = 0;
    uint32_t created = 0;
};

// DOS date and time of calendar fields. DOS dates cover 1980 to 2107; earlier fields give
// 1 January 1980 00:00, later ones 31 December 2107 23:59:58.
void ZipDosDateTime(const std::tm& fields, uint16_t& date, uint16_t& time);
// A Unix time from calendar fields read as local time without daylight saving; years before 1970
// count as 1 January 1970, years after 2037 as 31 December 2037, so the value fits 32 bits.
uint32_t ZipUnixTime(std::tm fields);
// For entries from memory and folders: the local time of the call.
ZipTimes ZipTimesNow();
// For disk files: the DOS timestamp from the calendar fields of the last-write time in coordinated
// universal time, not turned into local time, and the three Unix times from the same UTC fields of
// the reported times (through ZipUnixTime).
ZipTimes ZipTimesOfFile(const timespec& modified, const timespec& accessed, const timespec& created);
