// The one caption wrapping, with fixed-pitch metrics: 8 pixels a character; and the quick height of
// a caption, against the full layout with the fonts of the screen.
#include "Brennic/treeview/CaptionWrap.h"
#include "Brennic/treeview/ScreenTreeMetrics.h"
#include "TreeFixture.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

namespace
{

using bn::test::FakeMetrics;

struct WrapCase {
    const char16_t* text;
    LONG width;
    std::vector<std::u16string> lines; // what each line shows
};

class CaptionWrapTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(CaptionWrapTest, BreaksLikeTheDrawingDoes)
{
    FakeMetrics metrics;
    const WrapCase& c = GetParam();
    const CaptionLayout layout = WrapCaption(metrics, nullptr, c.text, c.width);
    std::vector<std::u16string> shown;
    for (const CaptionLine& line : layout.lines)
        shown.push_back(LineText(c.text, line));
    EXPECT_EQ(shown, c.lines);
    EXPECT_EQ(layout.Height(), LONG(c.lines.size()) * FakeMetrics::Line);
    EXPECT_EQ(CaptionHeight(metrics, nullptr, c.text, c.width), layout.Height());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionWrapTest,
    ::testing::Values(WrapCase{u"", 80, {u""}},                                   // an empty caption is one line
                      WrapCase{u"one two", 56, {u"one two"}},                     // exactly as wide as the line
                      WrapCase{u"one two", 55, {u"one", u"two"}},                 // a pixel short: wraps at the blank
                      WrapCase{u"one   two", 32, {u"one", u"two"}},               // blanks at a break take no room
                      WrapCase{u"a\nb", 80, {u"a", u"b"}},                        // a line feed always breaks
                      WrapCase{u"a\r\nb", 80, {u"a", u"b"}},                      // as does CR LF
                      WrapCase{u"a\n\nb", 80, {u"a", u"", u"b"}},                 // empty lines count
                      WrapCase{u"abcdefghij", 48, {u"abc..."}},                   // a word too long is cut
                      WrapCase{u"go abcdefghij x", 48, {u"go", u"abc...", u"x"}}, // on a line of its own
                      WrapCase{u"abcdefghij", 1, {u"..."}},                       // nothing of it fits
                      WrapCase{u"one two three four", 72, {u"one two", u"three", u"four"}}));

TEST(CaptionWrap, LocatesAWordOnItsLine)
{
    FakeMetrics metrics;
    const std::u16string text = u"alpha beta gamma";
    const CaptionLayout layout = WrapCaption(metrics, nullptr, text, 88); // "alpha beta" / "gamma"
    CaptionSpan span;
    ASSERT_TRUE(LocateInCaption(metrics, nullptr, text, layout, 6, 4, &span));
    EXPECT_EQ(span.line, 0u);
    EXPECT_EQ(span.left, 48);
    EXPECT_EQ(span.right, 80);
    ASSERT_TRUE(LocateInCaption(metrics, nullptr, text, layout, 11, 5, &span));
    EXPECT_EQ(span.line, 1u);
    EXPECT_EQ(span.left, 0);
    EXPECT_FALSE(LocateInCaption(metrics, nullptr, text, layout, 40, 2, &span));
}

TEST(CaptionWrap, TheQuickHeightOfACaptionIsItsFullLayoutsHeightWithTheScreenFonts)
{
    bn::test::qtApp();
    const std::unique_ptr<ITreeMetrics> screen = CreateScreenTreeMetrics();
    TaskFont bold;
    bold.faceName = u"DejaVu Serif";
    bold.height = -19;
    bold.weight = TaskFont::Bold;
    TaskFont italic;
    italic.height = -9;
    italic.italic = 1;
    const std::vector<const TaskFont*> fonts = {nullptr, &bold, &italic};
    const std::vector<std::u16string> texts = {
        u"A task",
        u"Work package with a caption of a few words",
        u"  leading and trailing blanks   ",
        u"Tabs\tbetween\twords",
        u"Averyveryverylongwordthatcannotbreakanywhere at all",
        u"ends with a carriage return\r",
        u"first line\r\nsecond line that is a good deal longer than the first",
        u"Ünïcödé façade, naïve café; crème brûlée",
        u"Текст на русском языке, который переносится",
        u"نص عربي يلتف على عدة أسطر في العمود",
        u"Combining accents: e\u0301e\u0301e\u0301 and more words",
    };
    // Every width from one pixel up: the quick answer must agree at each line's edge.
    for (const TaskFont* font : fonts)
        for (const std::u16string& text : texts)
            for (LONG width = 1; width <= 700; ++width)
                ASSERT_EQ(CaptionHeight(*screen, font, text, width), WrapCaption(*screen, font, text, width).Height())
                    << std::string(text.begin(), text.end()) << " at " << width;
}

} // namespace
