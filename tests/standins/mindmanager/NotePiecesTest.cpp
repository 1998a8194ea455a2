// A note of very many paragraphs is read and written as RTF a piece at a time: the RTF is the one a
// whole read writes, whatever stands where the note is cut, and a note is cut only where it can be.
#include "NotePictureFixtures.h"

#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/NotePieces.h"
#include "standins/mindmanager/NotesXhtmlReader.h"
#include "support/QtApp.h"

#include <QColor>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using bn::standins::mm::NotePieces;

// Wraps inner XHTML in the namespaced html root, as a topic's notesXhtml holds it; the expected
// pieces below are wrapped the same way, because piece(i) returns each piece inside its own root.
std::string notes(const std::string& inner)
{
    return "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + inner + "</html>";
}

// `count` paragraphs of a few words.
std::string paragraphs(int count, const std::string& word = "line")
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<p>" + word + " " + std::to_string(i) + "</p>";
    return out;
}

// Only the <li> elements; the caller supplies the <ul> or <ol> around them and any start
// attribute.
std::string items(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<li>item " + std::to_string(i) + "</li>";
    return out;
}

TEST(NotePieces, ANoteReadInPiecesWritesTheRtfOfAWholeRead)
{
    // The Qt application is made before the picture files and the rich text below are built.
    bn::test::qtApp();
    using namespace bn::standins::mm;
    // Ten characters longer than kNoteTextPastQt, so each paragraph holding it goes past that
    // length.
    const std::string longText(kNoteTextPastQt + 10, 'w');
    // Each shape puts one kind of content next to the places where the note may be cut; `what`
    // labels the failure through SCOPED_TRACE.
    const struct {
        const char* what;
        std::string inner;
    } shapes[] = {
        {"lists between paragraphs",
         paragraphs(3) + "<ul><li>one</li><li>two<ul><li>under</li></ul></li></ul>" + paragraphs(2) +
             "<ol start=\"3\"><li>three</li><li>four</li></ol><p>2.</p><ol><li>after a number</li></ol>" +
             paragraphs(3)},
        {"long lists in pieces of 32", paragraphs(2) + "<ul>" + items(70) + "</ul>" + paragraphs(2) +
                                           "<ol start=\"5\">" + items(70) + "</ol>" + paragraphs(2) + "<ol>" +
                                           items(33) + "</ol><ol>" + items(40) + "</ol>"},
        {"tables", "<table><tr><td>first</td><td style=\"background-color:#00ff00\">cell</td></tr></table>" +
                       paragraphs(3) +
                       "<p></p><table><tr><td>a</td></tr><tr><td>b</td></tr></table><p>right after</p>" +
                       paragraphs(3) + "<table><tr><td>last</td></tr></table>"},
        {"empty paragraphs",
         "<p></p><p><br/></p>" + paragraphs(2) + "<p></p><p><br/></p><p></p>" + paragraphs(2) + "<p></p>"},
        {"links with names",
         "<p>a <a name=\"n1\" href=\"https://example.org/\">named link</a></p><p><a name=\"n2\">a place</a> and "
         "<a href=\"https://example.org/b\">a link</a></p>" +
             paragraphs(3) + "<p><a name=\"n3\">last</a></p>"},
        {"pictures", "<p>x<img src=\"mmnotes://0.png\" width=\"20\"/>y</p>" + paragraphs(2) +
                         "<p><img src=\"mmnotes://0.png\"/><img src=\"mmnotes://1.png\"/></p>" + paragraphs(2)},
        {"styles of the body and paragraphs",
         "<head><style>p { color: #0000ff } .big { font-size: 20pt }</style></head><body "
         "style=\"font-family:Serif;font-size:14pt\">" +
             paragraphs(2) +
             "<p style=\"margin-top:10px;text-align:center\">centred</p><p class=\"big\" "
             "style=\"margin-bottom:20px\">big</p><p style=\"background-color:#ffff00\">shaded <b>bold</b> "
             "<span style=\"color:#ff0000\">red</span></p>" +
             paragraphs(2) + "</body>"},
        {"blanks kept and folded", "<p>two  spaces\n here</p><p style=\"white-space:pre\">kept  blanks</p>" +
                                       paragraphs(2) +
                                       "<p>tab<span class=\"bn-tab\">&#160;</span>bed</p><p>line<br/>break<br/></p>"},
        {"texts past Qt's reader", "<p>" + longText + "</p><p>before <b>" + longText + "</b> after</p>" +
                                       paragraphs(2) + "<p>" + longText + "</p>"},
        {"the stand-in of a text past Qt's reader", "<p>\xEE\x80\x80" + longText + "</p>" + paragraphs(3)},
    };
    std::vector<NotePicture> pictures(2);
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i].uri = "mmnotes://" + std::to_string(i) + ".png";
        const std::string png = bn::standins::mm::testing::pictureFile("PNG", 4 + int(i), 3, i ? Qt::red : Qt::blue);
        pictures[i].file.bytes = AttachmentBytes(std::vector<uint8_t>(png.begin(), png.end()));
    }
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        MapTopic topic;
        topic.notesAsRead = true;
        topic.notesXhtml = notes(shape.inner);
        topic.notePictures = pictures;
        // With one block per piece the note must give at least three pieces; otherwise the
        // comparisons below would only set the whole RTF against itself.
        ASSERT_GT(NotePieces(topic.notesXhtml, 1).size(), 2u) << "the note is cut";
        // SIZE_MAX blocks per piece keeps the note in one piece, and that RTF is what every cut
        // reading must match.
        const QByteArray whole = notesRtfBytesOf(topic, SIZE_MAX);
        ASSERT_FALSE(whole.isEmpty());
        // Pieces of one, two and three blocks must give the same bytes, so a cut may change
        // neither styles, list numbering, tables, links, pictures nor blanks at its edges.
        for (const size_t blocks : {size_t(1), size_t(2), size_t(3)})
            EXPECT_EQ(whole.toStdString(), notesRtfBytesOf(topic, blocks).toStdString()) << "pieces of " << blocks;
    }
}

