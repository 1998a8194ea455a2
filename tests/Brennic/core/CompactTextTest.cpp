// A compact text hands back exactly the text it was given, whichever way it keeps it.
#include "Brennic/core/CompactText.h"
#include "platform/com/ComBstr.h"

#include <gtest/gtest.h>

#include <string>

using bn::com::CComBSTR;

TEST(CompactTextTest, GivesBackWhatItWasGiven)
{
    const std::u16string texts[] = {
        u"",
        u"{\\rtf1\\ansi A short note.\\par}",
        u"caf\u00e9 \u00ff",                     // Latin-1: one byte a character
        u"\u03a9 and \u00e9",                    // beyond Latin-1: kept as UTF-16
        u"pair \U0001F600 end",                  // a surrogate pair
        std::u16string(u"nul\0inside", 10),      // a NUL inside the text
        std::u16string(5000, u'x') + u"\u0100",  // a long text with one wide character at the end
    };
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text.size()));
        CompactText compact;
        const CComBSTR given(text);
        ASSERT_EQ(S_OK, compact.Store(given));
        EXPECT_FALSE(compact.IsNull()) << "an empty text is not null";
        CComBSTR back;
        ASSERT_EQ(S_OK, compact.CopyTo(&back));
        ASSERT_NE(nullptr, back.m_str);
        EXPECT_EQ(text, back.view());
        EXPECT_TRUE(compact.Same(given.view()));

        CompactText copy;
        ASSERT_EQ(S_OK, copy.Store(compact));
        CComBSTR copied;
        copy.CopyTo(&copied);
        EXPECT_EQ(text, copied.view());
        EXPECT_EQ(text.empty(), copy.Same({})) << "null and empty are the same text for a setter";
        EXPECT_FALSE(copy.Same(text + u"!"));
        // The copy shares the characters and keeps them when the text it came from changes or goes.
        ASSERT_EQ(S_OK, compact.Store(CComBSTR(u"other")));
        compact.Store(static_cast<BSTR>(nullptr));
        CComBSTR kept;
        copy.CopyTo(&kept);
        EXPECT_EQ(text, kept.view());
    }
}

TEST(CompactTextTest, NullStaysNull)
{
    CompactText compact;
    BSTR out = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(S_OK, compact.CopyTo(&out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_POINTER, compact.CopyTo(nullptr));
    ASSERT_EQ(S_OK, compact.Store(CComBSTR(u"x")));
    ASSERT_EQ(S_OK, compact.Store(nullptr));
    EXPECT_TRUE(compact.IsNull());
    CompactText other;
    ASSERT_EQ(S_OK, other.Store(CComBSTR(u"y")));
    ASSERT_EQ(S_OK, other.Store(compact));
    EXPECT_TRUE(other.IsNull()) << "a copy of null is null";
}
