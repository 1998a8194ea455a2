#include "common/TextToDouble.h"
#include "common/TextToULong.h"

#include "platform/com/Bstr.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {
const LONG kUntouched = 4711;
std::string show(const char16_t* t)
{
    std::string s;
    for (; t && *t; ++t)
        s += *t < 0x80 ? char(*t) : '?';
    return t ? "\"" + s + "\"" : "null";
}
// The text as UTF-8, as a document parser hands it over: it must read as its UTF-16 form does.
std::string utf8(const char16_t* t)
{
    return bn::com::utf16ToUtf8(t);
}
} // namespace

TEST(TextToULong, Table)
{
    const struct { const char16_t* text; LONG value; bool whole; } cases[] = {
        {u"42", 42, true},
        {u"  \t42\t ", 42, true},
        {u"-17", -17, true},
        {u"+17", 17, true},
        {u"0", 0, true},
        {u" 0 ", 0, true},
        {u"007", 7, true},
        {u"12abc", 12, false},      // the leading number stays
        {u"7 x", 7, false},
        {u"7\n", 7, false},         // only blanks and tabs may follow
        {u"\n7", 7, true},          // the C conversion skips further white space in front
        {u"abc", 0, false},
        {u"", 0, false},
        {u"   ", 0, false},
        {u"-", 0, false},
        {u"- 5", 0, false},
        {u"-0", 0, false},          // a zero counts only when the text begins with "0"
        {u"0x10", 0, false},
        {u"1e3", 1, false},
        {u"1.5", 1, false},
        {u"2147483647", 2147483647, true},
        {u"-2147483648", INT32_MIN, true},
        {u"2147483648", INT32_MAX, false},  // beyond 32 bits: clamped, and not the text's number
        {u"99999999999", INT32_MAX, false},
        {u"-99999999999", INT32_MIN, false},
        {u"123456789012345678901234567890", INT32_MAX, false},
        {u"\uFF11", 0, false},      // full-width digit: not a decimal digit here
    };
    for (const auto& c : cases) {
        LONG v = kUntouched, v8 = kUntouched;
        EXPECT_EQ(TextToULong(c.text, &v), c.whole) << show(c.text);
        EXPECT_EQ(v, c.value) << show(c.text);
        EXPECT_EQ(TextToULong(utf8(c.text).c_str(), &v8), c.whole) << show(c.text);
        EXPECT_EQ(v8, c.value) << show(c.text);
    }
    LONG v = kUntouched;
    EXPECT_FALSE(TextToULong(static_cast<const OLECHAR*>(nullptr), &v));
    EXPECT_FALSE(TextToULong(static_cast<const char*>(nullptr), &v));
    EXPECT_EQ(v, kUntouched);
}

TEST(TextToDouble, Table)
{
    const struct { const char16_t* text; double value; bool whole; } cases[] = {
        {u" 1.5\t", 1.5, true},
        {u"1.5", 1.5, true},
        {u"-2.25", -2.25, true},
        {u"+.5", 0.5, true},
        {u"5.", 5.0, true},
        {u"1e3", 1000.0, true},
        {u"1E-2", 0.01, true},
        {u"0.125 ", 0.125, true},
        {u"0", 0.0, true},
        {u"0.0", 0.0, true},
        {u"12abc", 12.0, false},
        {u"1,5", 1.0, false},       // a full stop is the only decimal separator, whatever the locale
        {u"1e", 1.0, false},
        {u"1e+", 1.0, false},
        {u"2.5e2x", 250.0, false},
        {u"", 0.0, false},
        {u"abc", 0.0, false},
        {u".", 0.0, false},
        {u"-0", 0.0, false},
        {u"inf", 0.0, false},
        {u"nan", 0.0, false},
        {u"0x1p3", 0.0, false},
        {u"1e-400", 0.0, false},    // too small: 0, and not "0" in front
        {u"1e400", DBL_MAX, false}, // too large: clamped to a finite value
        {u"-1e400", -DBL_MAX, false},
        {u"99999999999", 99999999999.0, true},
        {u"0.1e-99999999999999999999", 0.0, true},
        {u"1e9223372036854775807", DBL_MAX, false},     // the largest exponent there is
        {u"0.01e-9223372036854775808", 0.0, true},      // and the smallest
    };
    for (const auto& c : cases) {
        double v = 4711.0, v8 = 4711.0;
        EXPECT_EQ(TextToDouble(c.text, &v), c.whole) << show(c.text);
        EXPECT_DOUBLE_EQ(v, c.value) << show(c.text);
        EXPECT_EQ(TextToDouble(utf8(c.text).c_str(), &v8), c.whole) << show(c.text);
        EXPECT_EQ(std::signbit(v8), std::signbit(v)) << show(c.text);
        EXPECT_DOUBLE_EQ(v8, c.value) << show(c.text);
    }
    double v = 4711.0;
    EXPECT_FALSE(TextToDouble(static_cast<const OLECHAR*>(nullptr), &v));
    EXPECT_FALSE(TextToDouble(static_cast<const char*>(nullptr), &v));
    EXPECT_EQ(v, 4711.0);
}

// Bytes that are no UTF-8 at all, as a damaged or hand-edited document may hold: read straight, they
// give what their UTF-16 decoding (each broken sequence one U+FFFD) gives.
TEST(NumberText, BrokenUtf8ReadsAsItsUtf16Decoding)
{
    const char* const texts[] = {
        "12\xFF", "\xFF" "12", "1\xC0\xAE" "5", "1\xC0\xB0", "7\xE2\x80", "\xC2\xA0" "5", "5\xC2\xA0",
        "-\xEF\xBC\x91", "1e\xED\xA0\x80" "3", "\x80", "0\xF4\x90\x80\x80", "3.\xC3\xA9" "5",
    };
    for (const char* text : texts) {
        const std::u16string wide = bn::com::utf8ToUtf16(text);
        LONG l16 = kUntouched, l8 = kUntouched;
        EXPECT_EQ(TextToULong(text, &l8), TextToULong(wide.c_str(), &l16)) << text;
        EXPECT_EQ(l8, l16) << text;
        double d16 = 4711.0, d8 = 4711.0;
        EXPECT_EQ(TextToDouble(text, &d8), TextToDouble(wide.c_str(), &d16)) << text;
        EXPECT_EQ(d8, d16) << text;
    }
}
