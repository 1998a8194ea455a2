// Long texts of a note go into the document past Qt's HTML reader: the document is the one Qt's
// reader makes of the whole note, whatever stands around the text, and a text Qt would not take as
// it is goes through Qt's reader.
#include "platform/richtext/DocumentDescription.h"
#include "platform/richtext/InsideTextDocument.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/NotesXhtmlReader.h"
#include "support/QtApp.h"

#include <QTextBlock>
#include <QTextFragment>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using bn::standins::mm::readNotesXhtml;

// A document's blocks with their formats and its runs of text of one format each (however Qt
// splits them in fragments), and what a reader sees of it.
struct Shape {
    struct Run {
        QString text;
        QTextCharFormat format;
        bool operator==(const Run&) const = default;
    };
    struct Block {
        QTextBlockFormat format;
        QTextCharFormat charFormat;
        std::vector<Run> runs;
        bool operator==(const Block&) const = default;
    };
    std::vector<Block> blocks;
    QStringList described;
    bool operator==(const Shape&) const = default;
};

Shape shapeOf(const QTextDocument& document)
{
    Shape shape;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Shape::Block& b = shape.blocks.emplace_back(Shape::Block{block.blockFormat(), block.charFormat(), {}});
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); !b.runs.empty() && b.runs.back().format == f.charFormat())
                b.runs.back().text += f.text();
            else
                b.runs.push_back({f.text(), f.charFormat()});
    }
    shape.described = bn::test::describe(document);
    return shape;
}

Shape read(const std::string& html, size_t pastQtFrom)
{
    bn::richtext::InsideTextDocument document;
    readNotesXhtml("<html xmlns=\"http://www.w3.org/1999/xhtml\">" + html + "</html>", document, pastQtFrom);
    return shapeOf(document);
}

TEST(NotesXhtmlReader, TextsPastQtsReaderMakeTheDocumentQtsReaderMakes)
{
    bn::test::qtApp();
    const char* const notes[] = {
        "<p>one</p>",
        "<p>one</p><p>two words</p><p><br/></p><p>three</p>",
        "<p>plain <span style=\"font-weight:bold;color:#ff0000\">bold red</span> after</p>",
        "<p><b>b</b><i>i</i><u>u</u><strike>struck</strike><sub>2</sub><sup>3</sup></p>",
        "<p>a <a href=\"https://example.org/\">link text</a> and <a name=\"here\">a named place</a></p>",
        "<p>line<br/>next</p>",
        "<ul><li>first</li><li>second item</li></ul><ol start=\"3\"><li>third</li></ol>",
        "<table><tr><td style=\"background-color:#00ff00\">cell</td><td>other</td></tr></table><p>after</p>",
        "<p style=\"text-align:center;margin-left:20px\">centred</p>",
        "<p>&amp; &lt;tags&gt; &quot;quoted&quot; caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</p>",
        "<p>tab<span class=\"bn-tab\">&#160;</span>bed</p>",
        "<h1>heading</h1><pre>pre text</pre><blockquote>quoted</blockquote>",
        "<p>xx<img src=\"mmnotes://0.png\"/>yy</p>",
        // Blanks Qt folds, which go past it folded as it folds them: runs of them, line feeds and
        // tabs, blanks before and after the text, beside other elements' blanks.
        "<p>two  spaces</p>",
        "<p>line\nfeed</p>",
        "<p> leading</p><p>trailing </p>",
        "<p>\n  many\twords \r\n of\n\n lines  \n</p><p>after <b> bold </b>  text </p>",
        "<p>a <b>b</b> \t c<br/>  d</p>",
        // Where blanks are kept or may be, texts go through Qt's reader as they are.
        "<p style=\"white-space:pre\">kept  blanks\nhere</p>",
        "<p style=\"white-space:pre-line\">lines\nkept  folded</p>",
        "<pre>pre  text\n  indented</pre><p>and  more</p>",
        "<head><style>p { white-space: pre-wrap }</style></head><p>sheet  kept</p>",
        "<head><meta name=\"qrichtext\" content=\"1\"/></head><p>rich  text\nof Qt</p>",
        // Texts Qt does not take as they are: a no-break space, the stand-in itself, a style sheet.
        "<p>no&#160;break</p>",
        "<p>stand-in \xEE\x80\x80 here</p>",
        "<head><style>p { color: red }</style></head><p>styled</p>",
    };
    for (const char* html : notes)
    {
        const Shape past = read(html, 1), through = read(html, SIZE_MAX);
        EXPECT_TRUE(past == through) << html << "\n" << past.described.join('\n').toStdString() << "\n"
                                     << through.described.join('\n').toStdString();
    }
}

// Every text of MindManager's own notes goes past Qt's reader where it can, to the same document.
TEST(NotesXhtmlReader, RealMapsNotesReadPastQtAsThroughIt)
{
    bn::test::qtApp();
    const char* folder = std::getenv("BN_REAL_MMAP_DIR");
    if (!folder) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    size_t notes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        bn::standins::mm::MapDocument map;
        std::string error;
        if (entry.path().extension() != ".mmap" || !bn::standins::mm::readMmap(entry.path().string(), map, error))
            continue;
        std::vector<const bn::standins::mm::MapTopic*> pending{&map.central()};
        while (!pending.empty()) {
            const bn::standins::mm::MapTopic* topic = pending.back();
            pending.pop_back();
            for (const auto& child : topic->children())
                pending.push_back(child.get());
            if (!topic->notesAsRead || topic->notesXhtml.empty()) continue;
            ++notes;
            const auto shape = [&](size_t from) {
                bn::richtext::InsideTextDocument document;
                readNotesXhtml(topic->notesXhtml, document, from);
                return shapeOf(document);
            };
            EXPECT_TRUE(shape(1) == shape(SIZE_MAX)) << entry.path() << "\n" << topic->notesXhtml.view();
        }
    }
    EXPECT_GT(notes, 0u);
}

TEST(NotesXhtmlReader, ALongTextComesWholeInItsFormat)
{
    bn::test::qtApp();
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i)
        text += "w\xC3\xA9rd" + std::to_string(i) + " ";
    text += "end";
    const std::string html = "<p>before <b>" + text + "</b> after</p><p>" + text + "</p>";
    EXPECT_TRUE(read(html, bn::standins::mm::kNoteTextPastQt) == read(html, SIZE_MAX));
    // Lines of words, blanks around them, as a long note of many lines is.
    std::string lines = "\n  ";
    for (int i = 0; lines.size() < (3u << 20); ++i)
        lines += "many w\xC3\xA9rds " + std::to_string(i) + (i % 7 ? "  \t" : "\n");
    const std::string folded = "<p>" + lines + "</p><p>x<i>" + lines + "</i></p>";
    EXPECT_TRUE(read(folded, bn::standins::mm::kNoteTextPastQt) == read(folded, SIZE_MAX));
}

} // namespace
