#include "InkControlFixture.h"

#include "Brennic/notes/CRecoResultDialog.h"
#include "platform/ink/Isf.h"
#include "platform/ink/Recognizer.h"
#include "support/InkBlockLetters.h"

#include <QPlainTextEdit>

using namespace bn::test;

class InkRecognitionTest : public InkControlTest
{
  protected:
    void WriteWord(const char* word)
    {
        control->SetTabletData(bn::ink::encodeIsfBase64(inkfix::blockLetters(word)).toStdU16String());
    }
};

TEST_F(InkRecognitionTest, RecognisedTextIsCorrectedInTheDialogOrKept)
{
    Make(false);
    WriteWord("HELLO");
    std::u16string text = u"before";
    control->dialogAnswer = u"Hello world";
    EXPECT_EQ(control->RecognizeText(text), 1);
    EXPECT_EQ(control->dialogTexts, std::vector<std::u16string>{u"HELLO"}) << "the recogniser's best string";
    EXPECT_EQ(text, u"Hello world") << "the text as the user corrected it";

    control->dialogAccepts = false;
    EXPECT_EQ(control->RecognizeText(text), 2);
    EXPECT_EQ(text, u"Hello world") << "cancel keeps the text";
}

TEST_F(InkRecognitionTest, RecogniseCommandTellsTheOwnerOnlyWhenAccepted)
{
    Make(true);
    WriteWord("TILE");
    control->dialogAccepts = false;
    control->onCommand(CInkControl::CmdRecognize);
    EXPECT_EQ(events.textRecognized, 0);
    EXPECT_EQ(control->GetRecognizedText(), u"");

    control->dialogAccepts = true;
    control->onCommand(CInkControl::CmdRecognize);
    EXPECT_EQ(events.textRecognized, 1);
    EXPECT_EQ(control->GetRecognizedText(), u"TILE");
}

TEST_F(InkRecognitionTest, WithoutARecogniserTheUserIsTold)
{
    Make(false);
    control->SetRecognizerFactory([] { return bn::ink::Recognizer::create(QStringLiteral("xx-none")); });
    WriteWord("HELLO");
    std::u16string text = u"kept";
    EXPECT_EQ(control->RecognizeText(text), 2);
    EXPECT_EQ(text, u"kept");
    control->onCommand(CInkControl::CmdRecognize);
    EXPECT_EQ(control->messages, (std::vector<std::u16string>{u"sNoRecognizers", u"sNoRecognizers"}));
    EXPECT_TRUE(control->dialogTexts.empty());
    EXPECT_EQ(events.textRecognized, 0);
}

TEST_F(InkRecognitionTest, ResultDialogPlacesTheInkPictureAndReturnsTheEditedText)
{
    // Small ink is shown at its natural size in the middle; wide ink is scaled to the width and
    // centred below the 10-pixel margin.
    const QRect area(10, 20, 300, 200);
    EXPECT_EQ(CRecoResultDialog::PictureRect(area, {100, 50}), QRect(110, 100, 100, 50));
    EXPECT_EQ(CRecoResultDialog::PictureRect(area, {1200, 60}), QRect(10, 117, 300, 15));
    EXPECT_EQ(CRecoResultDialog::PictureRect(area, {100, 760}), QRect(147, 30, 25, 190));

    CRecoResultDialog dialog;
    dialog.SetText(u"HELO");
    dialog.SetInkData(QStringLiteral("base64:") + bn::ink::encodeIsfBase64(inkfix::blockLetters("HELLO")));
    dialog.show();
    EXPECT_FALSE(dialog.Picture().isNull());
    EXPECT_FALSE(dialog.PictureRectInGroup().isEmpty());
    auto* edit = dialog.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("HELO"));
    edit->setPlainText(QStringLiteral("HELLO"));
    EXPECT_EQ(dialog.GetText(), u"HELLO");
}
