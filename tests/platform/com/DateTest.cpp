/*
 * Checks the conversions between DATE day counts, calendar parts, text and C or chrono time
 * values. One table of known DATEs drives split, join, print and parse together, so each row must
 * agree in all four directions. The zone test sets TZ to a fixed offset and restores it
 * afterwards, because the environment is shared by the whole process.
 */
#include "platform/com/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{

using bn::com::DateParts;
using bn::com::DateZone;

// One known DATE, with the calendar parts and the exact text it must split to, print as and parse
// back from.
struct Known {
    DATE date;
    DateParts parts;
    const char* text;
};

// Day 0 is 1899-12-30 and the fraction is the time of day, so 2.5 is 1900-01-01 at noon. Text
// shows only the time on day 0, and only the date when the fraction is zero.
const Known kKnown[] = {
    {0.0, {1899, 12, 30, 0, 0, 0, 0}, "00:00:00"},
    {0.25, {1899, 12, 30, 6, 0, 0, 0}, "06:00:00"},
    {1.0, {1899, 12, 31, 0, 0, 0, 0}, "1899-12-31"},
    {2.5, {1900, 1, 1, 12, 0, 0, 0}, "1900-01-01 12:00:00"},
    {-1.25, {1899, 12, 29, 6, 0, 0, 0}, "1899-12-29 06:00:00"},
    {-1.0, {1899, 12, 29, 0, 0, 0, 0}, "1899-12-29"},
    {60.0, {1900, 2, 28, 0, 0, 0, 0}, "1900-02-28"}, // 1900 is no leap year here
    {61.0, {1900, 3, 1, 0, 0, 0, 0}, "1900-03-01"},
    {25569.0, {1970, 1, 1, 0, 0, 0, 0}, "1970-01-01"},
    {36585.5, {2000, 2, 29, 12, 0, 0, 0}, "2000-02-29 12:00:00"},
    {-657434.0, {100, 1, 1, 0, 0, 0, 0}, "0100-01-01"},
    {2958465.0, {9999, 12, 31, 0, 0, 0, 0}, "9999-12-31"},
};

bool sameParts(const DateParts& a, const DateParts& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.millisecond == b.millisecond;
}

TEST(Date, KnownValuesSplitJoinAndPrint)
{
    for (const Known& k : kKnown) {
        SCOPED_TRACE(k.text);
        const auto parts = bn::com::dateToParts(k.date);
        ASSERT_TRUE(parts);
        EXPECT_TRUE(sameParts(*parts, k.parts))
            << parts->year << '-' << parts->month << '-' << parts->day << ' ' << parts->hour << ':' << parts->minute;
        const auto joined = bn::com::dateFromParts(k.parts);
        ASSERT_TRUE(joined);
        // The zero day's time is positive: -0.25 and 0.25 are the same moment, joined as 0.25.
        EXPECT_DOUBLE_EQ(*joined, k.date);
        EXPECT_EQ(bn::com::formatDate(k.date).value_or("?"), k.text);
        // The fallback -1e9 matches no row, so a failed parse fails the check.
        EXPECT_DOUBLE_EQ(bn::com::parseDate(k.text).value_or(-1e9), k.date);
    }
}

TEST(Date, NegativeFractionIsTimeOfDayForward)
{
    // The whole part picks the day and the fraction still runs forward from midnight. So -0.25 is
    // day 0 at 06:00, and -2.75 is 1899-12-28 at 18:00.
    const auto minusQuarter = bn::com::dateToParts(-0.25);
    ASSERT_TRUE(minusQuarter);
    EXPECT_TRUE(sameParts(*minusQuarter, {1899, 12, 30, 6, 0, 0, 0}));
    const auto evening = bn::com::dateToParts(-2.75);
    ASSERT_TRUE(evening);
    EXPECT_TRUE(sameParts(*evening, {1899, 12, 28, 18, 0, 0, 0}));
    // Rounding up to midnight moves to the next day in time, which for negative DATEs is towards zero.
    const auto carried = bn::com::dateToParts(-1.9999999999);
    ASSERT_TRUE(carried);
    EXPECT_TRUE(sameParts(*carried, {1899, 12, 28, 0, 0, 0, 0}));
}

TEST(Date, RoundTripsThroughPartsToTheMillisecond)
{
    // Each sample has a nonzero millisecond, so rounding drift in either direction would show.
    // Together they cover a negative day, a date before 1899, a leap day and both range ends.
    const DateParts samples[] = {{1899, 12, 29, 23, 59, 59, 999},
                                 {1850, 6, 15, 1, 2, 3, 4},
                                 {2024, 2, 29, 13, 14, 15, 16},
                                 {9999, 12, 31, 23, 59, 59, 999},
                                 {100, 1, 1, 0, 0, 0, 1}};
    for (const DateParts& p : samples) {
        const auto date = bn::com::dateFromParts(p);
        ASSERT_TRUE(date);
        const auto back = bn::com::dateToParts(*date);
        ASSERT_TRUE(back);
        EXPECT_TRUE(sameParts(*back, p)) << p.year;
    }
}

