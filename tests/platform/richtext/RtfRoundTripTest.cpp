// The RTF reader on a table of inputs, each checked for what it must hold and then written and read
// again, which must give the same document: text, formats, links, pictures, tables and lists.
#include "DocumentDescription.h"
#include "platform/richtext/ListMarker.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "support/ListMarkersOf.h"
#include "support/QtApp.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <gtest/gtest.h>

namespace {

using bn::test::describe;
using bn::richtext::readRichText;
using bn::richtext::readRtf;
using bn::richtext::writeRtf;

// Compares whole-document plain text, so paragraphs are joined by newlines and runs of one
// paragraph are joined with nothing between them.
QString textOf(const QTextDocument& doc)
{
    return doc.toPlainText();
}

// The description of the block that holds `text`.
QString blockOf(const QTextDocument& doc, const QString& text)
{
    // Keeps the most recent "block" line of the description and returns it when the first run line
    // that begins with `text` turns up, so only a prefix of the run has to match; the first
    // matching run wins.
    QString block;
    for (const QString& line : describe(doc)) {
        if (line.startsWith(QLatin1String("block"))) block = line;
        else if (line.startsWith(QStringLiteral("  '") + text)) return block;
    }
    // A miss is recorded as a non-fatal failure, and the empty result then also fails any contains
    // or endsWith check made on it.
    ADD_FAILURE() << "no block with " << text.toStdString();
    return {};
}

QTextCharFormat formatOf(const QTextDocument& doc, const QString& word)
{
    // The search finds the first occurrence only, so each word a case looks up must be unique up
    // to its first appearance in the document.
    const QTextCursor found = doc.find(word);
    EXPECT_FALSE(found.isNull()) << word.toStdString();
    QTextCursor c(found);
    // A cursor's charFormat is the format of the character before its position, so stepping one
    // character past the selection's start gives the format of the word's first character rather
    // than whatever precedes the word.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QString familyOf(const QTextDocument& doc, const QString& word)
{
    // value(0) yields an empty string when no family is set, so a missing font shows up as a
    // comparison failure and not as an out-of-range access.
    return formatOf(doc, word).fontFamilies().toStringList().value(0);
}

QByteArray smallPng()
{
    // A 4 x 3 image with a different colour in each pixel, so a decoder that drops rows or columns
    // cannot reproduce it unnoticed.
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(x * 60, y * 100, 200));
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which holds the complete PNG once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Case {
    // Also becomes the parameterised test's name once each character that is not a letter or digit
    // is replaced by an underscore.
    const char* name;
    QByteArray input;
    // Runs twice: on the document first read from `input`, then on the one read back from the
    // writer's output.
    std::function<void(const QTextDocument&)> check;
};

// A list of the list table: `levels` are its \listlevel groups, the items name their \ilvl.
QByteArray listTable(const QByteArray& levels, const QByteArray& overrides = "\\listoverridecount0")
{
    // Each generated item uses \ls1, which reaches list 1 only through this override entry;
    // \listid is what connects the override to the list.
    return "{\\*\\listtable{\\list\\listtemplateid1" + levels + "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1" +
           overrides + "\\ls1}}";
}

QByteArray items(std::initializer_list<std::pair<int, const char*>> levelsAndTexts)
{
    // Each item opens a fresh paragraph with \pard, so no list or level setting carries over from
    // the item before.
    QByteArray out;
    for (const auto& [level, text] : levelsAndTexts)
        out += "\\pard\\ls1\\ilvl" + QByteArray::number(level) + " " + text + "\\par";
    return out;
}

// Indents of 720 twips (48 pixels at 15 twips a pixel) with a hanging first line of 360; the tests
// expect this level to produce markers such as "1.".
const QByteArray kDecimalLevel = "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\li720\\fi-360}";
// Has twice the decimal level's indent; the tests expect it to produce markers such as "a.".
const QByteArray kLetterLevel = "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\li1440\\fi-360}";

// The list's id, 77, differs from its override's number, so items that say \ls1 are numbered only
// if the reader resolves \ls through the override table.
const QByteArray kWordList =
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid77}}{\\*\\listoverridetable{\\listoverride\\listid77"
    "\\listoverridecount0\\ls1}}";

std::vector<Case> cases()
{
    // Each entry is a single input together with everything it must hold; cases() is evaluated
    // once, when the suite is instantiated.
    std::vector<Case> c;
    c.push_back({"fonts and sizes",
                 "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman Times New Roman;}}"
                 "\\f0\\fs20 Small {\\f1\\fs32\\b Big}{\\i\\ul it}{\\strike x}{\\super 2}\\par}",
                 [](const QTextDocument& d) {
                     // The groups have no spaces between them, so "Big", "it", "x" and "2" run
                     // together in the text.
                     EXPECT_EQ(textOf(d), "Small Bigitx2");
                     EXPECT_EQ(formatOf(d, "Small").fontFamilies().toStringList().value(0), "Arial");
                     // \fs counts half-points: \fs20 becomes 10 points and, below, \fs32 becomes
                     // 16.
                     EXPECT_EQ(formatOf(d, "Small").fontPointSize(), 10);
                     const QTextCharFormat big = formatOf(d, "Big");
                     EXPECT_EQ(big.fontFamilies().toStringList().value(0), "Times New Roman");
                     EXPECT_EQ(big.fontPointSize(), 16);
                     EXPECT_GE(big.fontWeight(), QFont::Bold);
                     EXPECT_TRUE(formatOf(d, "it").fontItalic());
                     EXPECT_TRUE(formatOf(d, "it").fontUnderline());
                     // The bold of the "Big" group must end with that group and not leak into the
                     // text around it.
                     EXPECT_FALSE(formatOf(d, "Small").fontWeight() >= QFont::Bold);
                 }});
    // The colour table's empty first entry leaves index 0 as the automatic colour, so red is \cf1
    // and blue is index 2.
    c.push_back({"colours",
                 "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}{\\cf1 red}{\\cb2 back}"
                 "{\\highlight2 hi}{\\cf0 auto}\\par}",
                 [](const QTextDocument& d) {
                     // \cb2 and \highlight2 each set the background from the same table entry, so
                     // both must read back as the same blue.
                     EXPECT_EQ(formatOf(d, "red").foreground().color(), QColor(255, 0, 0));
                     EXPECT_EQ(formatOf(d, "back").background().color(), QColor(0, 0, 255));
                     EXPECT_EQ(formatOf(d, "hi").background().color(), QColor(0, 0, 255));
                     // \cf0 picks the automatic colour, which must leave no foreground brush at
                     // all rather than setting a colour.
                     EXPECT_EQ(formatOf(d, "auto").foreground().style(), Qt::NoBrush);
                 }});
    // Checks escapes in the 0x80 range as well as accented letters, decoded through the declared
    // code page.
    c.push_back({"cp1252 escapes", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), QString::fromUtf8("café € “q”")); }});
    // A font's \fcharset takes priority over \ansicpg for the text set in that font, and \f1 with
    // \fcharset0 switches back to the document's code page.
    c.push_back({"cp1251 through the font's charset",
                 "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 Arial;}}"
                 "\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 {\\f1 caf\\'e9}\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), QString::fromUtf8("Привет café")); }});
    // Without a font table, the \ansicpg number on its own selects how the escaped bytes are
    // decoded.
    c.push_back({"cp1251 as the document's code page", "{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), QString::fromUtf8("Да")); }});
    c.push_back({"unicode with skip counts",
                 "{\\rtf1\\uc1 a\\u8364?b{\\uc2\\u8364\\'80\\'80c}\\u-3937?d\\u55357?\\u56832?\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d), QString::fromUtf8("a€b€c") + QChar(0xF09F) + "d" + QString::fromUtf8("😀"));
                 }});
    // The link's target comes from the HYPERLINK instruction; the \\o tooltip switch must not end
    // up in the href, and only the fldrslt text appears in the document.
    c.push_back({"hyperlink field",
                 "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst{HYPERLINK "
                 "\"https://example.org/a?b=1\" \\\\o \"tip\"}}{\\fldrslt{\\ul\\cf1 site}}} after\\par}",
                 [](const QTextDocument& d) {
                     // The field contributes only "site", so the whole text is "site after".
                     EXPECT_EQ(textOf(d), "site after");
                     EXPECT_EQ(formatOf(d, "site").anchorHref(), "https://example.org/a?b=1");
                     EXPECT_TRUE(formatOf(d, "site").isAnchor());
                     EXPECT_FALSE(formatOf(d, "after").isAnchor());
                 }});
    // A long target is kept whole, and an instruction of many words costs its length, not its square.
    const QByteArray longTarget = "https://example.org/" + QByteArray(1 << 20, 'x');
    // Each piece is a space and an escaped backslash before w, so the instruction holds 200,000
    // switch words after its target.
    QByteArray manyWords;
    for (int i = 0; i < 200000; ++i) manyWords += " \\\\w";
    c.push_back({"a link of a mebibyte",
                 "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"" + longTarget + "\"}}{\\fldrslt long}}"
                 "{\\field{\\*\\fldinst{HYPERLINK \"short\"" + manyWords + "}}{\\fldrslt many}}\\par}",
                 [longTarget](const QTextDocument& d) {
                     // 1 << 20 x's after the prefix: the whole target must come back unshortened.
                     EXPECT_EQ(formatOf(d, "long").anchorHref(), QString::fromLatin1(longTarget));
                     // The switches after the quoted target must leave the href as the target
                     // alone.
                     EXPECT_EQ(formatOf(d, "many").anchorHref(), "short");
                 }});
    c.push_back({"bookmarks name the text they hold, a link's among it",
                 "{\\rtf1 {\\*\\bkmkstart anchor}{\\field{\\*\\fldinst{HYPERLINK \"other.mmap#xpointer(/a)\"}}"
                 "{\\fldrslt{two {\\*\\bkmkstart in\\u233?}chars}}}{\\*\\bkmkend anchor} and{\\*\\bkmkend in\\u233?} "
                 "{\\*\\bkmkstart empty}{\\*\\bkmkend empty}{\\*\\bkmkend never}{\\info{\\*\\bkmkstart skipped}}after\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d), "two chars and after");
                     // "two" lies inside "anchor" only; "chars" also lies inside the second
                     // bookmark, which opens within the link's result.
                     EXPECT_EQ(formatOf(d, "two").anchorNames(), QStringList{"anchor"});
                     EXPECT_EQ(formatOf(d, "chars").anchorNames(), (QStringList{"anchor", QString::fromUtf8("iné")}));
                     EXPECT_EQ(formatOf(d, "chars").anchorHref(), "other.mmap#xpointer(/a)");
                     // The second bookmark ends after "and", outside the link, so "and" has the
                     // name but is not an anchor.
                     EXPECT_EQ(formatOf(d, "and").anchorNames(), QStringList{QString::fromUtf8("iné")});
                     EXPECT_FALSE(formatOf(d, "and").isAnchor());
                     EXPECT_TRUE(formatOf(d, "after").anchorNames().isEmpty());
                 }});
    c.push_back({"PNG picture",
                 "{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal120\\pichgoal90 " + smallPng().toHex() + "}b\\par}",
                 [](const QTextDocument& d) {
                     const QStringList desc = describe(d);
                     ASSERT_GE(desc.size(), 3);
                     // "shown 8x6" comes from \picwgoal120 and \pichgoal90 at 15 twips a pixel:
                     // 120 / 15 = 8 and 90 / 15 = 6. The bitmap itself stays 4x3.
                     EXPECT_TRUE(desc[2].startsWith("  image 4x3 shown 8x6")) << desc[2].toStdString();
                 }});
    // \clcbpat1 is set for the first cell only, and the first cell of row one holds two paragraphs
    // ("b" and "b2" around \par).
    c.push_back({"table with a filled cell",
                 "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\trowd\\clcbpat1\\cellx1440\\cellx2880"
                 "\\pard\\intbl a\\cell b\\par b2\\cell\\row\\trowd\\cellx1440\\cellx2880\\pard\\intbl c\\cell d\\cell\\row"
                 "\\pard after\\par}",
                 [](const QTextDocument& d) {
                     const QStringList desc = describe(d);
                     // Colour index 1 is yellow, which the description writes as #ffff00; a cell
                     // with no fill is written as "-".
                     EXPECT_TRUE(desc.join('\n').contains("cell=0,0 of 2x2 fill=#ffff00")) << desc.join('\n').toStdString();
                     EXPECT_TRUE(desc.join('\n').contains("cell=1,1 of 2x2 fill=-"));
                     EXPECT_TRUE(d.toPlainText().contains("b\nb2"));
                     EXPECT_TRUE(d.toPlainText().endsWith("after"));
                 }});
    // Combines a list-table list with the older \pn bullet form; the \listtext and \pntext groups
    // are printed markers and must not appear in the text.
    c.push_back({"numbered list and old-style bullets",
                 "{\\rtf1" + kWordList +
                     "\\pard\\ls1\\ilvl0{\\listtext 1.\\tab}one\\par{\\listtext 2.\\tab}two\\par"
                     "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}bullet\\par\\pard plain\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d), "one\ntwo\nbullet\nplain");
                     const QStringList desc = describe(d);
                     const QString all = desc.join('\n');
                     // Counts the description lines that carry a list of the given style: two
                     // decimal items and one disc item.
                     EXPECT_EQ(all.count(QStringLiteral("list=%1/1").arg(int(QTextListFormat::ListDecimal))), 2);
                     EXPECT_EQ(all.count(QStringLiteral("list=%1/1").arg(int(QTextListFormat::ListDisc))), 1);
                     // Both numbered items must share a single QTextList, not one list apiece.
                     EXPECT_EQ(d.begin().textList(), d.begin().next().textList());
                 }});
    // Without \levelnorestart, a new item at level 0 makes level 1 start counting again, so "sub
    // of two" is "a." once more.
    c.push_back({"a sublevel restarts after an item above it",
                 "{\\rtf1\\ansi" + listTable(kDecimalLevel + kLetterLevel) +
                     items({{0, "One"}, {1, "sub of one"}, {1, "more"}, {0, "Two"}, {1, "sub of two"}}) + "}",
                 [](const QTextDocument& d) {
                     // listMarkersOf gives one marker per list item in document order.
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1.", "a.", "b.", "2.", "a."}));
                 }});
    c.push_back({"a sublevel that goes on after an item above it",
                 "{\\rtf1\\ansi" +
                     listTable(kDecimalLevel + QByteArray(kLetterLevel).replace("\\levelstartat1", "\\levelstartat1\\levelnorestart")) +
                     items({{0, "One"}, {1, "sub of one"}, {0, "Two"}, {1, "sub of two"}}) + "}",
                 [](const QTextDocument& d) { EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1.", "a.", "2.", "b."})); }});
    // Each level's \leveltext supplies the text around its number, including text before it, a
    // level with no number and a level whose text has no \levelnumbers.
    c.push_back({"the text around a number is the file's",
                 "{\\rtf1\\ansi" +
                     listTable("{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00);}}"
                               "{\\listlevel\\levelnfc2{\\leveltext\\leveltemplateid7\\'03(\\'01)}{\\levelnumbers\\'02;}}"
                               "{\\listlevel\\levelnfc3{\\leveltext\\'01\\'02;}}{\\listlevel\\levelnfc255{\\leveltext\\'02-\\u8211?;}}"
                               "{\\listlevel\\levelnfc0{\\leveltext\\'09<\\'04>;}}") +
                     items({{0, "paren"}, {1, "roman"}, {2, "bare"}, {3, "none"}, {4, "count beyond the text"}, {0, "again"}}) + "}",
                 [](const QTextDocument& d) {
                     // "again" returns to level 0, whose count continues from "paren": 1 becomes
                     // 2, giving "2)".
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1)", "(i)", "A", QString::fromUtf8("-–"), "<1>", "2)"}));
                 }});
    // A level's text can include the numbers of the levels above it; "straight down" goes from
    // level 0 to level 2 directly, and the skipped level 1 still shows as 1.
    c.push_back({"numbers of higher levels in a level's text",
                 "{\\rtf1\\ansi" +
                     listTable(kDecimalLevel + "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}"
                               "{\\listlevel\\levelnfc4{\\leveltext\\'06\\'00.\\'01.\\'02);}}") +
                     items({{0, "One"}, {0, "Two"}, {1, "first"}, {2, "deep"}, {1, "second"}, {0, "Three"}, {2, "straight down"}}) + "}",
                 [](const QTextDocument& d) {
                     // Tracing it: "first" under "Two" is 2.1., "deep" under it 2.1.a), "second"
                     // 2.2., and after "Three" the skipped level gives 3.1.a).
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1.", "2.", "2.1.", "2.1.a)", "2.2.", "3.", "3.1.a)"}));
                 }});
    // The override's \listoverridestartat value 9 replaces the level's start at 3, so level 0
    // counts 9 and then 10; the other two levels check the number forms the tests expect.
    c.push_back({"numbers a list starts at, its override's and its forms",
                 "{\\rtf1\\ansi" +
                     listTable(QByteArray(kDecimalLevel).replace("\\levelstartat1", "\\levelstartat3") +
                                   "{\\listlevel\\levelnfc22{\\leveltext\\'02\\'01.;}}{\\listlevel\\levelnfc1\\levelstartat4{\\leveltext\\'01\\'02;}}",
                               "\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat9}") +
                     items({{0, "nine"}, {1, "zero one"}, {1, "zero two"}, {2, "four"}, {0, "ten"}}) + "}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"9.", "01.", "02.", "IV", "10."}));
                 }});
    // The item that \cell ends, not \par, must still be a numbered list item.
    c.push_back({"a list item that ends its table cell",
                 "{\\rtf1" + kWordList + "\\trowd\\cellx2000\\pard\\intbl\\ls1\\ilvl0 one\\par two\\cell\\row}",
                 [](const QTextDocument& d) { EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1.", "2."})); }});
    // A picture written after a list paragraph in the same group must be kept; it becomes an
    // object replacement character in the text and takes no list marker.
    c.push_back({"a picture kept as it stands after other content of its group",
                 "{\\rtf1" + kWordList + "{\\pard\\ls1\\ilvl0 one\\par\\pard\\pict\\wmetafile8\\picw2540\\pich2540 0100}\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1."}));
                     EXPECT_EQ(textOf(d), QStringLiteral("one\n") + QChar(QChar::ObjectReplacementCharacter));
                 }});
    // Tables inside \info or a \pict are not read: the Courier font table, the override for
    // \listid9 and the red colour table must all leave the outer document as it is.
    c.push_back({"no list, font or colour table inside a picture or a skipped destination",
                 "{\\rtf1{\\fonttbl{\\f0 Arial;}}" + kWordList + "{\\info{\\fonttbl{\\f0 Courier;}}}\\pard\\ls1\\ilvl0\\f0 one"
                 "{\\pict\\wmetafile8\\picw2540\\pich2540 01{\\*\\listoverridetable{\\listoverride\\listid9\\ls1}}"
                 "{\\colortbl;\\red255\\green0\\blue0;}{\\pict\\pngblip 00}00}\\par\\pard\\ls1\\ilvl0\\cf1 two\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1.", "2."}));
                     // "one" stays in Arial from the outer font table, not Courier from the one
                     // inside \info.
                     EXPECT_EQ(familyOf(d, "one"), "Arial");
                     // \cf1 finds no colour because the only colour table lies inside the picture,
                     // so "two" has no foreground brush.
                     EXPECT_EQ(formatOf(d, "two").foreground().style(), Qt::NoBrush);
                 }});
    // An item that comes before the list table still has to be numbered, and its block's
    // description must show "(own)".
    c.push_back({"a list table after the list's first item",
                 "{\\rtf1\\pard\\ls1\\ilvl0 one\\par" + kWordList + "\\pard\\ls1\\ilvl0 two\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1.", "2."}));
                     EXPECT_TRUE(blockOf(d, "one").contains("(own)")) << blockOf(d, "one").toStdString();
                 }});
    // The older \pn form: \pntxtb gives the text before the number and \pntxta the text after;
    // "bare" opens a new \pard with no start, so it restarts at 1.
    c.push_back({"old-style numbers with the text around them",
                 "{\\rtf1\\ansi\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta)}}a\\par b\\par"
                 "\\pard{\\*\\pn\\pnlvlbody\\pndec}bare\\par"
                 "\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4{\\pntxtb (}{\\pntxta )}}four\\par\\pard plain\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d), "a\nb\nbare\nfour\nplain");
                     // \pnucrm with \pnstart4 gives an upper-case roman IV, and the given text
                     // surrounds it.
                     EXPECT_EQ(bn::test::listMarkersOf(d), QStringList({"1)", "2)", "1", "(IV)"}));
                 }});
    c.push_back({"control characters are no text",
                 "{\\rtf1\\ansi A\\'00B\\'05C\\u7?D\\'1fE\\tab F\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), "ABCDE\tF"); }});
    // Unknown words and words with numbers are passed over; an ignorable destination and any group
    // nested in it are skipped, as are \info and \stylesheet.
    c.push_back({"unknown words and ignorable destinations",
                 "{\\rtf1\\foo\\bar123 x{\\*\\unknowndest junk{\\nested more}}{\\*\\generator gen;}y"
                 "{\\info{\\title t}}{\\stylesheet{\\s0 Normal;}}z\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), "xyz"); }});
    // Measurements in twips become pixels at 15 twips each: \li720 is 48, \fi-360 is -24, \sb150
    // is 10 and \tx2880 is 192.
    c.push_back({"tabs, line breaks and paragraph formats",
                 "{\\rtf1\\pard\\qc\\li720\\fi-360\\sb150\\tqr\\tx2880 a\\tab b\\line c\\par\\pard\\qr right\\~x\\par}",
                 [](const QTextDocument& d) {
                     const QTextBlock first = d.begin();
                     // \line becomes U+2028 inside the same block rather than starting a new one.
                     EXPECT_EQ(first.text(), QStringLiteral("a\tb") + QChar(0x2028) + "c");
                     EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
                     EXPECT_EQ(first.blockFormat().leftMargin(), 48);
                     EXPECT_EQ(first.blockFormat().textIndent(), -24);
                     EXPECT_EQ(first.blockFormat().topMargin(), 10);
                     ASSERT_EQ(first.blockFormat().tabPositions().size(), 1);
                     EXPECT_EQ(first.blockFormat().tabPositions()[0].position, 192);
                     EXPECT_EQ(first.blockFormat().tabPositions()[0].type, QTextOption::RightTab);
                     // \~ gives a no-break space, U+00A0.
                     EXPECT_EQ(first.next().text(), QStringLiteral("right") + QChar(0xA0) + "x");
                 }});
    // A header with no version number and no content must read as an empty document rather than
    // fail.
    c.push_back({"empty notes", "{\\rtf\\ansi}", [](const QTextDocument& d) { EXPECT_TRUE(d.isEmpty()); }});
    // The font table's entries have no braces, and the text in \f1 must decode through that font's
    // \fcharset78, not the \ansicpg10001 of the document.
    c.push_back({"Mac Japanese through the font's character set",
                 "{\\rtf1\\mac\\ansicpg10001{\\fonttbl\\f0\\fswiss\\fcharset77 Helvetica;\\f1\\fnil\\fcharset78 HiraKakuPro-W3;}"
                 "\\f1 \\'82\\'cd\\'82\\'b6\\'82\\'df\\'82\\'c9\\f0 \\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d), QString::fromUtf8("はじめに"));
                     // The font's name must survive as the family, read from an entry not wrapped
                     // in its own group.
                     EXPECT_EQ(familyOf(d, QString::fromUtf8("はじめに")), "HiraKakuPro-W3");
                 }});
    // \mac with no \ansicpg chooses Mac Roman for the escaped bytes.
    c.push_back({"Mac Roman as the document's code page", "{\\rtf1\\mac caf\\'8e \\'a5\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), QString::fromUtf8("café •")); }});
    // The font's name is itself escaped bytes, to be decoded through the font's own \fcharset134
    // and not the document's code page.
    c.push_back({"font name in the font's code page",
                 "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 \\'d0\\'c2\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d), QString::fromUtf8("新"));
                     EXPECT_EQ(familyOf(d, QString::fromUtf8("新")), QString::fromUtf8("宋体"));
                 }});
    c.push_back({"font name with a Unicode escape",
                 "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 M\\u252?ller Sans;}}\\f0 text\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(familyOf(d, "text"), QString::fromUtf8("Müller Sans")); }});
    c.push_back({"Unicode alternative of \\upr", "{\\rtf1\\ansi before [{\\upr{G}{\\*\\ud{\\u915?}}}] after\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), QString::fromUtf8("before [Γ] after")); }});
    // A group that opens with "*" and no backslash before it is still treated as ignorable, so the
    // generator text is skipped.
    c.push_back({"star without its backslash", "{\\rtf1 text{*\\generator Junk 1.0;} more\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), "text more"); }});
    // Here "*" is followed by an escaped brace and not by a control word, so the star and the
    // brace are both text.
    c.push_back({"a star and an escaped brace beginning a group are text", "{\\rtf1 a{*\\{}b\\par c\\par}",
                 [](const QTextDocument& d) { EXPECT_EQ(textOf(d), "a*{b\nc"); }});
    // The nested cell's text sits inside \nesttableprops; it must still be kept, as a paragraph of
    // the outer one-cell table.
    c.push_back({"nested cell text inside the nested row's properties",
                 "{\\rtf1\\ansi\\trowd\\cellx3000\\intbl A\\par\\itap2{\\*\\nesttableprops\\trowd\\cellx1000 B\\nestcell"
                 "\\nestrow}\\itap1\\cell\\row}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d).trimmed(), "A\nB");
                     // The description of "B" shows the outer table, 1x1 with width 3000: the
                     // nested table is not made into a table of its own.
                     EXPECT_TRUE(blockOf(d, "B").contains("cell=0,0 of 1x1 fill=- span=1x1 widths=3000"))
                         << blockOf(d, "B").toStdString();
                 }});
    // A nested table in the layout that word processors produce: its cells land as paragraphs in
    // the outer table's first cell, and \nonesttables text is not read.
    c.push_back({"nested table as word processors write it",
                 "{\\rtf1\\ansi\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 A\\par\\pard\\intbl\\itap2 B\\nestcell C\\nestcell"
                 "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
                 "\\pard\\intbl\\itap1\\cell D\\cell\\row\\pard after\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d).trimmed(), "A\nB\nC\nD\nafter");
                     // "C" belongs to the outer cell 0,0, whose widths come from the outer row's
                     // edges 3000 and 6000.
                     EXPECT_TRUE(blockOf(d, "C").contains("cell=0,0 of 1x2 fill=- span=1x1 widths=3000/3000"))
                         << blockOf(d, "C").toStdString();
                     EXPECT_TRUE(blockOf(d, "D").contains("cell=0,1 of 1x2"));
                 }});
    // Rows with different edges share a grid made from every edge: 3000, 6000 and 9000, so the
    // single 9000-twip cell in the first row spans all three columns.
    c.push_back({"rows with different cells",
                 "{\\rtf1\\ansi\\trowd\\cellx9000 \\intbl Approval\\cell\\row \\trowd\\cellx3000\\cellx6000\\cellx9000 "
                 "\\intbl Date\\cell By\\cell Comments\\cell\\row}",
                 [](const QTextDocument& d) {
                     const QString widths = QStringLiteral(" widths=3000/3000/3000");
                     // Once its position and span are aligned with those of "Date", the "Approval"
                     // description must match it exactly: the same table, widths and fill.
                     EXPECT_EQ(blockOf(d, "Approval"), blockOf(d, "Date").replace("cell=1,0", "cell=0,0").replace("span=1x1", "span=1x3"));
                     EXPECT_TRUE(blockOf(d, "Approval").endsWith("cell=0,0 of 2x3 fill=- span=1x3" + widths))
                         << blockOf(d, "Approval").toStdString();
                     EXPECT_TRUE(blockOf(d, "By").endsWith("cell=1,1 of 2x3 fill=- span=1x1" + widths));
                     EXPECT_TRUE(blockOf(d, "Comments").endsWith("cell=1,2 of 2x3 fill=- span=1x1" + widths));
                 }});
    // \clvmgf/\clvmrg merge down and \clmgf/\clmrg merge across; the cells that \clmrg and \clvmrg
    // cover add no text of their own.
    c.push_back({"cells merged across and down",
                 "{\\rtf1\\ansi\\trowd\\clvmgf\\cellx2000\\clmgf\\cellx4000\\clmrg\\cellx6000\\intbl Tall\\cell Wide\\cell\\cell\\row"
                 "\\trowd\\clvmrg\\cellx2000\\cellx4000\\cellx6000\\intbl\\cell x\\cell y\\cell\\row}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d).trimmed(), "Tall\nWide\nx\ny");
                     EXPECT_TRUE(blockOf(d, "Tall").contains("cell=0,0 of 2x3 fill=- span=2x1")) << blockOf(d, "Tall").toStdString();
                     EXPECT_TRUE(blockOf(d, "Wide").contains("cell=0,1 of 2x3 fill=- span=1x2"));
                     EXPECT_TRUE(blockOf(d, "x").contains("cell=1,1 of 2x3 fill=- span=1x1"));
                     EXPECT_TRUE(blockOf(d, "y").contains("cell=1,2 of 2x3"));
                 }});
    // The \clmrg cell repeats edge 3000 and so has no width; "Wide" has nothing to span and stays
    // a 1x1 cell in a three-column grid.
    c.push_back({"a cell merged across that repeats the edge before it",
                 "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\\clmgf\\cellx3000\\clmrg\\cellx3000\\intbl a\\cell b\\cell Wide\\cell\\cell\\row"
                 "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl c\\cell d\\cell e\\cell\\row}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d).trimmed(), "a\nb\nWide\nc\nd\ne");
                     EXPECT_TRUE(blockOf(d, "Wide").endsWith("cell=0,2 of 2x3 fill=- span=1x1 widths=1000/1000/1000"))
                         << blockOf(d, "Wide").toStdString();
                     EXPECT_TRUE(blockOf(d, "e").contains("cell=1,2 of 2x3"));
                 }});
    // The same merges in every row still leave five columns, each merged pair spanning two of
    // them.
    c.push_back({"cells merged across alike in every row",
                 "{\\rtf1\\ansi\\trowd\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\clmgf\\cellx4000\\clmrg\\cellx5000"
                 "\\intbl a\\cell b\\cell\\cell c\\cell\\cell\\row"
                 "\\trowd\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\clmgf\\cellx4000\\clmrg\\cellx5000"
                 "\\intbl d\\cell e\\cell\\cell f\\cell\\cell\\row}",
                 [](const QTextDocument& d) {
                     EXPECT_TRUE(blockOf(d, "b").endsWith("cell=0,1 of 2x5 fill=- span=1x2 widths=1000/1000/1000/1000/1000"))
                         << blockOf(d, "b").toStdString();
                     EXPECT_TRUE(blockOf(d, "f").contains("cell=1,3 of 2x5 fill=- span=1x2"));
                 }});
    // A cell merged both across and down, written as four parts, must come out as one 2x2 cell.
    c.push_back({"a cell merged across and down, each row in parts",
                 "{\\rtf1\\ansi\\trowd\\clvmgf\\clmgf\\cellx1000\\clvmgf\\clmrg\\cellx2000\\cellx3000\\intbl Big\\cell\\cell x\\cell\\row"
                 "\\trowd\\clvmrg\\clmgf\\cellx1000\\clvmrg\\clmrg\\cellx2000\\cellx3000\\intbl\\cell\\cell y\\cell\\row}",
                 [](const QTextDocument& d) {
                     EXPECT_EQ(textOf(d).trimmed(), "Big\nx\ny");
                     EXPECT_TRUE(blockOf(d, "Big").contains("cell=0,0 of 2x3 fill=- span=2x2")) << blockOf(d, "Big").toStdString();
                     EXPECT_TRUE(blockOf(d, "y").contains("cell=1,2 of 2x3"));
                 }});
    // The empty paragraph that opens the document before the table must keep its \sa400, while the
    // cell paragraph below gets no space after it.
    c.push_back({"space after the empty paragraph before a table that opens the document",
                 "{\\rtf1\\ansi\\pard\\sa400\\par\\trowd\\cellx2000\\pard\\intbl A\\cell\\row\\pard\\sb200 after\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_TRUE(d.begin().text().isEmpty());
                     // 400 twips over 15 twips a pixel.
                     EXPECT_EQ(d.begin().blockFormat().bottomMargin(), 400 / 15.0);
                     EXPECT_EQ(blockOf(d, "A").contains("bottom=0"), true) << blockOf(d, "A").toStdString();
                 }});
    // \cbpat shades this paragraph alone; the following \pard must clear it.
    c.push_back({"paragraph shading",
                 "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\pard\\cbpat1 shaded\\par\\pard plain\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_TRUE(blockOf(d, "shaded").contains("shade=#ffff00"));
                     EXPECT_FALSE(blockOf(d, "plain").contains("shade="));
                 }});
    // A paragraph's border words are kept as RTF words, with each colour index replaced by its hex
    // colour; a cell's border, given beside \box, must not end up on the paragraph.
    c.push_back({"paragraph borders, and a cell's beside them",
                 "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\pard\\brdrb\\brdrs\\brdrw10\\brsp20\\brdrcf1 ruled\\par"
                 "\\trowd\\clbrdrt\\brdrs\\brdrcf2\\cellx2000\\pard\\intbl\\box\\brdrdb\\brdrcf2 boxed\\cell\\row\\pard plain\\par}",
                 [](const QTextDocument& d) {
                     EXPECT_TRUE(blockOf(d, "ruled").contains("borders=\\brdrb\\brdrs\\brdrw10\\brsp20\\brdrcf#ff0000"))
                         << blockOf(d, "ruled").toStdString();
                     EXPECT_TRUE(blockOf(d, "boxed").contains("borders=\\box\\brdrdb\\brdrcf#0000ff"));
                     // The \pard after the table must drop the border settings from the paragraph
                     // before.
                     EXPECT_FALSE(blockOf(d, "plain").contains("borders="));
                 }});
    return c;
}

class RtfRoundTrip : public ::testing::TestWithParam<Case> {
protected:
    // Creates the Qt application that each test needs before any document or image is made.
    void SetUp() override { bn::test::qtApp(); }
};

TEST_P(RtfRoundTrip, ReadsWritesAndReadsBackTheSameDocument)
{
    // Each case is read, checked, written, read back, compared with the first document as
    // described, and checked again.
    const Case& c = GetParam();
    QTextDocument first;
    QString error;
    ASSERT_TRUE(readRtf(c.input, first, &error)) << error.toStdString();
    c.check(first);

    const QByteArray written = writeRtf(first);
    // The writer's output must be plain ASCII; anything beyond that must be written as an escape.
    for (char ch : written) ASSERT_TRUE(uchar(ch) < 0x80) << "the writer's output is 7-bit";
    QTextDocument second;
    ASSERT_TRUE(readRtf(written, second, &error)) << error.toStdString() << "\n" << written.toStdString();
    // Comparing the two descriptions line by line covers text, formats, lists and tables at once;
    // the written RTF is printed to help a reader.
    EXPECT_EQ(describe(first).join('\n').toStdString(), describe(second).join('\n').toStdString())
        << written.toStdString();
    c.check(second);
}

// Test names may contain only letters, digits and underscores, so every other character of the
// case name is replaced by one.
INSTANTIATE_TEST_SUITE_P(Inputs, RtfRoundTrip, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string name;
    // The character is cast to uchar before std::isalnum, because negative char values are not
    // allowed as its argument.
    for (char ch : std::string(info.param.name)) name += std::isalnum(uchar(ch)) ? ch : '_';
    return name;
});

// The text before each list item shows its bullet or number to readers without list tables.
TEST(RtfWriting, ListItemsCarryTheirMarkerAsText)
{
    // Built with a cursor and not from RTF, so both markers can only come from the writer.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("dot"));
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("one"));
    cursor.createList(QTextListFormat::ListDecimal);
    const QByteArray rtf = writeRtf(document);
    EXPECT_TRUE(rtf.contains("{\\listtext \\u8226?\\tab}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\listtext 1.\\tab}")) << rtf.constData();
}

// A metafile can't be decoded, but its \pict group must be written back exactly as it was read,
// line breaks included.
TEST(RtfPictures, OtherPictureKindsAreKeptByteForByteAndDrawnAsAPlaceholder)
{
    bn::test::qtApp();
    const QByteArray pict = "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1500\\pichgoal750\n0100090000\n}";
    QTextDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1 x" + pict + "y\\par}", doc));
    const QStringList desc = describe(doc);
    ASSERT_GE(desc.size(), 3);
    // Both sizes match the goal sizes 1500 and 750 twips at 15 twips a pixel: 100 x 50.
    EXPECT_TRUE(desc[2].startsWith("  image 100x50 shown 100x50")) << desc[2].toStdString();
    EXPECT_TRUE(writeRtf(doc).contains(pict));
}

