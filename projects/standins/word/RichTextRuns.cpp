#include "standins/word/RichTextRuns.h"

#include "platform/richtext/ListMarker.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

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

} // namespace

bool paragraphsOfRichText(const QByteArray& data, std::vector<Paragraph>& paragraphs, QString& error)
{
    paragraphs.clear();
    QTextDocument document;
    if (!bn::richtext::readRichText(data, document, &error)) return false;
    const bn::richtext::ListMarkers markers(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph;
        paragraph.alignment = alignmentOf(block.blockFormat().alignment());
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
        paragraphs.push_back(std::move(paragraph));
    }
    if (paragraphs.size() > 1 && paragraphs.back().runs.empty()) paragraphs.pop_back();
    return true;
}

} // namespace bn::standins::word