TEST(Date, InvalidInputIsRefused)
{
    // The range is -657434 (0100-01-01) to 2958465 (9999-12-31). One day beyond either end is
    // refused, and so is NaN.
    EXPECT_FALSE(bn::com::dateToParts(-657435.0));
    EXPECT_FALSE(bn::com::dateToParts(2958466.0));
    EXPECT_FALSE(bn::com::dateToParts(std::nan("")));
    EXPECT_FALSE(bn::com::formatDate(3e6));
    const DateParts bad[] = {{1900, 2, 29, 0, 0, 0, 0},  {2023, 13, 1, 0, 0, 0, 0}, {2023, 4, 31, 0, 0, 0, 0},
                             {99, 12, 31, 0, 0, 0, 0},   {2023, 1, 1, 24, 0, 0, 0}, {2023, 1, 1, 0, 60, 0, 0},
                             {2023, 1, 1, 0, 0, 0, 1000}};
    for (const DateParts& p : bad)
        EXPECT_FALSE(bn::com::dateFromParts(p)) << p.year << '-' << p.month;
    // Text must be zero-padded, in range and complete. Trailing junk, plain numbers, slashes and
    // doubled spaces are all refused.
    const char* badText[] = {"",    "2023-1-1",   "2023-02-30",       "12:00:60", "2023-01-01 25:00", "2023-01-01x",
                             "1.5", "2023/01/01", "2023-01-01  12:00"};
    for (const char* t : badText)
        EXPECT_FALSE(bn::com::parseDate(t)) << t;
    // Surrounding spaces and a 'T' separator are accepted. 44927 days after 1899-12-30 is
    // 2023-01-01, and the .5 is noon.
    EXPECT_DOUBLE_EQ(bn::com::parseDate(" 2023-01-01T12:00 ").value_or(0), 44927.5);
}

class LocalZone : public ::testing::Test
{
  protected:
    // Records whether TZ was set at all, not just its value. tzset must follow setenv before the
    // local-time functions see the new zone.
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (old) oldZone = old;
        setenv("TZ", "XST-3", 1); // three hours east of UTC, no daylight saving
        tzset();
    }
    void TearDown() override
    {
        if (hadZone)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool hadZone = false;
    std::string oldZone;
};

TEST_F(LocalZone, TimePointsInUtcAndLocalTime)
{
    const std::time_t noonUtc = 86400 * 19723 + 12 * 3600; // 2024-01-01 12:00 UTC
    const DATE utc = bn::com::dateFromTimeT(noonUtc, DateZone::Utc);
    EXPECT_EQ(bn::com::formatDate(utc).value_or("?"), "2024-01-01 12:00:00");
    // Local adds the zone's three hours, so the same instant prints as 15:00. Each DATE converts
    // back correctly only with the zone it was made in.
    const DATE local = bn::com::dateFromTimeT(noonUtc, DateZone::Local);
    EXPECT_EQ(bn::com::formatDate(local).value_or("?"), "2024-01-01 15:00:00");
    EXPECT_EQ(bn::com::timeTFromDate(utc, DateZone::Utc).value_or(0), noonUtc);
    EXPECT_EQ(bn::com::timeTFromDate(local, DateZone::Local).value_or(0), noonUtc);

    // The 250 ms must survive in the DATE fraction and come back as an identical time_point.
    const auto point = std::chrono::system_clock::from_time_t(noonUtc) + std::chrono::milliseconds(250);
    const DATE withMs = bn::com::dateFromTimePoint(point, DateZone::Local);
    EXPECT_EQ(bn::com::dateToParts(withMs)->millisecond, 250);
    EXPECT_EQ(bn::com::timePointFromDate(withMs, DateZone::Local).value(), point);

    // Before 1899-12-30 the DATE is negative; the UTC line still runs straight through it.
    const std::time_t early = -2209161600LL - 18 * 3600; // 1899-12-29 06:00 UTC
    // -2209161600 is 25569 days of 86400 seconds before the epoch, which is DATE 0, matching the
    // 25569.0 table row. Eighteen hours earlier is DATE -1.25.
    EXPECT_DOUBLE_EQ(bn::com::dateFromTimeT(early, DateZone::Utc), -1.25);
    EXPECT_EQ(bn::com::timeTFromDate(-1.25, DateZone::Utc).value_or(0), early);
    // 1e7 lies past the 2958465 upper bound, so no time_t is produced.
    EXPECT_FALSE(bn::com::timeTFromDate(1e7, DateZone::Utc));
}

} // namespace