TEST(RtfPictures, PackedBitmapsAreDrawn)
{
    bn::test::qtApp();
    // A 2 x 1 bitmap of 24 bits: header, then one row padded to four bytes (blue, green, red).
    QByteArray dib(40, '\0');
    // Header fields set at their offsets: header size 40, width 2, height 1, one plane, 24 bits a
    // pixel; every other header byte stays zero.
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    // Pixel bytes come in blue, green, red order: 00 00 ff is red and 00 ff 00 is green, and the
    // last two zero bytes pad the six-byte row to eight.
    dib += QByteArray::fromHex("0000ff00ff000000");
    QTextDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1{\\pict\\dibitmap0\\picw2\\pich1 " + dib.toHex() + "}\\par}", doc));
    QTextCursor c(&doc);
    // Stepping past the first character puts the picture's image format at the cursor.
    c.movePosition(QTextCursor::NextCharacter);
    // The image is loaded from the document's resources under the name the image format carries.
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(c.charFormat().toImageFormat().name())).value<QImage>();
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 255, 0));
}

// Input that is not RTF must be taken as plain text: braces, newlines and backslashes all stay as
// they are.
TEST(RtfReading, PlainTextIsReadAsItStands)
{
    bn::test::qtApp();
    QTextDocument doc;
    ASSERT_TRUE(readRichText("line {one}\n\\par two", doc));
    EXPECT_EQ(doc.toPlainText(), "line {one}\n\\par two");
}

