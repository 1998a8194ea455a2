// Links, lists and tables in a topic's notes between MindManager's XHTML and the RTF clients see: a
// named link reads as a link over its whole text and goes back with its target and name after an
// edit; notes made in the editor go to XHTML in MindManager's elements and read back as they were;
// MindManager's own forms read into the editor and written again keep what they show.
#include "NoteFormatFixtures.h"

#include "platform/com/Bstr.h"
#include "platform/richtext/DocumentDescription.h"
#include "platform/richtext/EditorCommand.h"
#include "platform/richtext/ListDefinition.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/RtfWriter.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MmapFile.h"
#include "support/ListMarkersOf.h"
#include "support/QtApp.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

class NoteFormats : public ::testing::Test
{
  protected:
    void SetUp() override { bn::test::qtApp(); }

    // The notes as a map file holds them, read into a topic.
    static void ReadXhtml(MapTopic& topic, const std::string& html)
    {
        topic.notesXhtml = "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + html + "</html>";
        topic.notesAsRead = true;
    }
    // The XHTML a map file gets for notes set as `rtf`.
    static std::string XhtmlOf(const std::u16string& rtf)
    {
        MapTopic topic;
        setNotesRtf(topic, rtf);
        return notesHtmlOf(notesGroupXml(topic, "ap", "cor", nullptr));
    }
    // `rtf` written to XHTML and read back as clients see it.
    static std::u16string ThroughXhtml(const std::u16string& rtf)
    {
        MapTopic topic;
        setNotesRtf(topic, rtf);
        MapTopic back;
        back.notesXhtml = notesHtmlOf(notesGroupXml(topic, "ap", "cor", nullptr));
        back.notePictures = topic.notePictures;
        back.notesAsRead = true;
        return notesRtfOf(back);
    }
    static std::string Described(const std::u16string& rtf)
    {
        QTextDocument document;
        readNote(rtf, document);
        return bn::test::describe(document).join('\n').toStdString();
    }
    // What the note shows: as described, whether a list's numbers are drawn by the editor or by Qt.
    static std::string Shown(const std::u16string& rtf)
    {
        return QString::fromStdString(Described(rtf)).remove(QStringLiteral(" (own)")).toStdString();
    }
    // The RTF clients see for notes MindManager holds as `html`.
    static std::u16string RtfOfXhtml(const std::string& html)
    {
        MapTopic read;
        ReadXhtml(read, html);
        return notesRtfOf(read);
    }
};

TEST_F(NoteFormats, ANamedLinkIsOneLinkAndKeepsItsTargetAndNameAfterAnEdit)
{
    MapTopic topic;
    ReadXhtml(topic, linkNoteHtml());
    const std::u16string rtf = notesRtfOf(topic);
    QTextDocument note;
    readNote(rtf, note);
    ASSERT_EQ(QStringLiteral("Go"), note.toPlainText());
    for (int at = 1; at <= 2; ++at) {
        QTextCursor c(&note);
        c.setPosition(at);
        const QTextCharFormat f = c.charFormat();
        EXPECT_TRUE(f.isAnchor()) << "character " << at;
        EXPECT_EQ(QString::fromStdString(kNoteLink), f.anchorHref()) << at;
        EXPECT_EQ(QStringList{"anchor"}, f.anchorNames()) << at;
    }

    // " more" typed at the end of the note, in the link.
    QTextCursor end(&note);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral(" more"));
    ASSERT_TRUE(setNotesRtf(topic, rtfOf(note)));
    const std::string html = notesHtmlOf(notesGroupXml(topic, "ap", "cor", nullptr));
    EXPECT_NE(std::string::npos, html.find("<a href=\"" + kNoteLink + "\" name=\"anchor\">Go more</a></p>")) << html;
    EXPECT_EQ(1u, countOf(html, "<a ")) << html;
}

