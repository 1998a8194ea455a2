#include "Addapters/mmcommon/MindManagerDuration.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(MindManagerDuration, ToMindManager)
{
    // unit: 0 hour, 1 day, 2 week; code: 1 hours, 2 days, 3 weeks.
    const struct { double days; LONG unit; LONG hours; LONG code; } cases[] = {
        {1.5, 0, 12, 1},   // hours stay hours
        {2.25, 1, 18, 1},  // part of a day: MindManager shows hours
        {3, 1, 24, 2},     // whole days
        {10, 2, 80, 3},    // whole weeks
        {7, 2, 56, 2},     // not a multiple of 5: as for a day
        {7.5, 2, 60, 1},   // nor whole: hours
        {0.1, 1, 1, 1},    // hours are rounded up
        {0, 1, 0, 2},
        {3, 7, 24, 2},     // an unknown unit counts as a day
        {2.5, -1, 20, 1},
        {1e12, 1, INT32_MAX, 2}, // clamped, not undefined
        {std::numeric_limits<double>::quiet_NaN(), 1, 0, 1},
    };
    for (const auto& c : cases) {
        const MindManagerDuration d = ToMindManagerDuration(c.days, c.unit);
        EXPECT_EQ(d.hours, c.hours) << c.days << " " << c.unit;
        EXPECT_EQ(d.unitCode, c.code) << c.days << " " << c.unit;
    }
}

TEST(MindManagerDuration, FromMindManager)
{
    const struct { double hours; LONG code; double days; LONG unit; } cases[] = {
        {12, 1, 1.5, 0}, {18, 2, 2.25, 1}, {80, 3, 10, 2}, {8, 0, 1, 1}, {8, 9, 1, 1},
    };
    for (const auto& c : cases) {
        const BrennicDuration d = FromMindManagerDuration(c.hours, c.code);
        EXPECT_DOUBLE_EQ(d.days, c.days) << c.hours << " " << c.code;
        EXPECT_EQ(d.unit, c.unit) << c.hours << " " << c.code;
    }
}