// The words that stand for one character each, the destinations whose text is not read, and words
// the reader does not know (which are passed over), each between two letters of text.
TEST(RtfReading, EachControlWordIsFoundByItsWholeName)
{
    // "\emdashes", "\tabs" and "\infos" must not be taken as a shorter known word with letters
    // after it; "\infos" is unknown, so its group's text is kept.
    bn::test::qtApp();
    struct Case {
        const char* word;
        QString text;
    };
    // A null QString, so the expected text becomes just "ab".
    const QString none;
    // The \info, \author, \picprop and \aftncn groups must drop their text even without a leading
    // \*.
    const Case cases[] = {
        {"\\tab ", "\t"},          {"\\emdash ", QString(QChar(0x2014))},  {"\\endash ", QString(QChar(0x2013))},
        {"\\bullet ", QString(QChar(0x2022))}, {"\\lquote ", QString(QChar(0x2018))}, {"\\rquote ", QString(QChar(0x2019))},
        {"\\ldblquote ", QString(QChar(0x201C))}, {"\\rdblquote ", QString(QChar(0x201D))},
        {"\\emspace ", QString(QChar(0x2003))}, {"\\enspace ", QString(QChar(0x2002))},
        {"\\qmspace ", QString(QChar(0x2005))}, {"\\zwj ", QString(QChar(0x200D))}, {"\\zwnj ", QString(QChar(0x200C))},
        {"\\ltrmark ", QString(QChar(0x200E))}, {"\\rtlmark ", QString(QChar(0x200F))},
        {"{\\info secret}", none},    {"{\\author secret}", none}, {"{\\picprop secret}", none},
        {"{\\aftncn secret}", none},  {"{\\*\\unknowndest secret}", none},
        {"\\emdashes ", none},        {"\\tabs ", none},  {"\\a ", none}, {"\\zzz ", none},
        {"{\\infos kept}", "kept"},    {"\\line ", QString(QChar(0x2028))},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        // Each word sits between "a" and "b", so a word that leaks or swallows text shows up
        // directly in the result.
        ASSERT_TRUE(readRtf("{\\rtf1 a" + QByteArray(c.word) + "b}", doc)) << c.word;
        EXPECT_EQ(doc.toRawText(), "a" + c.text + "b") << c.word; // raw: a line break stays U+2028
    }
}

