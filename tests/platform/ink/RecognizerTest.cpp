#include "platform/ink/Recognizer.h"
#include "support/InkBlockLetters.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

using namespace bn::ink;

class RecognizerTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { bn::test::qtApp(); }
};

TEST_F(RecognizerTest, BlockLettersComeBackAsTheWord)
{
    auto recognizer = Recognizer::create();
    ASSERT_TRUE(recognizer) << "the English language data is installed with the build's packages";
    for (const char* word : {"HELLO", "TILE", "NAVAL"}) {
        SCOPED_TRACE(word);
        const auto text = recognizer->recognize(inkfix::blockLetters(word));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->toStdString(), word);
    }
    EXPECT_FALSE(recognizer->recognize(Ink{})) << "no ink, no result";
}

TEST_F(RecognizerTest, NoRecognizerForMissingLanguageData)
{
    EXPECT_FALSE(Recognizer::create(QStringLiteral("xx-nothing")));
    EXPECT_FALSE(Recognizer::create(QStringLiteral("eng"), QStringLiteral("/nonexistent/tessdata")));
}

TEST_F(RecognizerTest, LineImageIsBlackInkOnWhiteAtAFixedHeight)
{
    Ink ink = inkfix::blockLetters("LINE", 2);
    for (Stroke& s : ink.strokes)
        s.attributes.color = 0x00FFFF;
    const QImage image = Recognizer::lineImage(ink);
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(image.height(), 96 + 2 * 24, 2);
    EXPECT_EQ(qGray(image.pixel(0, 0)), 255);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
    EXPECT_GT(dark, 500) << "yellow ink is drawn black";
}
