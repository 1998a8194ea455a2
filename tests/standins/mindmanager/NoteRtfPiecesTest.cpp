// Notes a client set as RTF of very many paragraphs are read and written as a map's XHTML a piece at
// a time: the XHTML is the one a whole read writes, whatever stands where the RTF is cut, and the RTF
// is cut only where it can be.
#include "NotePictureFixtures.h"

#include "platform/richtext/RtfReader.h"
#include "standins/mindmanager/MapNotes.h"
#include "support/QtApp.h"

#include <QColor>
#include <QTextDocument>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace
{

// `count` paragraphs of a few words, each its own.
std::string paragraphs(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "\\pard line " + std::to_string(i) + "\\par ";
    return out;
}

// The header opens the document group and never closes it, so every shape adds the closing brace
// itself, except the last one, which leaves it open. Font f1 is Courier New, colour 1 is red and
// colour 2 is blue, because the colour table's first entry is empty.
const std::string kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier "
                            "New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
// The override table maps \ls1 to list 1, which has two levels, so \ls1 in the numbered shapes
// names a defined list. The bullet shape uses \ls3 and \ls4 without this table, so those names
// have no entry.
const std::string kListTable =
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\li720\\fi-360}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}"
    "{\\levelnumbers\\'01;}\\li1440\\fi-360}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
    "\\listoverridecount0\\ls1}}";
// Two rows of two cells each, with right edges at 1500 and 3000 twips. The first cell is shaded
// with colour 1 and the last cell is left empty. The trailing \pard takes the paragraphs that
// follow out of the table.
const std::string kTable =
    "\\trowd\\clcbpat1\\cellx1500\\cellx3000\\pard\\intbl first\\cell\\pard\\intbl {\\b second}\\cell\\row"
    "\\trowd\\cellx1500\\cellx3000\\pard\\intbl third\\cell\\pard\\intbl\\cell\\row\\pard ";

TEST(NoteRtfPieces, NotesSetAsRtfWriteTheXhtmlOfAWholeReadInPieces)
{
    bn::test::qtApp();
    using namespace bn::standins::mm;
    const std::string png = bn::standins::mm::testing::pictureFile("PNG", 5, 4, Qt::blue);
    // The PNG bytes go in as hex, the form \pict data takes, with a goal size of 150 by 120 twips.
    // The picture shape uses it once inside text and twice in a row.
    const std::string picture =
        "{\\pict\\pngblip\\picwgoal150\\pichgoal120 " + QByteArray::fromStdString(png).toHex().toStdString() + "}";
    // Each shape is cut by the piece reader only when cut is true. Whether or not it is cut, its
    // XHTML must still match the XHTML of a whole read.
    const struct {
        const char* what;
        std::string rtf;
        bool cut; // whether the reader cuts it at all
    } shapes[] = {
        {"bullets, a list going on across cuts",
         kHeader + paragraphs(3) + "\\pard\\ls3\\ilvl0 one\\par\\pard\\ls3\\ilvl1 under\\par\\pard\\ls3 two\\par" +
             paragraphs(3) + "\\pard\\ls3 again\\par\\pard\\ls4 other\\par" + paragraphs(3) + "}",
         true},
        {"a numbered list after paragraphs",
         kHeader + kListTable + paragraphs(4) + "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl1 sub\\par" +
             paragraphs(3) + "\\pard\\ls1\\ilvl0 two\\par" + paragraphs(3) + "}",
         true},
        {"a numbered list first",
         kHeader + kListTable + "\\pard\\ls1 one\\par" + paragraphs(4) + "\\pard\\ls1 two\\par" + paragraphs(3) + "}",
         false},
        {"old-style numbers",
         kHeader + "{\\pard{\\pn\\pnlvlbody\\pndec\\pnstart4{\\pntxta )}}first\\par}" + paragraphs(4) +
             "{\\pard{\\pn\\pnlvlbody\\pndec\\pnstart4{\\pntxta )}}second\\par}" + paragraphs(2) + "}",
         false},
        {"tables first, between and last",
         kHeader + kTable + paragraphs(4) + "\\pard\\par " + kTable + paragraphs(4) + kTable + "}", true},
        {"empty paragraphs", kHeader + "\\pard\\par\\par " + paragraphs(3) + "\\par\\par\\par " + paragraphs(3) + "\\par}",
         true},
        {"links and places",
         kHeader + paragraphs(2) +
             "\\pard a {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt named link}} "
             "and {\\*\\bkmkstart n1}a place{\\*\\bkmkend n1}\\par" +
             paragraphs(3) + "\\pard {\\field{\\*\\fldinst HYPERLINK \"https://example.org/b\"}{\\fldrslt b}}\\par}",
         true},
        {"pictures", kHeader + paragraphs(2) + "\\pard x" + picture + "y\\par" + paragraphs(3) + "\\pard " + picture +
                         picture + "\\par" + paragraphs(2) + "}",
         true},
        {"fonts, colours and a group across paragraphs",
         kHeader + paragraphs(2) + "\\pard {\\f1\\fs28\\cf1 big red} {\\cb2\\i shaded} \\ul under\\ulnone {\\super 2}\\par" +
             "{\\b\\cf2 bold one\\par bold two\\par bold three\\par bold four\\par}" + paragraphs(2) +
             "\\pard\\u1234? \\'e9t\\'e9 \\tab tab\\line break\\par}",
         true},
        {"indents, alignment and a state going on",
         kHeader + "\\pard\\li720\\ri360\\fi-360\\sb120\\sa240\\qc centred\\par also\\par too\\par still\\par" +
             "\\pard\\qj justified\\par\\pard\\li600\\ri600 quoted\\par\\pard\\cbpat1 shaded\\par" + paragraphs(3) +
             "\\pard\\tx720\\tqr\\tx2000 tabs\\tab set\\par}",
         true},
        {"a preview over pieces", kHeader + paragraphs(300) + "}", true},
        {"RTF that ends inside a group", kHeader + paragraphs(6) + "{\\b open", true},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const QByteArray bytes = QByteArray::fromStdString(shape.rtf);
        int pieces = 0;
        // This counts how many documents the reader hands back with a last argument of 1. Shapes
        // marked false must come back in a single call, which means the reader found nowhere to
        // cut them.
        bn::richtext::readRtfInPieces(bytes, [&](QTextDocument&) { ++pieces; }, 1);
        EXPECT_EQ(shape.cut, pieces > 1) << pieces << " pieces";

        MapTopic topic;
        setNotesRtf(topic, std::u16string(shape.rtf.begin(), shape.rtf.end()));
        // SIZE_MAX gives the reference XHTML of one whole read. The loop below must match it
        // exactly with 1, 2 and 3 blocks to a piece.
        const std::string whole = notesGroupXml(topic, "ap", "cor", nullptr, SIZE_MAX);
        // A result with no paragraph at all would let the equality checks pass trivially, so one
        // is required first.
        ASSERT_NE(std::string::npos, whole.find("<p")) << whole;
        for (const size_t blocks : {size_t(1), size_t(2), size_t(3)}) {
            // notesXml is cleared before each call, so the XHTML left there by the previous call
            // cannot stand in for this call's result at a new piece size.
            topic.notesXml.reset();
            EXPECT_EQ(whole, notesGroupXml(topic, "ap", "cor", nullptr, blocks)) << "pieces of " << blocks;
        }
    }
}

} // namespace