TEST(RtfReading, HostileInputIsRefusedWithoutACrash)
{
    // Every input has to fail with a message and leave the target document empty, even though the
    // document started with text.
    bn::test::qtApp();
    const struct {
        const char* name;
        QByteArray input;
    } refused[] = {
        {"deep groups", "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}"},
        {"huge \\bin", "{\\rtf1{\\pict\\pngblip\\bin2147483647 ab}}"},
        {"negative \\bin", "{\\rtf1{\\pict\\bin-5 ab}}"},
        {"truncated group", "{\\rtf1{\\b bold"},
        {"truncated escape", "{\\rtf1 a\\'4"},
        {"truncated control word", "{\\rtf1 a\\"},
    };
    for (const auto& r : refused) {
        QTextDocument doc;
        doc.setPlainText("old");
        QString error;
        EXPECT_FALSE(readRtf(r.input, doc, &error)) << r.name;
        EXPECT_FALSE(error.isEmpty()) << r.name;
        // Emptied on failure: the "old" text must not survive a refused read.
        EXPECT_TRUE(doc.isEmpty()) << r.name;
    }
}

// Mail programs nest thousands deep; only nesting past the bound is refused.
TEST(RtfReading, DeepNestingReadsUpToTheBound)
{
    // 2714 groups, with colour and bold set at the 2001st, all read; "back" after them has closed
    // every group and must not be bold.
    bn::test::qtApp();
    using bn::richtext::MaxGroupDepth;
    QByteArray mail = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}top ";
    // Only the group at index 2000 sets formats; the deeper ones inherit them, so "deep" is bold
    // and red.
    for (int i = 0; i < 2714; ++i) mail += i == 2000 ? "{\\cf1\\b " : "{";
    mail += "deep" + QByteArray(2714, '}') + " back\\par}";
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(readRtf(mail, doc, &error)) << error.toStdString();
    EXPECT_EQ(doc.toPlainText(), "top deep back");
    EXPECT_GE(formatOf(doc, "deep").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "deep").foreground().color(), QColor(255, 0, 0));
    EXPECT_LT(formatOf(doc, "back").fontWeight(), QFont::Bold);

    const int inner = MaxGroupDepth - 1;  // the document's own group is the first
    ASSERT_TRUE(readRtf("{\\rtf1 " + QByteArray(inner, '{') + "x" + QByteArray(inner, '}') + "}", doc, &error))
        << error.toStdString();
    EXPECT_EQ(doc.toPlainText(), "x");
    // One group past the bound is refused, with this exact message.
    EXPECT_FALSE(readRtf("{\\rtf1 " + QByteArray(inner + 1, '{') + "x" + QByteArray(inner + 1, '}') + "}", doc, &error));
    EXPECT_EQ(error, "groups nested too deep");
}

