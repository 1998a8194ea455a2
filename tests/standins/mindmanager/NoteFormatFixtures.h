// Notes with links, lists and tables: MindManager's XHTML of such notes in a small map, the same kinds
// made in the program's editor as RTF, and what a note's RTF or XHTML reads as.
#pragma once
#include "MapFixtures.h"

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/RtfWriter.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <string>
#include <vector>

namespace bn::standins::mm::testing
{

// A link to a topic of another map, as MindManager writes one.
inline const std::string kNoteLink = "other.mmap#xpointer(/ap:Map/ap:OneTopic/ap:Topic[@OId='" + oid(3) + "'])";

// A note that is one named link over two characters.
inline std::string linkNoteHtml()
{
    return "<p><a href=\"" + kNoteLink + "\" name=\"anchor\"><span>Go</span></a></p>";
}

// A note with a bulleted list of three items (the second with one below it), a numbered list, a
// table of two rows of three cells (the first row's first two merged, a cell filled), and formatted
// text with a link, in the elements MindManager writes.
inline std::string listsAndTableHtml()
{
    return "<p><span style=\"font-family:Arial;font-size:10pt;\">Agenda</span></p>"
           "<ul><li>Budget</li><li>Staff<ul><li>hiring</li></ul></li><li>Dates</li></ul>"
           "<ol><li>first</li><li>second</li></ol>"
           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse;\">"
           "<tr><td colspan=\"2\">Who</td><td style=\"background-color:#ffff00;\">When</td></tr>"
           "<tr><td>Ann</td><td>Bo</td><td>May</td></tr></table>"
           "<p><b>Bold</b> <i>it</i> <u>under</u> <font face=\"Courier New\" color=\"#ff0000\"><span "
           "style=\"font-size:14pt\">red</span></font> <a href=\"https://example.org/?a=1&amp;b=2\">site</a></p>";
}

struct NotesTopic {
    std::string caption, html, preview;
};

// A map whose central topic "Plan" has `topics` below it (ids 2, 3, ...), each with notes of its XHTML.
inline std::vector<ZipItem> notesArchive(const std::vector<NotesTopic>& topics)
{
    std::vector<std::pair<std::string, std::string>> groups;
    for (const NotesTopic& t : topics)
        groups.emplace_back(t.caption, "<ap:NotesGroup><ap:NotesXhtmlData Dirty=\"0000000000000001\" "
                                       "PreviewPlainText=\"" + t.preview + "\"><html xmlns=\"http://www.w3.org/1999/xhtml\">" +
                                           t.html + "</html></ap:NotesXhtmlData></ap:NotesGroup>");
    return {{"Document.xml", notesMapXml("Plan", groups)}};
}

// The map of both kinds of notes: "Link" (id 2) with the named link, "Lists" (id 3) with lists and
// a table.
inline std::vector<ZipItem> noteFormatsArchive()
{
    return notesArchive({{"Link", linkNoteHtml(), "Go"}, {"Lists", listsAndTableHtml(), "Agenda"}});
}

inline QString qtext(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The note's RTF as the rich-text editor reads it.
inline void readNote(const std::u16string& rtf, QTextDocument& document)
{
    bn::richtext::readRtf(bn::richtext::rtfBytes(qtext(rtf)), document);
}

inline std::u16string rtfOf(const QTextDocument& document)
{
    const QByteArray out = bn::richtext::writeRtf(document);
    return std::u16string(out.begin(), out.end());
}

// A note made in the program's editor: formatted text with a link, a bulleted list of three items
// (the second with one below it), a numbered list, and a table of two rows of three cells whose
// first row's first two cells are merged and whose last cell is filled.
inline std::u16string programNoteRtf()
{
    QTextDocument document;
    QTextCursor c(&document);
    const auto text = [&](const char* words, const std::function<void(QTextCharFormat&)>& style = {}) {
        QTextCharFormat f;
        if (style) style(f);
        c.insertText(QString::fromUtf8(words), f);
    };
    text("Intro ");
    text("bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    text(" ");
    text("italic", [](QTextCharFormat& f) { f.setFontItalic(true); });
    text(" ");
    text("under", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    text(" ");
    text("styled", [](QTextCharFormat& f) {
        f.setFontFamilies({QStringLiteral("Courier New")});
        f.setFontPointSize(14);
        f.setForeground(QColor(0xff, 0, 0));
        f.setBackground(QColor(0xff, 0xff, 0));
    });
    text(" ");
    text("site", [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("https://example.org/?a=1&b=2"));
        f.setFontUnderline(true);
        f.setForeground(QColor(0, 0, 0xff));
    });
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextList* bullets = c.createList(QTextListFormat::ListDisc);
    text("one");
    c.insertBlock();
    text("two");
    c.insertBlock();
    QTextListFormat below;
    below.setStyle(QTextListFormat::ListCircle);
    below.setIndent(2);
    c.createList(below);
    text("two-a");
    c.insertBlock();
    bullets->add(c.block());
    text("three");
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListDecimal);
    text("first");
    c.insertBlock();
    text("second");
    c.insertBlock(QTextBlockFormat());
    QTextTable* table = c.insertTable(2, 3);
    const char* cells[] = {"Who", "", "When", "Ann", "Bo", "May"};
    for (int i = 0; i < 6; ++i)
        table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(QString::fromUtf8(cells[i]));
    table->mergeCells(0, 0, 1, 2);
    QTextTableCell filled = table->cellAt(1, 2);
    QTextTableCellFormat fill = filled.format().toTableCellFormat();
    fill.setBackground(QColor(0, 0xff, 0));
    filled.setFormat(fill);
    c.movePosition(QTextCursor::End);
    text("end");
    return rtfOf(document);
}

inline size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The XHTML inside ap:NotesXhtmlData in `xml` (a map's Document.xml or a topic's notes group): the
// <html> element and what it holds; "" when there is none.
inline std::string notesHtmlOf(const std::string& xml, size_t from = 0)
{
    const size_t begin = xml.find("<html", from), end = xml.find("</html>", begin);
    return begin == std::string::npos || end == std::string::npos ? "" : xml.substr(begin, end + 7 - begin);
}

// The XHTML of the notes of the topic captioned `caption` (one without subtopics) in a map's
// Document.xml.
inline std::string topicNotesHtmlOf(const std::string& xml, const std::string& caption)
{
    const size_t text = xml.find("PlainText=\"" + caption + "\"");
    if (text == std::string::npos) return "";
    const size_t begin = xml.rfind("<ap:Topic ", text), end = xml.find("</ap:Topic>", text);
    return begin == std::string::npos || end == std::string::npos ? "" : notesHtmlOf(xml.substr(begin, end - begin));
}

} // namespace bn::standins::mm::testing
