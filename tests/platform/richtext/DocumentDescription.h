// What a reader of a note sees in a QTextDocument, as one text per block and fragment: the block's
// alignment, margins, shading, borders, tabs, list with its marker and table cell, and each fragment's text, font,
// size, styles, colours, link and anchor names, or a picture's size and pixels. Two documents that
// read alike describe alike.
#pragma once
#include "platform/richtext/ListMarker.h"
#include "platform/richtext/RtfReader.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace bn::test
{

// Gives "-" for a brush with no style, so an unset colour reads apart from any set colour, black
// included; otherwise the colour's #rrggbb name.
inline QString colourName(const QBrush& brush)
{
    return brush.style() == Qt::NoBrush ? QStringLiteral("-") : brush.color().name();
}

// A table's column widths in twips, "*" for a column sized by its content.
inline QString columnWidths(const QTextTable& table)
{
    QStringList out;
    for (const QTextLength& w : table.format().columnWidthConstraints())
        out << (w.type() == QTextLength::FixedLength ? QString::number(qRound(w.rawValue() * 15)) : QStringLiteral("*"));
    return out.join('/');
}

// Everything a reader of the note sees, as one text per block and fragment.
inline QStringList describe(const QTextDocument& doc)
{
    // One ListMarkers for the whole document, asked for each list block's marker text in the loop
    // below.
    const bn::richtext::ListMarkers markers(doc);
    QStringList out;
    // Walks every block in document order, table cells' blocks included, since they sit in the
    // same chain; each block gives one line, then one line per fragment.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Only the horizontal bits count, so a block aligned centre and top still reads as
        // AlignHCenter, 4.
        QString line = QStringLiteral("block align=%1").arg(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        const QTextBlockFormat bf = block.blockFormat();
        line += QStringLiteral(" left=%1 indent=%2 top=%3 bottom=%4")
                    .arg(bf.leftMargin())
                    .arg(bf.textIndent())
                    .arg(bf.topMargin())
                    .arg(bf.bottomMargin());
        // Shade and borders are written only when set, so a block without them leaves no trace in
        // its line.
        if (bf.background().style() != Qt::NoBrush) line += QStringLiteral(" shade=%1").arg(colourName(bf.background()));
        if (bf.hasProperty(bn::richtext::ParagraphBordersProperty))
            line += QStringLiteral(" borders=") + bf.property(bn::richtext::ParagraphBordersProperty).toString();
        for (const auto& tab : bf.tabPositions()) line += QStringLiteral(" tab=%1/%2").arg(tab.position).arg(tab.type);
        // list=style/indent uses Qt's style number; " (own)" is added when the block carries the
        // own-marker flag.
        if (QTextList* list = block.textList())
            line += QStringLiteral(" list=%1/%2 marker=%3%4")
                        .arg(int(list->format().style()))
                        .arg(list->format().indent())
                        .arg(markers.marker(block), bn::richtext::hasOwnMarker(bf) ? QStringLiteral(" (own)") : QString());
        // A block inside a table also gives its cell's row and column, the table's size, the
        // cell's fill and span and the column widths, so a merged or moved cell reads differently.
        if (QTextTable* table = qobject_cast<QTextTable*>(QTextCursor(block).currentTable())) {
            const QTextTableCell cell = table->cellAt(block.position());
            line += QStringLiteral(" cell=%1,%2 of %3x%4 fill=%5 span=%6x%7 widths=%8")
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(table->rows())
                        .arg(table->columns())
                        .arg(colourName(cell.format().background()))
                        .arg(cell.rowSpan())
                        .arg(cell.columnSpan())
                        .arg(columnWidths(*table));
        }
        out << line;
        // Each fragment is a run of text sharing one character format.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat img = f.toImageFormat();
                // The picture comes from the document's resources under the format's name; a name
                // with no resource gives a null image, which reads as 0x0.
                const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                // The pixels are hashed after conversion to RGB32 rather than listed, which keeps
                // the line short.
                const QByteArray bits(reinterpret_cast<const char*>(image.convertToFormat(QImage::Format_RGB32).constBits()),
                                      image.sizeInBytes());
                // The image's own size and the size it is shown at are both given, since a picture
                // can be scaled in the text.
                out << QStringLiteral("  image %1x%2 shown %3x%4 %5")
                           .arg(image.width())
                           .arg(image.height())
                           .arg(img.width())
                           .arg(img.height())
                           .arg(QString::fromLatin1(QCryptographicHash::hash(bits, QCryptographicHash::Md5).toHex()));
                // An image fragment stops here and gets no text line of its own.
                continue;
            }
            // The two-string arg calls fill the lowest markers first, so the order of the calls
            // decides which value lands in %1 to %11; only the first font family shows, and b
            // counts DemiBold and heavier as bold.
            out << QStringLiteral("  '%1' font=%2 size=%3 b=%4 i=%5 u=%6 s=%7 fg=%8 bg=%9 href=%10 va=%11")
                       .arg(fr.text(), f.fontFamilies().toStringList().value(0))
                       .arg(f.fontPointSize())
                       .arg(f.fontWeight() >= QFont::DemiBold)
                       .arg(f.fontItalic())
                       .arg(f.fontUnderline())
                       .arg(f.fontStrikeOut())
                       .arg(colourName(f.foreground()), colourName(f.background()), f.anchorHref())
                       .arg(int(f.verticalAlignment())) +
                       (f.anchorNames().isEmpty() ? QString() : QStringLiteral(" names=") + f.anchorNames().join('|'));
        }
    }
    return out;
}

} // namespace bn::test