// A note is cut between two paragraphs of its top level that show text and hold inline elements
// alone, and not at all where a style may tie an element to others before it, or where text stands
// between its top-level elements.
TEST(NotePieces, ANoteIsCutOnlyBetweenPlainParagraphs)
{
    const struct {
        std::string inner;
        // An empty list means NotePieces gives size 0, so the note is handled whole.
        std::vector<std::string> pieces; // the inner XHTML of each piece; none when not cut
    } cases[] = {
        {"<p>a</p><p>b</p><p>c</p>", {"<p>a</p>", "<p>b</p>", "<p>c</p>"}},
        {"<p>a</p><ul><li>x</li></ul><p>b</p><p>c</p>", {"<p>a</p><ul><li>x</li></ul><p>b</p>", "<p>c</p>"}},
        {"<p>a<span>s</span></p><p>b<br/></p><p><table><tr><td>t</td></tr></table></p><p>c</p>",
         {"<p>a<span>s</span></p>", "<p>b<br/></p><p><table><tr><td>t</td></tr></table></p><p>c</p>"}},
        {"<p>a</p>text<p>b</p><p>c</p>", {}},
        {"<p>a</p><p style=\"-qt-user-state:32769\">b</p><p>c</p>", {}},
        {"<p>a</p><p style=\"color:\\72 ed\">b</p><p>c</p>", {}},
        {"<head><style>p + p { color: red }</style></head><p>a</p><p>b</p><p>c</p>", {}},
        {"<p>a</p><p style=\"display:inline\">b</p><p>c</p>", {}},
        {"<h:p>a</h:p><h:p>b</h:p><h:p>c</h:p>", {}},
        {"<p>before the body</p><body><p>a</p><p>b</p><p>c</p></body>", {}},
        {"<head>shown</head><body><p>a</p><p>b</p><p>c</p></body>", {}},
        {"<ul><li>a</li></ul><p>b</p>", {}},
    };
    const std::string open = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner);
        // A case with no pieces leaves both vectors empty, so EXPECT_EQ also checks that nothing
        // was cut.
        const std::string xhtml = notes(c.inner);
        const NotePieces pieces(xhtml, 1);
        std::vector<std::string> got;
        for (size_t i = 0; i < pieces.size(); ++i)
            got.push_back(pieces.piece(i));
        std::vector<std::string> expected;
        for (const std::string& piece : c.pieces)
            expected.push_back(notes(piece));
        EXPECT_EQ(expected, got);
    }
    // Nor where text stands before the root or after it (bytes a parse of the whole notes drops); blanks
    // after it do not count.
    for (const std::string& texted : {"text" + notes("<p>a</p><p>b</p><p>c</p>"),
                                      notes("<p>a</p><p>b</p><p>c</p>") + "is" + std::string(1, '\0') + "@",
                                      notes("<p>a</p><p>b</p><p>c</p>") + "</p>"})
        EXPECT_EQ(0u, NotePieces(texted, 1).size()) << texted;
    // Line breaks after the root are blanks, so the three paragraphs are still cut apart.
    EXPECT_EQ(3u, NotePieces(notes("<p>a</p><p>b</p><p>c</p>") + "\r\n", 1).size());
    // Within <body>, the head and the body's start tag open each piece.
    const std::string head = "<head><style>p { color: red }</style></head><body style=\"font-size:9pt\">";
    // The head and the body's start tag are repeated in both pieces, and both pieces are closed
    // with </body></html>. Each piece is therefore read with the same styles and body font as the
    // whole note.
    const std::string xhtml = notes(head + "<p>a</p><p>b</p></body>");
    const NotePieces pieces(xhtml, 1);
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ(open + head + "<p>a</p></body></html>", pieces.piece(0));
    EXPECT_EQ(open + head + "<p>b</p></body></html>", pieces.piece(1));
}

} // namespace
