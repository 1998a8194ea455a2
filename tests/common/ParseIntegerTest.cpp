/*
 * Runs ParseInteger over a table of texts: surrounding whitespace passes, while trailing junk,
 * empty text, "-0", overflow and a null text fail.
 */
#include "common/ParseInteger.h"

#include <gtest/gtest.h>

TEST(ParseInteger, Table)
{
    const struct {
        const char16_t* text;
        bool ok;
        LONG value;
    } cases[] = {
        {u" 12\t", true, 12},
        {u"0", true, 0},
        {u"-0", false, 0},
        {u"12a", false, 12},
        {u"", false, 0},
        {u"-8", true, -8},
        {u"99999999999", false, INT32_MAX},
    };
    for (const auto& c : cases) {
        // Seeded so each case shows what a failure still writes: "12a" leaves 12, "-0" leaves 0
        // and overflow leaves INT32_MAX.
        LONG value = 4711;
        EXPECT_EQ(c.ok, ParseInteger(c.text, value)) << testing::PrintToString(std::u16string(c.text));
        EXPECT_EQ(c.value, value);
    }
    LONG untouched = 4711;
    EXPECT_FALSE(ParseInteger(nullptr, untouched));
    EXPECT_EQ(4711, untouched);
}
