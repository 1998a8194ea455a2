// Links, lists and tables in a topic's notes between MindManager's XHTML and the RTF clients see: a
// named link reads as a link over its whole text and goes back with its target and name after an
// edit; notes made in the editor go to XHTML in MindManager's elements and read back as they were;
// MindManager's own forms read into the editor and written again keep what they show.
#include "NoteFormatFixtures.h"

#include "platform/richtext/DocumentDescription.h"
#include "standins/mindmanager/MapNotes.h"
#include "support/QtApp.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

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
        const std::string html = XhtmlOf(rtf);
        MapTopic back;
        back.notesXhtml = html;
        back.notesAsRead = true;
        return notesRtfOf(back);
    }
    static std::string Described(const std::u16string& rtf)
    {
        QTextDocument document;
        readNote(rtf, document);
        return bn::test::describe(document).join('\n').toStdString();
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
    EXPECT_NE(std::string::npos, html.find("<a href=\"" + kNoteLink + "\" name=\"anchor\"><span")) << html;
    EXPECT_EQ(1u, countOf(html, "<a ")) << html;
    EXPECT_NE(std::string::npos, html.find(">Go more</span></a></p>")) << html;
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
             {"two</span><ul><li>", 1},
             {"two-a</span></li></ul></li><li>", 1},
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
             {"font-family:Courier New;font-size:14pt;color:#ff0000;background-color:#ffff00;", 1}})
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

} // namespace