// A link of a mebibyte goes from the map to the clients' RTF and back to the map whole.
TEST_F(NoteFormats, ALongLinkTravelsWhole)
{
    const std::string target = "https://example.org/" + std::string(1 << 20, 'x');
    MapTopic topic;
    ReadXhtml(topic, "<p><a href=\"" + target + "\">long</a> after</p>");
    QTextDocument note;
    readNote(notesRtfOf(topic), note);
    QTextCursor c(&note);
    c.setPosition(1);
    EXPECT_EQ(target.size(), size_t(c.charFormat().anchorHref().size()));
    QTextCursor end(&note);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral(" more"));
    ASSERT_TRUE(setNotesRtf(topic, rtfOf(note)));
    const std::string html = notesHtmlOf(notesGroupXml(topic, "ap", "cor", nullptr));
    EXPECT_NE(std::string::npos, html.find("<a href=\"" + target + "\"")) << html.substr(0, 200);
}

TEST_F(NoteFormats, NotesMadeInTheEditorGoToMindManagersElementsAndReadBackAsTheyWere)
{
    const std::u16string rtf = programNoteRtf();
    const std::string html = XhtmlOf(rtf);
    for (const auto& [part, count] : std::vector<std::pair<std::string, size_t>>{
             {"<ul>", 2}, // the list and the level below its second item
             {"<li>", 6},
             {"two<ul><li>", 1},
             {"two-a</li></ul></li><li>", 1},
             {"<ol>", 1},
             {"<table ", 1},
             {"<tr>", 2},
             {"<td", 5},
             {"<td colspan=\"2\"", 1},
             {"background-color:#00ff00;", 1},
             {"<a href=\"https://example.org/?a=1&amp;b=2\">", 1},
             {"font-weight:bold;", 1},
             {"font-style:italic;", 1},
             {"text-decoration:underline;", 2},
             {"font-family:'Courier New';font-size:14pt;color:#ff0000;background-color:#ffff00;", 1}})
        EXPECT_EQ(count, countOf(html, part)) << part << "\n" << html;
    EXPECT_EQ(Described(rtf), Described(ThroughXhtml(rtf))) << html;
}

TEST_F(NoteFormats, MindManagersFormsReadIntoTheEditorAndWrittenAgainShowTheSame)
{
    struct Case {
        const char* name;
        std::string html;
    };
    const Case cases[] = {
        {"lists, table and formats", listsAndTableHtml()},
        {"a level skipped and list types",
         "<ul><li>top<ul><ul><li>third</li></ul></ul></li></ul><ol type=\"a\"><li>a</li></ol>"
         "<ol type=\"I\"><li>I</li></ol><ul type=\"square\"><li>square</li></ul>"},
        {"a cell merged down and a list in a cell",
         "<table><tr><td rowspan=\"2\"><ul><li>in</li><li>cell</li></ul></td><td>b</td></tr>"
         "<tr><td>d</td></tr></table><p>after</p>"},
        {"empty lines, breaks and alignment",
         "<p>a</p><p><br/></p><p>b<br/>c</p><p style=\"text-align:center\">mid</p>"},
        {"a place named in the text", "<p>see <a name=\"here\">here</a> now</p>"},
    };
    for (const Case& c : cases) {
        MapTopic read;
        ReadXhtml(read, c.html);
        const std::u16string rtf = notesRtfOf(read);
        ASSERT_FALSE(rtf.empty()) << c.name;
        EXPECT_EQ(Described(rtf), Described(ThroughXhtml(rtf))) << c.name << "\n" << XhtmlOf(rtf);
    }

    // What MindManager shows: an empty line is one line, a line break inside a paragraph stays, and
    // list levels are kept.
    MapTopic lines;
    ReadXhtml(lines, "<p>a</p><p><br/></p><p>b<br/>c</p><ul><li>x<ul><li>y</li></ul></li></ul>");
    QTextDocument shown;
    readNote(notesRtfOf(lines), shown);
    EXPECT_EQ(QString::fromUtf16(u"a\u2029\u2029b\u2028c\u2029x\u2029y"), shown.toRawText());
    EXPECT_EQ(0, shown.begin().blockFormat().bottomMargin()) << "no space under a paragraph";
    EXPECT_EQ(2, shown.lastBlock().textList()->format().indent());

    // An empty line after a table stays, also after a table holding a table in a cell.
    const auto afterTable = [](const std::string& table) {
        MapTopic read;
        ReadXhtml(read, table + "<p><br/></p><p>after</p>");
        QTextDocument document;
        readNote(notesRtfOf(read), document);
        QStringList lines;
        for (QTextBlock block = document.lastBlock(); block.isValid() && !QTextCursor(block).currentTable();
             block = block.previous())
            lines.prepend(block.text());
        return lines;
    };
    const QStringList plain = afterTable("<table><tr><td>x</td></tr></table>");
    EXPECT_EQ(plain, QStringList({"", "after"}));
    EXPECT_EQ(plain, afterTable("<table><tr><td><table><tr><td>in</td></tr></table>cell after inner</td></tr></table>"));

    // A filled cell: the fill is the cell's, not its paragraph's or its text's.
    MapTopic table;
    ReadXhtml(table, listsAndTableHtml());
    QTextDocument filled;
    readNote(notesRtfOf(table), filled);
    QTextCursor when = filled.find(QStringLiteral("When"));
    ASSERT_FALSE(when.isNull());
    EXPECT_EQ(QColor(0xff, 0xff, 0), when.currentTable()->cellAt(when.position()).format().background().color());
    EXPECT_EQ(Qt::NoBrush, when.charFormat().background().style());
    EXPECT_EQ(Qt::NoBrush, when.blockFormat().background().style());
}

