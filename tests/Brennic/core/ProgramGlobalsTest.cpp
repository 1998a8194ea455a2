// The program's fixed globals: the list texts of the properties pane, the separators, the shared
// mutex and the ink drop target's clipboard format.
#include "Brennic/core/ProgramGlobals.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

TEST(ProgramGlobals, ListTextsAndSeparatorsAreTheProgramsOwn)
{
    ASSERT_EQ(g_priorityKeys.size(), 10u);
    EXPECT_EQ(std::u16string_view(g_priorityKeys[0]), u"sNone");
    EXPECT_EQ(std::u16string_view(g_priorityKeys[9]), u"sPriority9");
    ASSERT_EQ(g_percentTexts.size(), 22u);
    EXPECT_EQ(std::u16string_view(g_percentTexts[0]), u"None");
    for (size_t i = 1; i < g_percentTexts.size(); ++i)
        EXPECT_EQ(std::u16string_view(g_percentTexts[i]), bn::com::utf8ToUtf16(std::to_string((i - 1) * 5) + "%"));
    EXPECT_EQ(g_strWordSeparators.size(), 24u);
    EXPECT_EQ(g_strWordSeparators.back(), u'\u0015');
    EXPECT_NE(g_strWordSeparators.find(u'\n'), std::u16string_view::npos);
    EXPECT_EQ(g_strPathSeparators, u"\\/");
}

TEST(ProgramGlobals, ASecondProgramOpensTheSameMutexAndRunsNormally)
{
    SharedMutexHolder first, second;
    EXPECT_TRUE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    EXPECT_NE(MultiFilerClipboardFormat(), 0u);
    EXPECT_EQ(MultiFilerClipboardFormat(), MultiFilerClipboardFormat());
}