// Every character set and code page the platform can decode, each by a sample of its own letters.
TEST(RtfReading, CharacterSetsAndCodePagesDecode)
{
    // Each entry names an \fcharset number and escaped bytes whose decoding must equal the sample
    // text.
    bn::test::qtApp();
    const struct {
        int number;
        QByteArray bytes;
        const char* text;
    } charsets[] = {
        {77, "\\'8e\\'a5", "é•"},       {78, "\\'82\\'cd", "は"},     {79, "\\'c7\\'d1", "한"},
        {80, "\\'d0\\'c2", "新"},        {81, "\\'a4\\'a4", "中"},     {85, "\\'e1\\'e2\\'e3", "αβψ"},
        {86, "\\'da\\'dc\\'dd", "Ğİı"}, {88, "\\'88\\'b8", "ął"},    {89, "\\'80\\'e0", "Аа"},
        {128, "\\'82\\'cd", "は"},       {129, "\\'c7\\'d1", "한"},    {130, "\\'88a", "가"},
        {134, "\\'d0\\'c2", "新"},       {136, "\\'a4\\'a4", "中"},    {161, "\\'e1", "α"},
        {204, "\\'c4\\'e0", "Да"},      {222, "\\'a1", "ก"},          {238, "\\'8a", "Š"},
    };
    for (const auto& c : charsets) {
        QTextDocument doc;
        // The font table has a single font, so all the text takes the charset under test.
        ASSERT_TRUE(readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset" + QByteArray::number(c.number) + " F;}}\\f0 " + c.bytes +
                                "\\par}",
                            doc));
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text)) << "\\fcharset" << c.number;
    }
    const struct {
        const char* words;
        QByteArray bytes;
        const char* text;
    } codePages[] = {
        {"\\mac", "\\'8e", "é"},
        {"\\mac\\ansicpg10001", "\\'82\\'cd", "は"},
        {"\\mac\\ansicpg10079", "\\'8e\\'8f", "éè"},
        {"\\ansi\\ansicpg20866", "\\'c1", "а"},
        {"\\ansi\\ansicpg65001", "\\'e2\\'82\\'ac", "€"},
        {"\\ansi\\ansicpg12345", "\\'80", "€"},  // unknown: read as 1252
    };
    for (const auto& c : codePages) {
        QTextDocument doc;
        // No font table here: the header words alone choose the decoding.
        ASSERT_TRUE(readRtf(QByteArray("{\\rtf1") + c.words + " " + c.bytes + "\\par}", doc));
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text)) << c.words;
    }
}

