// The text-box dialog: its lists, what it reads back, its translation and its layout.
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/CTextEditDialog.h"
#include "DrawTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TextBoxValues Values(LONG size)
{
    return {u"Buy milk", u"DejaVu Sans", size, 0x00FF00, 0, 1, 0};
}

} // namespace

TEST(TextEditDialog, SizeListAndSelection)
{
    drawtest::app();
    EXPECT_EQ(QStringList({"8", "9", "10", "11", "12", "14", "16", "20", "24", "21", "26", "32", "42", "64"}),
              CTextEditDialog::SizeList());

    CTextEditDialog listed(Values(24));
    EXPECT_EQ(8, listed.SizeCombo()->currentIndex());
    EXPECT_EQ(QString("DejaVu Sans"), listed.FaceCombo()->currentText());
    EXPECT_GE(listed.FaceCombo()->currentIndex(), 0);

    // A size that is not in the list selects nothing; the box still shows it.
    CTextEditDialog unlisted(Values(13));
    EXPECT_EQ(-1, unlisted.SizeCombo()->currentIndex());
    EXPECT_EQ(13, unlisted.ReadControls().size);

    // Every face once.
    QSet<QString> faces;
    for (int i = 0; i < listed.FaceCombo()->count(); ++i)
        EXPECT_FALSE(faces.contains(listed.FaceCombo()->itemText(i)));
}

TEST(TextEditDialog, ReadingTheControls)
{
    drawtest::app();
    CTextEditDialog dialog(Values(13));
    dialog.TextEdit()->setPlainText("Call Anna\nat five");
    dialog.BoldCheck()->setChecked(true);
    dialog.ItalicCheck()->setChecked(false);
    dialog.UnderlineCheck()->setChecked(true);
    dialog.SetColour(0x0000FF);
    dialog.SizeCombo()->setCurrentIndex(9);
    const TextBoxValues values = dialog.ReadControls();
    EXPECT_EQ(u"Call Anna\nat five", values.text);
    EXPECT_EQ(21, values.size);
    EXPECT_EQ((std::tuple{1, 0, 1}), (std::tuple{values.bold, values.italic, values.underline}));
    EXPECT_EQ(0x0000FFu, values.colour);
    EXPECT_EQ(QColor(255, 0, 0), dialog.TextEdit()->palette().color(QPalette::Text));
    EXPECT_EQ(28, dialog.TextEdit()->font().pixelSize());  // 21 points at 96 dots an inch

    // A size box that holds no size keeps the size the box had.
    for (const char* text : {"", "  ", "abc", "0", "-4"}) {
        dialog.SizeCombo()->setEditText(text);
        EXPECT_EQ(13, dialog.ReadControls().size) << text;
    }
}

TEST(TextEditDialog, TranslatedAndLaidOut)
{
    drawtest::app();
    LanguageTranslator translator;
    translator.LoadLanguageFile(std::string(BN_BRENNIC_RES_DIR) + "/Languages/English.xml");
    CTextEditDialog dialog(Values(10));
    EXPECT_EQ(QString("Text"), dialog.windowTitle());
    EXPECT_EQ(QString("Bold"), dialog.BoldCheck()->text());

    dialog.resize(100, 100);
    dialog.show();
    EXPECT_GE(dialog.width(), CTextEditDialog::MinWidth);
    EXPECT_GE(dialog.height(), CTextEditDialog::MinHeight);
    dialog.resize(500, 300);
    EXPECT_EQ(QRect(7, 97, 486, 196), dialog.TextEdit()->geometry());
    dialog.hide();
}
