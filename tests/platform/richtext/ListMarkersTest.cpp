// The list items' own markers: drawn where Qt draws its own, counted as the RTF list asks, and kept
// in step with the editor's list commands.
#include "platform/richtext/ListDefinition.h"
#include "platform/richtext/ListMarker.h"
#include "platform/richtext/ListMarkerPainter.h"
#include "platform/richtext/PreviewView.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "support/ListMarkersOf.h"
#include "support/QtApp.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace
{

using namespace bn::richtext;

// Three items of one list in `style`, their text in `format` (the blocks' own format stays plain);
// with `own`, each item has its own marker from a definition that numbers as Qt does.
void buildList(QTextDocument& doc, QTextListFormat::Style style, const QTextCharFormat& format, bool own)
{
    QTextCursor cursor(&doc);
    QTextListFormat list;
    list.setStyle(style);
    list.setIndent(1);
    if (own) {
        ListDefinition definition;
        definition.levels[0].form = numberFormOf(style);
        definition.levels[0].text = QString(QChar(0)) + QLatin1Char('.');
        setListDefinition(list, definition, newListIdentity());
    }
    for (int i = 0; i < 3; ++i) {
        if (i > 0) cursor.insertBlock();
        QTextBlockFormat block;
        if (own) setOwnMarker(block);
        cursor.setBlockFormat(block);
        cursor.insertText(QStringLiteral("item %1").arg(i), format);
        if (i == 0)
            cursor.createList(list);
        else
            cursor.block().previous().textList()->add(cursor.block());
    }
}

QImage render(const QTextDocument& doc, bool own)
{
    QImage image(240, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    if (own) paintListMarkers(painter, doc, ListMarkers(doc), QRectF(image.rect()), Qt::black);
    return image;
}

TEST(ListMarkerPainting, OwnMarkersStandWhereQtDrawsItsOwn)
{
    bn::test::qtApp();
    QTextCharFormat plain;
    QTextCharFormat large;
    large.setFontPointSize(18);
    large.setForeground(QColor(0xC0, 0x20, 0x20));
    for (const auto style : {QTextListFormat::ListDecimal, QTextListFormat::ListUpperRoman, QTextListFormat::ListDisc,
                             QTextListFormat::ListCircle, QTextListFormat::ListSquare}) {
        for (const QTextCharFormat& format : {plain, large}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " size " << format.fontPointSize());
            QTextDocument qt, own;
            qt.setTextWidth(240);
            own.setTextWidth(240);
            buildList(qt, style, format, false);
            buildList(own, style, format, true);
            const QImage drawnByQt = render(qt, false);
            EXPECT_NE(render(own, false), drawnByQt) << "Qt leaves the own markers out";
            EXPECT_EQ(render(own, true), drawnByQt);
        }
    }
}

// The print preview draws the own markers too.
TEST(ListMarkerPainting, ThePrintPreviewShowsTheOwnMarkers)
{
    bn::test::qtApp();
    const QPageLayout page(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    QImage pages[2];
    for (const bool own : {false, true}) {
        QTextDocument doc;
        buildList(doc, QTextListFormat::ListDecimal, QTextCharFormat(), own);
        PreviewView view;
        view.setDocument(doc, page);
        QImage& image = pages[own];
        image = QImage(view.pageSizePixels().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.paintPage(painter, 0);
    }
    EXPECT_EQ(pages[1], pages[0]);
}

TEST(ListNumbers, NumberFormsCountAsWordProcessorsDo)
{
    const struct {
        int value, form;
        const char* text;
    } cases[] = {{3, Decimal, "3"},
                 {7, DecimalZero, "07"},
                 {12, DecimalZero, "12"},
                 {4, UpperRoman, "IV"},
                 {1994, LowerRoman, "mcmxciv"},
                 {4000, UpperRoman, "4000"},
                 {1, LowerLetter, "a"},
                 {26, UpperLetter, "Z"},
                 {28, LowerLetter, "bb"},
                 {0, LowerLetter, "0"},
                 {5, NoNumber, ""},
                 {6, 57, "6"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.form), QString::fromLatin1(c.text)) << c.value << " " << c.form;
}

// The list: a decimal level above a letter level.
const QString kOutline = QStringLiteral(
    "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;"
    "}"
    "{\\levelnumbers\\'01;}\\li720\\fi-360}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01.;}"
    "{\\levelnumbers\\'01;}\\li1440\\fi-360}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
    "\\listoverridecount0\\ls1}}\\pard\\ls1\\ilvl0\\li720\\fi-360 One\\par\\pard\\ls1\\ilvl1\\li1440\\fi-360 sub of one"
    "\\par\\pard\\ls1\\ilvl0\\li720\\fi-360 Two\\par\\pard\\ls1\\ilvl1\\li1440\\fi-360 sub of two\\par}");

// Moving an item of an RTF list to another level gives it that level's form and number, the items
// after it renumber, and the note written then reads back with the same numbers.
TEST(ListMarkerEditing, AnItemMovedToAnotherLevelTakesThatLevelsNumbers)
{
    bn::test::qtApp();
    RichTextControl control;
    ASSERT_TRUE(control.setRichText(kOutline));
    QTextCursor cursor = control.document()->find(QStringLiteral("Two"));
    control.setTextCursor(cursor);
    control.runCommand(EditorCommand::IncreaseIndent);
    EXPECT_EQ(bn::test::listMarkersOf(*control.document()), QStringList({"1.", "a.", "b.", "c."}));
    EXPECT_EQ(control.textCursor().currentList()->format().style(), QTextListFormat::ListLowerAlpha);

    QTextDocument again;
    ASSERT_TRUE(readRtf(control.rtfText().toLatin1(), again));
    EXPECT_EQ(bn::test::listMarkersOf(again), QStringList({"1.", "a.", "b.", "c."}));

    control.runCommand(EditorCommand::DecreaseIndent);
    EXPECT_EQ(bn::test::listMarkersOf(*control.document()), QStringList({"1.", "a.", "2.", "a."}));
    // A new item after "sub of one" on the top level: "Two" becomes 3.
    cursor = control.document()->find(QStringLiteral("sub of one"));
    cursor.movePosition(QTextCursor::EndOfBlock);
    control.setTextCursor(cursor);
    control.textCursor().insertBlock();
    control.textCursor().insertText(QStringLiteral("new"));
    control.runCommand(EditorCommand::DecreaseIndent);
    EXPECT_EQ(bn::test::listMarkersOf(*control.document()), QStringList({"1.", "a.", "2.", "3.", "a."}));
}

// A numbered item the editor made moves one level a click, either way, and numbers on with the items
// of the level it joins; at the top level "Decrease indent" leaves it there.
TEST(ListMarkerEditing, ANumberedItemMovesOneLevelAClickAndNumbersOnWithItsLevel)
{
    bn::test::qtApp();
    RichTextControl control;
    control.setPlainText(QStringLiteral("one\ntwo\nthree"));
    control.selectAll();
    control.runCommand(EditorCommand::Numbering);
    control.setTextCursor(control.document()->find(QStringLiteral("two")));
    const auto depth = [&] {
        const QTextBlock block = control.textCursor().block();
        return block.blockFormat().indent() + (block.textList() ? block.textList()->format().indent() : 0);
    };
    ASSERT_EQ(depth(), 1);
    control.runCommand(EditorCommand::IncreaseIndent);
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(bn::test::listMarkersOf(*control.document()), QStringList({"1.", "1.", "2."}));
    control.runCommand(EditorCommand::DecreaseIndent);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(bn::test::listMarkersOf(*control.document()), QStringList({"1.", "2.", "3."}));
    control.runCommand(EditorCommand::DecreaseIndent);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(bn::test::listMarkersOf(*control.document()), QStringList({"1.", "2.", "3."}));
    EXPECT_EQ(control.document()->begin().textList(), control.textCursor().block().textList()) << "one list again";

    QTextDocument again;
    ASSERT_TRUE(readRtf(control.rtfText().toLatin1(), again));
    EXPECT_EQ(bn::test::listMarkersOf(again), QStringList({"1.", "2.", "3."}));
}

// A paragraph typed before "Numbering" shows its number in its text's font, as the items made after
// it by Return do; a paragraph with a font of its own keeps it.
TEST(ListMarkerEditing, AParagraphTypedBeforeNumberingShowsItsNumberInItsTextsFont)
{
    bn::test::qtApp();
    RichTextControl control;
    QTextCharFormat typed;
    typed.setFontFamilies({QStringLiteral("Arial")});
    typed.setFontPointSize(16);
    typed.setForeground(QColor(0x20, 0x40, 0xC0));
    QTextCursor cursor(control.document());
    cursor.insertText(QStringLiteral("one"), typed);
    QTextCharFormat own;
    own.setFontPointSize(20);
    cursor.insertBlock(QTextBlockFormat(), own);
    cursor.insertText(QStringLiteral("two"), typed);
    control.selectAll();
    control.runCommand(EditorCommand::Numbering);

    const QTextBlock first = control.document()->begin();
    ASSERT_TRUE(first.textList());
    EXPECT_EQ(first.charFormat().fontPointSize(), 16);
    EXPECT_EQ(first.charFormat().fontFamilies().toStringList(), QStringList({"Arial"}));
    EXPECT_EQ(first.charFormat().foreground().color(), typed.foreground().color());
    EXPECT_EQ(first.next().charFormat().fontPointSize(), 20);
    control.document()->undo();
    EXPECT_FALSE(control.document()->begin().textList()) << "one undo step";
}

// A list typed in the editor with items moved levels down is, read again from its RTF (the notes pane
// reads a topic's note each time it is shown), one list of those levels: an item moves between them
// as before, numbered, and a level no item had yet is numbered too.
TEST(ListMarkerEditing, ATypedListReadAgainMovesItsItemsAsBefore)
{
    bn::test::qtApp();
    struct Case {
        const char* item;
        EditorCommand command;
        QStringList after;
    };
    const Case cases[] = {
        {"two", EditorCommand::DecreaseIndent, {"1.", "2.", "1.", "3."}},
        {"three", EditorCommand::DecreaseIndent, {"1.", "1.", "2.", "2."}},
        {"three", EditorCommand::IncreaseIndent, {"1.", "1.", "1.", "2."}},
    };
    for (const Case& c : cases) {
        RichTextControl typed;
        typed.setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
        typed.selectAll();
        typed.runCommand(EditorCommand::Numbering);
        typed.setTextCursor(typed.document()->find(QStringLiteral("two")));
        typed.runCommand(EditorCommand::IncreaseIndent);
        typed.setTextCursor(typed.document()->find(QStringLiteral("three")));
        typed.runCommand(EditorCommand::IncreaseIndent);
        typed.runCommand(EditorCommand::IncreaseIndent);

        RichTextControl again;
        ASSERT_TRUE(again.setRichText(typed.rtfText()));
        ASSERT_EQ(bn::test::listMarkersOf(*again.document()), QStringList({"1.", "1.", "1.", "2."})) << c.item;
        again.setTextCursor(again.document()->find(QString::fromLatin1(c.item)));
        again.runCommand(c.command);
        EXPECT_EQ(bn::test::listMarkersOf(*again.document()), c.after) << c.item;
        for (QTextBlock block = again.document()->begin(); block.isValid(); block = block.next())
            EXPECT_NE(numberFormOf(block.textList()->format().style()), Bullet) << c.item << " " << block.text().toStdString();
    }
}

// Old-style numbered paragraphs (\pn): a continuation paragraph (\pnlvlcont) has no number and keeps
// the numbering going, and a number to start at given after a plain paragraph starts there again.
TEST(ListMarkers, OldStyleNumbersFollowTheFile)
{
    bn::test::qtApp();
    const QString item = QStringLiteral("\\pard{\\pntext %1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}} %2\\par ");
    const QString cont = QStringLiteral("\\pard{\\*\\pn\\pnlvlcont\\pndec} %1\\par ");
    const QString plain = QStringLiteral("\\pard %1\\par ");
    struct Case {
        QString rtf;
        QStringList markers;
    } cases[] = {
        {item.arg("1", "A") + cont.arg("more of A") + item.arg("2", "B") + cont.arg("more of B"), {"1.", "2."}},
        {item.arg("1", "A") + plain.arg("B") + item.arg("1", "C") + item.arg("2", "D") + item.arg("3", "E"),
         {"1.", "1.", "2.", "3."}},
        // A bullet the file gives no text shows the plain bullet, written and read again too.
        {"\\pard{\\*\\pn\\pnlvlblt} A\\par ", {"\u2022"}},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(readRtf(("{\\rtf1 " + c.rtf + "}").toLatin1(), doc));
        EXPECT_EQ(bn::test::listMarkersOf(doc), c.markers) << c.rtf.toStdString();
        QTextDocument again;
        ASSERT_TRUE(readRtf(writeRtf(doc), again));
        EXPECT_EQ(bn::test::listMarkersOf(again), c.markers) << "written and read again: " << c.rtf.toStdString();
    }
}

} // namespace
