// The font dialog: it starts from the LOGFONT fields it is given, hands back what its controls show,
// and keeps what the user left alone exactly (height, a weight between the named ones, an unknown face).
#include "platform/ui/FontDialog.h"
#include "platform/ui/ColorButton.h"
#include "support/QtApp.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace bn::ui
{
namespace
{

class FontDialogTest : public testing::Test, private bn::test::QtAppFirst
{
};

TEST_F(FontDialogTest, ShowsTheFontItStartsFromAndKeepsWhatIsLeftAlone)
{
    FontChoice start{QStringLiteral("Arial"), -15, 600, true, false, true, rgb(0, 0, 255)};
    FontDialog dialog(start);
    EXPECT_EQ(dialog.faceList()->currentItem()->text(), QStringLiteral("Arial"));
    EXPECT_EQ(dialog.styleList()->currentItem()->text(), QStringLiteral("Italic"));
    EXPECT_EQ(dialog.sizeList()->currentItem()->text(), QStringLiteral("11"));
    EXPECT_TRUE(dialog.strikeOutCheck()->isChecked());
    const FontChoice same = dialog.choice();
    EXPECT_EQ(same.height, -15); // not -15 rounded through 11 points and back
    EXPECT_EQ(same.weight, 600);
    EXPECT_EQ(same.colour, start.colour);

    const FontChoice unknown{QStringLiteral("No Such Face"), -16};
    EXPECT_EQ(FontDialog(unknown).choice().face, unknown.face);
}

TEST_F(FontDialogTest, HandsBackWhatTheControlsShow)
{
    FontDialog dialog(FontChoice{QStringLiteral("Arial"), -16});
    dialog.faceList()->setCurrentItem(dialog.faceList()->findItems(QStringLiteral("Tahoma"), Qt::MatchFixedString)[0]);
    dialog.styleList()->setCurrentRow(3); // bold italic
    dialog.sizeList()->setCurrentItem(dialog.sizeList()->findItems(QStringLiteral("24"), Qt::MatchFixedString)[0]);
    dialog.underlineCheck()->setChecked(true);
    dialog.colorButton()->pickColor(rgb(0, 128, 0));
    const FontChoice chosen = dialog.choice();
    EXPECT_EQ(chosen.face, QStringLiteral("Tahoma"));
    EXPECT_EQ(chosen.height, -32);
    EXPECT_EQ(chosen.weight, 700);
    EXPECT_TRUE(chosen.italic);
    EXPECT_TRUE(chosen.underline);
    EXPECT_FALSE(chosen.strikeOut);
    EXPECT_EQ(chosen.colour, rgb(0, 128, 0));
    EXPECT_EQ(dialog.sample()->font().pixelSize(), 32);
}

} // namespace
} // namespace bn::ui
