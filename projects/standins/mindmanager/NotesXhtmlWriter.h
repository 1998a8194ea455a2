// The XHTML of a topic's notes (what ap:NotesXhtmlData holds inside its <html>) from the notes as
// the rich-text editor holds them, in the elements MindManager writes: paragraphs (<p>, aligned by
// style, indents and space, a quotation as <blockquote>), lists (<ul>, <ol> with their type and the
// number they start at, a level below inside the item above it), tables (<table>, <tr>, <td> with
// colspan, rowspan, width and fill), links and places (<a href name>), text in <span>s styled by CSS
// (bold, italic, underline, strike-out, font, size, colour, background), <sub>, <sup>, line breaks,
// and blanks that would run together as marked no-break spaces.
#pragma once
#include "platform/richtext/ListMarker.h"

#include <QTextFrame>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTextBlock;
class QTextDocument;
class QTextImageFormat;
class QTextList;
class QTextTable;

namespace bn::standins::mm
{

// The classes of the <span>s whose no-break spaces stand for blanks of the notes: a tab, and blanks
// that an XHTML reader would run together or drop.
constexpr char kTabClass[] = "bn-tab";
constexpr char kBlanksClass[] = "bn-blanks";

class NotesXhtmlWriter
{
  public:
    // Writes the <img>s of an image fragment of `count` pictures shown in `format`.
    using PictureWriter = std::function<void(std::string& out, const QTextImageFormat& format, int count)>;

    NotesXhtmlWriter(const QTextDocument& document, PictureWriter pictures);
    std::string write();

  private:
    struct OpenList {
        const QTextList* list; // null: a level with no item of its own, which only holds the next
        int indent;
        const char* tag;
        bool item; // an <li> is open
        int next = 0; // the number its next item shows
    };

    void content(QTextFrame::iterator it, QTextFrame::iterator end);
    void paragraph(const QTextBlock& block);
    void listItem(const QTextBlock& block);
    void numbering(const QTextBlock& block, int number);
    void closeLists(size_t keep);
    void table(const QTextTable& table);
    void inlines(const QTextBlock& block);

    const QTextDocument& m_document;
    PictureWriter m_pictures;
    std::string m_out;
    std::vector<OpenList> m_lists;
    std::optional<richtext::ListMarkers> m_markers;
};

} // namespace bn::standins::mm