TEST_F(NoteFormats, WhatTheProgramsNotesShowTravelsToXhtmlAndBack)
{
    struct Case {
        const char* name;
        std::u16string rtf;
    };
    const std::u16string lists =
        uR"({\rtf1\ansi{\*\listtable)"
        uR"({\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
        uR"({\listlevel\levelnfc0\levelstartat1{\leveltext\'04\'00.\'01.;}{\levelnumbers\'01\'03;}}\listid1})"
        uR"({\list{\listlevel\levelnfc0\levelstartat5{\leveltext\'02\'00);}{\levelnumbers\'01;}}\listid2})"
        uR"({\list{\listlevel\levelnfc4\levelstartat6{\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid3}})"
        uR"({\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2}{\listoverride\listid3\ls3}})";
    const Case cases[] = {
        {"tabs, runs of blanks, blanks that begin and end a line",
         uR"({\rtf1\ansi Name:\tab Value\par    indented  two  spaces \par\tab lead\line  after a break\par a\~ b\par})"},
        {"font names of more words, sizes, and text with no size",
         uR"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Calibri Light;}{\f2 Franklin Gothic Medium;}})"
         uR"({\f1\fs54 light}{\f2\fs14 gothic}{\f0 no size} plain\par})"},
        {"justified, indented, sub- and superscript",
         uR"({\rtf1\qj\li720\fi-360 justified H{\sub 2}O x{\super 2}\par\pard\li1440\ri300 right\par\pard\fi400 first\par})"},
        {"a shaded paragraph", uR"({\rtf1{\colortbl;\red255\green255\blue0;}\cbpat1 shaded\par\pard plain\par})"},
        {"a quotation", uR"({\rtf1 before\par\pard\li600\ri600\sb180\sa180 quoted\par\pard after\par})"},
        {"a link with no formats of its own, and one with them",
         uR"({\rtf1{\colortbl;\red0\green0\blue255;}{\field{\*\fldinst{HYPERLINK "https://x.org/"}}{\fldrslt{site}}} and )"
         uR"({\field{\*\fldinst{HYPERLINK "https://y.org/"}}{\fldrslt{\ul\cf1 blue}}}\par})"},
        {"two bookmarks on one word", uR"({\rtf1 {\*\bkmkstart one}{\*\bkmkstart two}w{\*\bkmkend one}{\*\bkmkend two}ord rest\par})"},
        {"a line break that ends a paragraph", uR"({\rtf1 line\line\par next\par})"},
        {"list numbers: levels, a start after a plain paragraph, a text around the number",
         lists + uR"(\pard\ls1\ilvl0 one\par\pard\ls1\ilvl1 sub\par\pard\ls1\ilvl1 sub two\par\pard\ls1\ilvl0 two\par)"
                 uR"(\pard plain\par\pard\ls1\ilvl0 three\par\pard\ls2 five\par\pard\ls2 six\par})"},
        {"numbered items in table cells",
         lists + uR"(\trowd\cellx1200\cellx2400\cellx3600\pard\intbl\ls3 f\cell\pard\intbl\ls3 g\cell\pard\intbl\ls3 h\cell\row\pard end\par})"},
    };
    for (const Case& c : cases) {
        const std::u16string back = ThroughXhtml(c.rtf);
        EXPECT_EQ(Shown(c.rtf), Shown(back)) << c.name << "\n" << XhtmlOf(c.rtf);
        // Not edited, the note goes to MindManager as it went before.
        EXPECT_EQ(XhtmlOf(c.rtf), XhtmlOf(back)) << c.name;
    }

    // MindManager shows the blanks (as no-break spaces), the numbers each list starts at, and the font
    // names it can read.
    const std::string blanks = XhtmlOf(cases[0].rtf);
    EXPECT_NE(std::string::npos, blanks.find("<p>Name:<span class=\"bn-tab\">&#160;&#160;&#160;&#160;</span>Value</p>")) << blanks;
    EXPECT_NE(std::string::npos, blanks.find("indented<span class=\"bn-blanks\">&#160;&#160;</span>two")) << blanks;
    QTextDocument shown;
    readNote(cases[0].rtf, shown);
    EXPECT_EQ(shown.toRawText().replace(QChar(0x2029), u'\n').replace(QChar(0x2028), u'\n'),
              QString::fromStdU16String(xhtmlPlainText(blanks)))
        << "the notes' plain text has the blanks";
    const std::string numbers = XhtmlOf(cases[8].rtf);
    for (const char* part : {"<ol start=\"3\">", "<ol start=\"5\" style=\"-qt-list-number-suffix:')';\">",
                             "-qt-list-number-prefix:'1.';"})
        EXPECT_NE(std::string::npos, numbers.find(part)) << part << "\n" << numbers;
    const std::string cells = XhtmlOf(cases[9].rtf);
    EXPECT_EQ(3u, countOf(cells, "<ol type=\"a\" start=")) << cells;
    EXPECT_NE(std::string::npos, XhtmlOf(cases[1].rtf).find("font-family:'Calibri Light';")) << XhtmlOf(cases[1].rtf);
}

TEST_F(NoteFormats, MindManagersOwnNotesComeBackAsTheyShowed)
{
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> back; // what the XHTML written again holds
        std::vector<std::string> absent; // and does not
    };
    const Case cases[] = {
        {"struck, sub- and superscript", "<p>a <strike>gone</strike> <s>too</s> H<sub>2</sub>O x<sup>2</sup></p>",
         {"text-decoration:line-through;\">gone", "text-decoration:line-through;\">too", "H<sub>2</sub>O", "x<sup>2</sup>"}, {}},
        {"a quotation", "<p>said</p><blockquote>quoted</blockquote><p>after</p>", {"<blockquote>quoted</blockquote>"}, {}},
        {"text with no size", "<p>plain <span style=\"font-size:14pt\">big</span></p>",
         {"<p>plain <span style=\"font-size:14pt;\">big</span></p>"}, {"font-size:9pt", "font-size:12pt"}},
        {"a link's text", "<p><a href=\"https://x.org/\">site</a></p>", {"<a href=\"https://x.org/\">site</a>"},
         {"underline", "color:"}},
        {"no-break spaces", "<p>&#160;&#160;&#160;&#160;WWW www =&#160;new</p>", {"<p>\u00a0\u00a0\u00a0\u00a0WWW www =\u00a0new</p>"}, {"bn-"}},
        {"a place named before struck text", "<p><a name=\"here\"></a><strike>struck</strike> on</p>", {"name=\"here\""}, {}},
        {"a list that starts at 3", "<ol start=\"3\"><li>c</li><li>d</li></ol>", {"<ol start=\"3\"><li>c</li><li>d</li></ol>"}, {}},
    };
    for (const Case& c : cases) {
        const std::string again = XhtmlOf(RtfOfXhtml(c.html));
        for (const std::string& part : c.back)
            EXPECT_NE(std::string::npos, again.find(part)) << c.name << ": " << part << "\n" << again;
        for (const std::string& part : c.absent)
            EXPECT_EQ(std::string::npos, again.find(part)) << c.name << ": " << part << "\n" << again;
        // Written again and read, it reads as it did.
        EXPECT_EQ(Described(RtfOfXhtml(c.html)), Described(ThroughXhtml(RtfOfXhtml(c.html)))) << c.name;
    }

    // A note that is bare text keeps its lines and their blanks.
    QTextDocument code;
    readNote(RtfOfXhtml("if (options == null)\n    break;"), code);
    EXPECT_EQ(QStringLiteral("if (options == null)\n    break;"), code.toPlainText());

    // Numbers go on from the start MindManager gave.
    QTextDocument numbered;
    readNote(RtfOfXhtml("<ol start=\"3\"><li>c</li><li>d</li></ol>"), numbered);
    const bn::richtext::ListMarkers markers(numbered);
    EXPECT_EQ(QStringLiteral("4."), markers.marker(numbered.lastBlock()));
}

