#include "standins/word/RichTextRuns.h"

#include "platform/richtext/ListMarker.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace bn::standins::word
{

namespace
{

uint32_t colorRef(const QColor& c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

RunFormat formatOf(const QTextCharFormat& f)
{
    RunFormat r;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty()) r.font = families.front().toStdU16String();
    if (f.fontPointSize() > 0) r.size = f.fontPointSize();
    if (f.hasProperty(QTextFormat::FontWeight)) r.bold = f.fontWeight() >= QFont::Bold;
    if (f.hasProperty(QTextFormat::FontItalic)) r.italic = f.fontItalic();
    if (f.hasProperty(QTextFormat::FontStrikeOut)) r.strike = f.fontStrikeOut();
    if (f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline))
        r.underline = f.fontUnderline() ? wdUnderlineSingle : wdUnderlineNone;
    if (f.foreground().style() != Qt::NoBrush) r.color = colorRef(f.foreground().color());
    if (f.background().style() != Qt::NoBrush) r.shading = colorRef(f.background().color());
    return r;
}

Alignment alignmentOf(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter) return Alignment::Center;
    if (a & Qt::AlignRight) return Alignment::Right;
    if (a & Qt::AlignJustify) return Alignment::Justify;
    return Alignment::Left;
}

// A picture's bytes as PNG or JPEG, with the size it is shown at; null when it has no image.
std::shared_ptr<const Picture> pictureOf(const QTextDocument& document, const QTextImageFormat& format)
{
    auto picture = std::make_shared<Picture>();
    // Kinds the file format cannot show (metafiles) go in as what the reader drew of them.
    QString kind;
    QImage image;
    const QByteArray bytes = bn::richtext::pictureFileBytes(document, format, &kind, &image);
    if (bytes.isEmpty()) return nullptr;
    picture->bytes = bytes;
    picture->type = kind.toStdString();
    picture->width = format.width() > 0 ? int(format.width() + 0.5) : image.width();
    picture->height = format.height() > 0 ? int(format.height() + 0.5) : image.height();
    return picture;
}

// A list item's marker as text ("1.", a bullet), in the format of the item's first characters,
// and its indent: list items keep what marks them where a reader has no list of its own.
void addListMarker(const bn::richtext::ListMarkers& markers, const QTextBlock& block, Paragraph& paragraph)
{
    const QTextList* list = block.textList();
    if (!list) return;
    Run run;
    run.format = formatOf(block.charFormat());
    auto it = block.begin();
    if (!it.atEnd() && it.fragment().isValid() && !it.fragment().charFormat().isImageFormat())
        run.format = formatOf(it.fragment().charFormat());
    run.text = (markers.marker(block) + QLatin1Char(' ')).toStdU16String();
    paragraph.runs.push_back(std::move(run));
    paragraph.indent = std::max(1, list->format().indent()) * 360;
}

// The paragraph of a block: its list marker, then its runs.
Paragraph paragraphOf(const QTextDocument& document, const bn::richtext::ListMarkers& markers, const QTextBlock& block)
{
    Paragraph paragraph;
    const QTextBlockFormat format = block.blockFormat();
    paragraph.alignment = alignmentOf(format.alignment());
    // The block's own indent (levels and margin, in pixels at 96 dots per inch) in twips; a list
    // item takes its list's.
    if (const double pixels = format.indent() * document.indentWidth() + format.leftMargin(); pixels > 0)
        paragraph.indent = int(pixels * 15 + 0.5);
    paragraph.firstLine = int(std::lround(format.textIndent() * 15));
    addListMarker(markers, block, paragraph);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            // One object character per picture; a fragment may hold several of the same.
            for (int i = 0; i < fragment.length(); ++i) {
                Run run;
                run.kind = Run::Kind::Picture;
                run.picture = pictureOf(document, format.toImageFormat());
                if (run.picture) paragraph.runs.push_back(std::move(run));
            }
            continue;
        }
        Run run;
        run.format = formatOf(format);
        if (format.isAnchor()) run.link = format.anchorHref().toStdU16String();
        // Line separators within a block are line breaks of the paragraph.
        const QString text = fragment.text();
        QString piece;
        for (QChar c : text) {
            if (c == QChar::LineSeparator || c == QChar(u'\n')) {
                if (!piece.isEmpty()) {
                    run.text = piece.toStdU16String();
                    paragraph.runs.push_back(run);
                    piece.clear();
                }
                Run br;
                br.kind = Run::Kind::LineBreak;
                br.link = run.link;
                paragraph.runs.push_back(std::move(br));
            } else {
                piece += c;
            }
        }
        if (!piece.isEmpty()) {
            run.text = piece.toStdU16String();
            paragraph.runs.push_back(std::move(run));
        }
    }
    return paragraph;
}

void addFrame(const QTextDocument& document, const bn::richtext::ListMarkers& markers, QTextFrame::iterator it,
              std::vector<Paragraph>& paragraphs);

// A table as one paragraph holding it: each cell its paragraphs, cells merged across one cell of its row,
// cells merged down marked so.
Paragraph tableOf(const QTextDocument& document, const bn::richtext::ListMarkers& markers, const QTextTable& table)
{
    auto shown = std::make_shared<Table>();
    shown->columns = table.columns();
    for (int r = 0; r < table.rows(); ++r) {
        std::vector<TableCell>& row = shown->rows.emplace_back();
        for (int c = 0; c < table.columns();) {
            const QTextTableCell cell = table.cellAt(r, c);
            TableCell& out = row.emplace_back();
            out.columnSpan = std::max(1, std::min(cell.columnSpan(), table.columns() - c));
            c += out.columnSpan;
            if (cell.rowSpan() > 1)
                out.verticalMerge = cell.row() == r ? TableCell::Merge::First : TableCell::Merge::Continued;
            if (cell.row() != r) continue; // the text is the first row's
            const QTextCharFormat format = cell.format();
            if (format.background().style() != Qt::NoBrush) out.fill = colorRef(format.background().color());
            addFrame(document, markers, cell.begin(), out.paragraphs);
        }
    }
    Paragraph paragraph;
    paragraph.table = std::move(shown);
    return paragraph;
}

void addFrame(const QTextDocument& document, const bn::richtext::ListMarkers& markers, QTextFrame::iterator it,
              std::vector<Paragraph>& paragraphs)
{
    for (; !it.atEnd(); ++it) {
        if (const QTextTable* table = qobject_cast<const QTextTable*>(it.currentFrame()))
            paragraphs.push_back(tableOf(document, markers, *table));
        else if (QTextFrame* frame = it.currentFrame())
            addFrame(document, markers, frame->begin(), paragraphs);
        else if (it.currentBlock().isValid())
            paragraphs.push_back(paragraphOf(document, markers, it.currentBlock()));
    }
}

} // namespace

bool paragraphsOfRichText(const QByteArray& data, std::vector<Paragraph>& paragraphs, QString& error)
{
    paragraphs.clear();
    QTextDocument document;
    if (!bn::richtext::readRichText(data, document, &error)) return false;
    const bn::richtext::ListMarkers markers(document);
    addFrame(document, markers, document.rootFrame()->begin(), paragraphs);
    if (paragraphs.size() > 1 && paragraphs.back().runs.empty() && !paragraphs.back().table) paragraphs.pop_back();
    return true;
}

} // namespace bn::standins::word
