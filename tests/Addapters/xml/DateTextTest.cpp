// Date texts as documents hold them, also odd ones from hand edits and other writers. Each text is
// read as UTF-16 and straight from its UTF-8 bytes, and both must give the same verdict and date.
#include "Addapters/xml/DateText.h"

#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr DATE kUntouched = 4711.5;
constexpr DATE k5Mar2006 = 38781;

struct Case {
    std::string text; // UTF-8, possibly broken
    bool ok;
    DATE date; // kUntouched when refused
};

const Case kCases[] = {
    {"5/3/2006", true, k5Mar2006},
    {"05/03/2006", true, k5Mar2006},
    {"5/3/2006.0", true, k5Mar2006},
    {"5/3/2006.4", true, k5Mar2006 + 0.5},
    {"5/3/2006.1", true, k5Mar2006 + 0.125},
    {"5/3/2006.8", true, k5Mar2006 + (23 * 60 + 59) / 1440.0},
    {" \t5/3/2006.4\t ", true, k5Mar2006 + 0.5},
    {"29/2/2004", true, 38046},
    {"1/1/100", true, -657434},
    {"31/12/9999", true, 2958465},
    {"05.03.2006 18:00", true, k5Mar2006 + 0.75},
    {"5.3.2006 6:05", true, k5Mar2006 + (6 * 60 + 5) / 1440.0},
    {" 05.03.2006 18:00\t", true, k5Mar2006 + 0.75},
    {"5/3/2006.9", false, kUntouched},
    {"5/3/2006.", false, kUntouched},
    {"5/3/2006.44", false, kUntouched},
    {"5/3/2006.-1", false, kUntouched},
    {"5/3/2006x", false, kUntouched},
    {"5/3/20061", false, kUntouched},
    {"5/3/06", false, kUntouched}, // years before 100 are no dates
    {"5/3/99", false, kUntouched},
    {"123/3/2006", false, kUntouched},
    {"31/2/2006", false, kUntouched},
    {"29/2/2005", false, kUntouched},
    {"0/1/2006", false, kUntouched},
    {"1/13/2006", false, kUntouched},
    {"+5/3/2006", false, kUntouched},
    {"-5/3/2006", false, kUntouched},
    {"5 /3/2006", false, kUntouched},
    {"\n5/3/2006", false, kUntouched},
    {"5/3/2006\n", false, kUntouched},
    {"2006-03-05", false, kUntouched},
    {"05.03.2006 24:00", false, kUntouched},
    {"05.03.2006 18:60", false, kUntouched},
    {"05.03.2006 18:00:00", false, kUntouched},
    {"05.03.2006  18:00", false, kUntouched},
    {"05.03.2006", false, kUntouched},
    {"05.03.2006 18", false, kUntouched},
    {"", false, kUntouched},
    {"   ", false, kUntouched},
    {"/", false, kUntouched},
    {"5/3/2006\xC2\xA0", false, kUntouched},           // no-break space is no blank
    {"\xEF\xBC\x95/3/2006", false, kUntouched},        // full-width digit
    {"5\xC0\xAF" "3\xC0\xAF" "2006", false, kUntouched}, // overlong "/" is no "/"
    {"5/3/2006\xFF", false, kUntouched},
    {"5/3/2006.\xE2\x80", false, kUntouched},         // cut-off sequence
    {"99999999999999999999/3/2006", false, kUntouched},
};

std::string show(const std::string& text)
{
    std::string s;
    for (unsigned char c : text)
        s += c >= 0x20 && c < 0x80 ? std::string(1, char(c)) : "\\x" + std::to_string(c);
    return "\"" + s + "\"";
}

} // namespace

TEST(DateText, TextToDateFromUtf16AndUtf8)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(show(c.text));
        DATE wide = kUntouched, narrow = kUntouched;
        EXPECT_EQ(c.ok, TextToDate(bn::com::utf8ToUtf16(c.text), &wide));
        EXPECT_DOUBLE_EQ(c.date, wide);
        EXPECT_EQ(c.ok, TextToDate(std::string_view(c.text), &narrow));
        EXPECT_EQ(wide, narrow);
    }
}