// A list longer than the reader holds in one piece (Qt adds an item to a list in time that grows with
// the list) is one list whichever way it travels: its numbers go on from its start across the pieces
// in the editor, its RTF has one list, the XHTML written again one <ol> or <ul>, and the RTF read
// into the editor and written again is what it was.
TEST_F(NoteFormats, AListLongerThanAPieceIsOneList)
{
    const int items = 3 * bn::richtext::ListPieceItems + 5;
    for (const char* tag : {"ol", "ul"}) {
        SCOPED_TRACE(tag);
        const bool numbered = tag == std::string("ol");
        std::string html = std::string("<") + tag + (numbered ? " start=\"3\"" : "") + ">";
        for (int i = 0; i < items; ++i)
            html += "<li>i" + std::to_string(i) + "</li>";
        html += std::string("</") + tag + ">";
        const std::u16string rtf = RtfOfXhtml(html);
        const std::string narrow = bn::com::utf16ToUtf8(rtf);
        EXPECT_EQ(size_t(items), countOf(narrow, "\\ls1\\ilvl0"));
        EXPECT_EQ(std::string::npos, narrow.find("\\ls2"));

        QTextDocument note;
        readNote(rtf, note);
        const QStringList markers = bn::test::listMarkersOf(note);
        ASSERT_EQ(items, markers.size());
        for (int i = 0; i < items; ++i)
            ASSERT_EQ(numbered ? QString::number(i + 3) + "." : QString(QChar(0x2022)), markers[i]) << i;
        EXPECT_EQ(narrow, bn::richtext::writeRtf(note).toStdString()) << "the editor's RTF";

        const std::string again = XhtmlOf(rtf);
        EXPECT_EQ(1u, countOf(again, std::string("<") + tag)) << again;
        EXPECT_EQ(size_t(items), countOf(again, "<li>"));
        if (numbered) EXPECT_NE(std::string::npos, again.find("<ol start=\"3\"><li>i0</li>")) << again;
    }
}