// Font names that are not ASCII are written so that they read back, whatever their script.
TEST(RtfWriting, FontNamesReadBack)
{
    // Covers names in several scripts as well as a plain ASCII one.
    bn::test::qtApp();
    for (const char* name : {"宋体", "Müller Sans", "ヒラギノ角ゴ Pro W3", "Arial"}) {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat format;
        // A family list holding only the name under test.
        format.setFontFamilies({QString::fromUtf8(name)});
        cursor.insertText(QStringLiteral("text"), format);
        QTextDocument again;
        ASSERT_TRUE(readRtf(writeRtf(doc), again));
        QTextDocument third;  // a second save and load
        ASSERT_TRUE(readRtf(writeRtf(again), third));
        // The name is compared after the second round trip, so a name that reads back once but not
        // again still fails.
        EXPECT_EQ(formatOf(third, "text").fontFamilies().toStringList().value(0), QString::fromUtf8(name));
    }
}

// Text that starts with "*" keeps it, whatever follows: a run's group opening with "*\\u..." was read
// back as an ignorable group, and the text was gone.
TEST(RtfWriting, TextStartingWithAStarReadsBack)
{
    // Each text is followed by a bold run beginning with "*" and a non-ASCII letter, which the
    // writer puts in its own group.
    bn::test::qtApp();
    for (const char* text : {"*\xC3\xB3 accent", "*\xC3\xA9", "** bold stars", "*", "a*b"}) {
        SCOPED_TRACE(text);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QString::fromUtf8(text));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The bold format forces a group of its own for this run, so the star opens a group.
        cursor.insertText(QString::fromUtf8("*\xC3\xBC"), bold);
        QTextDocument again;
        ASSERT_TRUE(readRtf(writeRtf(doc), again));
        // Only the plain text is compared: a star the reader took as an ignorable destination
        // would lose the run's text.
        EXPECT_EQ(doc.toPlainText().toStdString(), again.toPlainText().toStdString()) << writeRtf(doc).toStdString();
    }
}

