#include "common/IntToBstr.h"

#include <gtest/gtest.h>

using bn::com::CComBSTR;

TEST(IntToBstr, DecimalText)
{
    const struct { LONG value; const char16_t* text; } cases[] = {
        {0, u"0"}, {7, u"7"}, {-42, u"-42"}, {2147483647, u"2147483647"}, {INT32_MIN, u"-2147483648"},
    };
    for (const auto& c : cases) {
        CComBSTR holder(u"old text");
        EXPECT_EQ(IntToBstr(holder, c.value), S_OK);
        EXPECT_EQ(holder.view(), std::u16string_view(c.text));
        EXPECT_EQ(holder.Length(), std::u16string_view(c.text).size());
    }
    CComBSTR empty;
    EXPECT_EQ(IntToBstr(empty, 5), S_OK);
    EXPECT_EQ(empty.view(), u"5");
}