// What Qt's HTML reader reads otherwise than MindManager shows it reads as its plainer form does:
// CDATA is text, a justified paragraph is justified whether CSS or its align attribute says so,
// indents are in any CSS length, line ends may be CR LF, and an empty list item is an item, as is one that
// holds only the list below it.
TEST_F(NoteFormats, MindManagersFormsReadAsTheirPlainerFormsDo)
{
    struct Case {
        const char* name;
        std::string html, plainer;
    };
    const Case cases[] = {
        {"CDATA", "<p><![CDATA[<b>not bold</b> & <i>raw</i>]]> tail</p>",
         "<p>&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;i&gt;raw&lt;/i&gt; tail</p>"},
        {"justified by CSS", "<p style=\"text-align:justify\">j</p><ul><li style=\"text-align: Justify !important\">i</li></ul>",
         "<p align=\"justify\">j</p><ul><li align=\"justify\">i</li></ul>"},
        {"CSS over the attribute", "<p align=\"center\" style=\"text-align:justify\">j</p><p align=\"justify\" style=\"text-align:right\">r</p>",
         "<p align=\"justify\">j</p><p align=\"right\">r</p>"},
        {"the attribute's alignments", "<p align=\"left\">l</p><p align=\"center\">c</p><p align=\"right\">r</p>",
         "<p style=\"text-align:left\">l</p><p style=\"text-align:center\">c</p><p style=\"text-align:right\">r</p>"},
        {"lengths", "<p style=\"margin-left:10mm\">mm</p><p style=\"margin-left:1CM;text-indent:-5mm\">cm</p>"
                    "<p style=\"margin: 0 0.5in 0 12pt\">in pt</p><p style=\"margin-left:1pc\">pc</p>",
         "<p style=\"margin-left:37.8px\">mm</p><p style=\"margin-left:37.8px;text-indent:-18.9px\">cm</p>"
         "<p style=\"margin: 0 48px 0 16px\">in pt</p><p style=\"margin-left:16px\">pc</p>"},
        {"CR LF between elements", "<p>a</p>\r\n<p><b>b</b></p>\r\n<ul>\r\n<li>c</li>\r\n</ul>\r\n",
         "<p>a</p>\n<p><b>b</b></p>\n<ul>\n<li>c</li>\n</ul>\n"},
        {"an empty item", "<ol><li>first</li><li></li><li> </li><li>second</li></ol>",
         "<ol><li>first</li><li><br/></li><li><br/></li><li>second</li></ol>"},
        {"an item that holds only the list below it", "<ol><li>\n <ul><li>sub</li></ul></li><li>second</li></ol>",
         "<ol><li><br/><ul><li>sub</li></ul></li><li>second</li></ol>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Described(RtfOfXhtml(c.plainer)), Described(RtfOfXhtml(c.html))) << c.name;

    // And what those plainer forms show.
    QTextDocument read;
    readNote(RtfOfXhtml(cases[0].html), read);
    EXPECT_EQ(QStringLiteral("<b>not bold</b> & <i>raw</i> tail"), read.toPlainText());
    readNote(RtfOfXhtml(cases[1].html), read);
    EXPECT_EQ(Qt::AlignJustify, read.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    readNote(RtfOfXhtml(cases[4].html), read);
    EXPECT_NEAR(37.8, read.begin().blockFormat().leftMargin(), 0.5);
    readNote(RtfOfXhtml(cases[5].html), read);
    EXPECT_EQ(QStringLiteral("a\nb\nc"), read.toPlainText());
    readNote(RtfOfXhtml(cases[6].html), read);
    EXPECT_EQ(QStringList({"1.", "2.", "3.", "4."}), bn::test::listMarkersOf(read));
    readNote(RtfOfXhtml(cases[7].html), read);
    EXPECT_EQ(QStringLiteral("\nsub\nsecond"), read.toPlainText());
    EXPECT_EQ(QStringList({"1.", QString(QChar(0x25E6)), "2."}), bn::test::listMarkersOf(read));
}

// Space characters other than the blank (the ideographic space that indents Chinese and Japanese
// text, the thin space) stand as they are, in MindManager's notes and in the program's on their way
// there and back; so do the text's fonts, whatever their names hold, and an empty list item.
TEST_F(NoteFormats, EverySpaceFontNameAndEmptyItemComeBackAsTheyWere)
{
    const std::u16string spaces = u"\u3000\u3000lead\u2009thin\u3000mid \u3000 end\u200a\u202f";
    QTextDocument read;
    readNote(RtfOfXhtml("<p>" + bn::com::utf16ToUtf8(spaces) + "</p><p>\u3000x</p>"), read);
    EXPECT_EQ(QString::fromStdU16String(spaces + u"\n\u3000x"), read.toPlainText());

    struct Case {
        const char* name;
        std::u16string rtf;
        std::string xhtml; // what the XHTML holds
    };
    const Case cases[] = {
        {"space characters", u"{\\rtf1\\ansi\\uc1 \\u12288?\\u12288?lead\\u8201?thin a\\u12288? b\\par}",
         "<p>\u3000\u3000lead\u2009thin a\u3000 b</p>"},
        {"a font name with an apostrophe and a backslash",
         u"{\\rtf1{\\fonttbl{\\f0 O'Neil Sans;}{\\f1 Back\\\\slash;}}\\f0 x {\\f1 y}\\par}", "font-family:'O\\'Neil Sans';"},
        {"an empty list item",
         u"{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid1}}"
         u"{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 first\\par\\pard\\ls1\\par\\pard\\ls1 second\\par}",
         "<li>first</li><li></li><li>second</li>"},
        {"an empty item that holds the list below it",
         u"{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
         u"{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}\\listid1}}"
         u"{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
         u"\\pard\\ls1\\ilvl0\\par\\pard\\ls1\\ilvl1 sub item\\par\\pard\\ls1\\ilvl0 second\\par}",
         "<li><ol"},
    };
    for (const Case& c : cases) {
        const std::string html = XhtmlOf(c.rtf);
        EXPECT_NE(std::string::npos, html.find(c.xhtml)) << c.name << "\n" << html;
        EXPECT_EQ(Described(c.rtf), Described(ThroughXhtml(c.rtf))) << c.name << "\n" << html;
    }
}

// A note of an empty line is a note: MindManager's and the program's.
TEST_F(NoteFormats, ANoteOfOnlyAnEmptyLineIsANote)
{
    const std::u16string rtf = RtfOfXhtml("<p><br/></p>");
    ASSERT_FALSE(rtf.empty());
    QTextDocument read;
    readNote(rtf, read);
    EXPECT_EQ(QString(), read.toPlainText());
    EXPECT_EQ("<html xmlns=\"http://www.w3.org/1999/xhtml\"><p><br/></p></html>", XhtmlOf(rtf));
    EXPECT_FALSE(RtfOfXhtml("<p><br/></p><p><br/></p>").empty());
    EXPECT_TRUE(RtfOfXhtml("").empty());
}

// Notes set again as they stand change nothing, and set otherwise change, whether their characters
// fit a byte or not. Before, notes of characters beyond a byte set a second time compared themselves
// without end and the stand-in died of its stack.
TEST_F(NoteFormats, NotesSetAgainChangeOnlyWhenTheyDiffer)
{
    for (const std::u16string notes : {std::u16string(u"plain caf\u00e9"), std::u16string(u"\u20ac 5, \u4e2d\u6587")}) {
        SCOPED_TRACE(notes.size());
        MapTopic topic;
        EXPECT_TRUE(setNotesRtf(topic, notes));
        EXPECT_FALSE(setNotesRtf(topic, notes));
        EXPECT_TRUE(setNotesRtf(topic, notes + u"!"));
        EXPECT_TRUE(setNotesRtf(topic, notes));
    }
}

// Lists nested in MindManager's items are levels of one list: Increase and Decrease indent move an
// item between them as in a list of the program's, numbered, numbering on with the level it joins,
// and the notes go back as one list. "1.1." under "1." (as the program writes it) shows the number
// of the item it is under wherever the item moves.
TEST_F(NoteFormats, IndentMovesAnItemOfNestedListsBetweenTheirLevels)
{
    const std::string outline = "<ol><li>one<ol style=\"-qt-list-number-prefix:'1.';\"><li>one-a</li><li>one-b</li></ol></li>"
                                "<li>two</li></ol>";
    const std::string plain = "<ol><li>one<ol><li>one-a</li><li>one-b</li></ol></li><li>two</li></ol>";
    struct Case {
        const char* name;
        std::string html;
        QStringList shown;
        const char* item;
        bn::richtext::EditorCommand command;
        QStringList after;
        std::string xhtml; // the notes' XHTML after the move
    };
    using bn::richtext::EditorCommand;
    const Case cases[] = {
        {"decrease in an outline", outline, {"1.", "1.1.", "1.2.", "2."}, "one-a", EditorCommand::DecreaseIndent,
         {"1.", "2.", "2.1.", "3."},
         "<ol><li>one</li><li>one-a<ol style=\"-qt-list-number-prefix:'2.';\"><li>one-b</li></ol></li><li>two</li></ol>"},
        {"increase in an outline", outline, {"1.", "1.1.", "1.2.", "2."}, "one-b", EditorCommand::IncreaseIndent,
         {"1.", "1.1.", "1.1.1.", "2."},
         "<ol><li>one<ol style=\"-qt-list-number-prefix:'1.';\"><li>one-a<ol style=\"-qt-list-number-prefix:'1.1.';\">"
         "<li>one-b</li></ol></li></ol></li><li>two</li></ol>"},
        {"decrease in MindManager's plain lists", plain, {"1.", "1.", "2.", "2."}, "one-a", EditorCommand::DecreaseIndent,
         {"1.", "2.", "1.", "3."}, "<ol><li>one</li><li>one-a<ol><li>one-b</li></ol></li><li>two</li></ol>"},
        {"increase to the level below", plain, {"1.", "1.", "2.", "2."}, "two", EditorCommand::IncreaseIndent,
         {"1.", "1.", "2.", "3."}, "<ol><li>one<ol><li>one-a</li><li>one-b</li><li>two</li></ol></li></ol>"},
        {"decrease of a bullet under a number", "<ol><li>one<ul><li>a</li><li>b</li></ul></li><li>two</li></ol>",
         {"1.", "\u25e6", "\u25e6", "2."}, "a", EditorCommand::DecreaseIndent, {"1.", "2.", "\u25e6", "3."},
         "<ol><li>one</li><li>a<ul><li>b</li></ul></li><li>two</li></ol>"},
    };
    for (const Case& c : cases) {
        bn::richtext::RichTextControl control;
        ASSERT_TRUE(control.setRichText(QString::fromStdU16String(RtfOfXhtml(c.html)))) << c.name;
        EXPECT_EQ(c.shown, bn::test::listMarkersOf(*control.document())) << c.name;
        control.setTextCursor(control.document()->find(QString::fromUtf8(c.item), 0, QTextDocument::FindWholeWords));
        control.runCommand(c.command);
        EXPECT_EQ(c.after, bn::test::listMarkersOf(*control.document())) << c.name;
        const std::string html = XhtmlOf(control.rtfText().toStdU16String());
        EXPECT_NE(std::string::npos, html.find(c.xhtml)) << c.name << "\n" << html;
    }
}

// Every note of the real maps in BN_REAL_MMAP_DIR, read as clients see it and written to XHTML
// again, reads as it did: text, blanks, lines, sizes, struck and raised text, quotations and links.
TEST_F(NoteFormats, RealMapsNotesGoBackAsTheyShowed)
{
    const char* folder = std::getenv("BN_REAL_MMAP_DIR");
    if (!folder) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    size_t notes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".mmap") continue;
        MapDocument map;
        std::string error;
        if (!readMmap(entry.path().string(), map, error)) continue; // one protected with a password
        std::vector<const MapTopic*> pending{&map.central()};
        while (!pending.empty()) {
            const MapTopic* topic = pending.back();
            pending.pop_back();
            for (const auto& child : topic->children())
                pending.push_back(child.get());
            if (!topic->notesAsRead || topic->notesXhtml.empty()) continue;
            ++notes;
            const std::u16string rtf = notesRtfOf(*topic);
            EXPECT_EQ(Described(rtf), Described(ThroughXhtml(rtf))) << entry.path() << "\n" << topic->notesXhtml.view();
        }
    }
    EXPECT_GT(notes, 0u);
}

// Named places in MindManager's notes keep the characters Qt gives them (a name on the first
// character of its text, an empty one's on the text that follows), and a note of many names reads in
// time that grows with it: before, 20,000 names took seventy times as long as 2,000.
TEST_F(NoteFormats, NamedPlacesStayWhereTheyStandAndManyReadInTimeThatGrowsWithTheNote)
{
    MapTopic topic;
    ReadXhtml(topic, "<p>ab<a name=\"x\">cd</a>ef <a name=\"y\"></a><a href=\"h\" name=\"z\">gh</a> "
                     "<a href=\"bn-named-anchor:7:q\">i</a></p>");
    QTextDocument note;
    readNote(notesRtfOf(topic), note);
    ASSERT_EQ(QStringLiteral("abcdef gh i"), note.toPlainText());
    struct Place {
        int after;
        QStringList names;
        QString href;
    };
    for (const Place& p : {Place{3, {"x"}, {}}, Place{4, {}, {}}, Place{8, {"y", "z"}, "h"}, Place{9, {"y", "z"}, "h"},
                           Place{10, {}, {}}, Place{11, {}, "bn-named-anchor:7:q"}}) {
        QTextCursor c(&note);
        c.setPosition(p.after);
        EXPECT_EQ(p.names, c.charFormat().anchorNames()) << p.after;
        EXPECT_EQ(p.href, c.charFormat().anchorHref()) << p.after;
    }

    const auto fastest = [](int names) {
        std::string html = "<p>";
        for (int i = 0; i < names; ++i)
            html += "<a name=\"n" + std::to_string(i) + "\">x</a> ";
        MapTopic many;
        ReadXhtml(many, html + "</p>");
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            EXPECT_FALSE(notesRtfOf(many).empty());
            best = std::min(best, timer.nsecsElapsed());
        }
        return best;
    };
    const qint64 small = fastest(2000), large = fastest(20000);
    EXPECT_LT(large, 40 * small) << "2,000 names: " << small / 1000000 << " ms, 20,000: " << large / 1000000 << " ms";
}

} // namespace
