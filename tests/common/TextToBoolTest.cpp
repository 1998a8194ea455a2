/*
 * Checks three TextToBool overloads against one table: UTF-16 into int32_t, UTF-16 into
 * VARIANT_BOOL and UTF-8 into VARIANT_BOOL. Only the exact lower-case words "true" and "false" and
 * the digits 1 and 0 are accepted. Any other case, padding, leading zero, sign, other digit,
 * full-width digit, non-breaking space or null text fails.
 */
#include "common/TextToBool.h"

#include "platform/com/Bstr.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

TEST(TextToBool, BothForms)
{
    // expected: nullopt = fails and leaves the output alone.
    const struct { const char16_t* text; std::optional<bool> expected; } cases[] = {
        {u"1", true},      {u"true", true},   {u"0", false},     {u"false", false},
        {u"True", {}},     {u"TRUE", {}},     {u"False", {}},    {u"", {}},
        {u" 1", {}},       {u"1 ", {}},       {u"true ", {}},    {u"01", {}},
        {u"-1", {}},       {u"yes", {}},      {u"2", {}},        {nullptr, {}},
        {u"tru\u00E9", {}}, {u"\uFF11", {}},   {u"1\u00A0", {}},
    };
    for (const auto& c : cases) {
        // The UTF-8 form, as a document parser hands it over.
        const std::string utf8 = c.text ? bn::com::utf16ToUtf8(c.text) : std::string();
        // A null text stays a null pointer here rather than an empty string, so the UTF-8 overload
        // also sees null.
        const char* narrow = c.text ? utf8.c_str() : nullptr;
        // 77 is neither result, so any write on failure shows.
        int32_t i = 77;
        VARIANT_BOOL vb = 77, vb8 = 77;
        EXPECT_EQ(TextToBool(c.text, &i), c.expected.has_value());
        EXPECT_EQ(TextToBool(c.text, &vb), c.expected.has_value());
        EXPECT_EQ(TextToBool(narrow, &vb8), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(i, *c.expected ? 1 : 0);
            EXPECT_EQ(vb, *c.expected ? VARIANT_TRUE : VARIANT_FALSE);
        } else {
            EXPECT_EQ(i, 77);
            EXPECT_EQ(vb, 77);
        }
        // The UTF-8 result must equal the UTF-16 one, whether the call succeeded or left 77 in
        // place.
        EXPECT_EQ(vb8, vb);
    }
}
