#include "standins/mindmanager/NotesXhtmlReader.h"

#include "standins/mindmanager/NoteTableLimit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace bn::standins::mm
{

namespace
{

// Qt makes only the first character of a link that has a name a link, with that name; the rest keeps
// the target alone. The whole link becomes a link again, named as it is.
void wholeLinks(QTextDocument& document)
{
    struct Span {
        int from, to;
        QStringList names;
    };
    std::vector<Span> spans;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString href;
        QStringList names;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const QTextCharFormat format = f.charFormat();
            if (format.isAnchor()) {
                href = format.anchorHref();
                names = format.anchorNames();
            } else if (!format.anchorHref().isEmpty()) {
                spans.push_back({f.position(), f.position() + f.length(),
                                 format.anchorHref() == href ? names : QStringList()});
            } else {
                href.clear();
                names.clear();
            }
        }
    }
    for (const Span& span : spans) {
        QTextCharFormat link;
        link.setAnchor(true);
        if (!span.names.isEmpty()) link.setAnchorNames(span.names);
        QTextCursor cursor(&document);
        cursor.setPosition(span.from);
        cursor.setPosition(span.to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(link);
    }
}

// A filled cell's fill, which Qt gives to each paragraph in the cell and to its text as well, is the
// cell's alone.
void unfillCellText(QTextDocument& document, const QTextBlock& block)
{
    const QTextTable* table = QTextCursor(block).currentTable();
    if (!table) return;
    const QTextCharFormat cell = table->cellAt(block.position()).format();
    if (!cell.hasProperty(QTextFormat::BackgroundBrush)) return;
    if (block.blockFormat().background() == cell.background()) {
        QTextBlockFormat f = block.blockFormat();
        f.clearProperty(QTextFormat::BackgroundBrush);
        QTextCursor(block).setBlockFormat(f);
    }
    struct Run {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Run> filled;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().background() == cell.background())
            filled.push_back({f.position(), f.position() + f.length(), f.charFormat()});
    for (Run& run : filled) {
        QTextCursor cursor(&document);
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        run.format.clearProperty(QTextFormat::BackgroundBrush);
        cursor.setCharFormat(run.format);
    }
}

// Qt keeps a line break that ends a paragraph (<p><br/></p> is MindManager's empty line), which would
// show as one more line.
void blocksAsShown(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        unfillCellText(document, block);
        if (block.length() < 2 || block.text().back() != QChar(0x2028)) continue;
        QTextCursor cursor(&document);
        cursor.setPosition(block.position() + block.length() - 2);
        cursor.deleteChar();
    }
}

// The editor keeps an empty block after a table, and Qt puts a paragraph or list that follows a table
// after that block (one more empty line): the paragraph takes the empty block's place.
void closeUpAfterTables(QTextDocument& document)
{
    std::vector<QTextTable*> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (QTextTable* table = QTextCursor(block).currentTable();
            table && std::find(tables.begin(), tables.end(), table) == tables.end()) // a table in a cell comes between
            tables.push_back(table);
    for (QTextTable* table : tables) {
        const QTextBlock after = document.findBlock(table->lastPosition() + 1);
        const QTextBlock next = after.next();
        if (!after.isValid() || after.length() > 1 || after.textList() || !next.isValid() ||
            QTextCursor(next).currentTable() != QTextCursor(after).currentTable() ||
            next.position() != after.position() + 1)
            continue;
        QTextCursor cursor(after);
        cursor.setBlockFormat(next.blockFormat());
        cursor.setBlockCharFormat(next.charFormat());
        if (QTextList* list = next.textList()) list->add(after);
        cursor.deleteChar(); // the next block's text joins this one, which now has its formats
    }
}

} // namespace

void readNotesXhtml(std::string_view xhtml, QTextDocument& document)
{
    // A paragraph of the notes is a line of them, with no space around it unless the XHTML gives one
    // (Qt puts 12 pixels above and below every paragraph and list).
    document.setDefaultStyleSheet(QStringLiteral("p, ul, ol, li, table, td { margin-top:0px; margin-bottom:0px; }"));
    const std::optional<std::string> limited = limitNoteTables(xhtml);
    if (limited) xhtml = *limited;
    document.setHtml(QString::fromUtf8(xhtml.data(), qsizetype(xhtml.size())));
    blocksAsShown(document);
    closeUpAfterTables(document);
    wholeLinks(document);
}

} // namespace bn::standins::mm