// Each row is written with its own cell edges, and the table stays as wide as it was.
TEST(RtfWriting, RowsKeepTheirOwnCellEdges)
{
    // The two rows have different edges, so they read into one three-column grid with the first
    // cell spanning it.
    bn::test::qtApp();
    QTextDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\trowd\\cellx9000 \\intbl Approval\\cell\\row \\trowd\\cellx3000\\cellx6000\\cellx9000 "
                        "\\intbl Date\\cell By\\cell Comments\\cell\\row}",
                        doc));
    const QByteArray rtf = writeRtf(doc);
    // Finds the second \trowd, splitting the output into the first row and the rest.
    const qsizetype second = rtf.indexOf("\\trowd", rtf.indexOf("\\trowd") + 1);
    ASSERT_GT(second, 0) << rtf.constData();
    // The first row must hold just the single 9000 edge and not the grid's three.
    EXPECT_EQ(rtf.left(second).count("\\cellx"), 1) << rtf.constData();
    EXPECT_TRUE(rtf.left(second).contains("\\cellx9000")) << rtf.constData();
    const QByteArray row2 = rtf.mid(second);
    EXPECT_TRUE(row2.contains("\\cellx3000") && row2.contains("\\cellx6000") && row2.contains("\\cellx9000"));
    // The edges written are 3000, 6000 and 9000, so any \cellx that begins with 1 means an edge
    // that was not in the input.
    EXPECT_FALSE(rtf.contains("\\cellx1")) << "no edge past 9000 twips: " << rtf.constData();
}

TEST(RtfReading, OversizedNumbersAndTablesStayBounded)
{
    // Values far past any sensible range must be clamped or dropped rather than fail the read, and
    // a 200-cell row must still read.
    bn::test::qtApp();
    QByteArray row = "\\trowd";
    // Edges every 100 twips, from 100 to 20000.
    for (int i = 0; i < 200; ++i) row += "\\cellx" + QByteArray::number(100 * (i + 1));
    row += "\\pard\\intbl ";
    for (int i = 0; i < 200; ++i) row += "c\\cell ";
    row += "\\row";
    QTextDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\fs99999999999999 big " + row + "\\li-99999999999 x\\par}", doc));
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::NextCharacter);
    // The font size \fs requests is clamped to no more than 1638 points.
    EXPECT_LE(c.charFormat().fontPointSize(), 1638);
    // The row's text must follow "big" directly, so no cell's text is lost.
    EXPECT_TRUE(doc.toPlainText().contains("big c")) << doc.toPlainText().left(200).toStdString();

    // Rows that all disagree on their edges: past the grid's bound each row's cells go side by side.
    QByteArray rows = "{\\rtf1";
    // Row i has its first edge at 100 + i, so all 300 rows disagree and together have 301 distinct
    // edges.
    for (int i = 0; i < 300; ++i)
        rows += "\\trowd\\cellx" + QByteArray::number(100 + i) + "\\cellx5000\\intbl a" + QByteArray::number(i) + "\\cell b\\cell\\row";
    ASSERT_TRUE(readRtf(rows + "}", doc));
    QTextCursor at = doc.find(QStringLiteral("a299"));
    ASSERT_FALSE(at.isNull());
    ASSERT_TRUE(at.currentTable());
    // Past the bound, a row's cells go side by side and are not fitted to a shared grid, so the
    // table has the two columns each row gives.
    EXPECT_EQ(at.currentTable()->columns(), 2);
    EXPECT_EQ(at.currentTable()->rows(), 300);
}

} // namespace
