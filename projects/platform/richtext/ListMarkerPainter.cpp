/*
 * Draws the list markers that Qt's layout leaves out, for blocks flagged by setOwnMarker. Drawing
 * is in the document layout's coordinates, and blocks outside the exposed height are skipped. Each
 * marker goes one space before the first line, or after it for right-to-left text, centred on the
 * font height. Bullets are drawn as shapes a third of the line spacing wide. Numbers take their
 * text from the given ListMarkers and are laid out in the block's direction.
 */
#include "platform/richtext/ListMarkerPainter.h"

#include "platform/richtext/ListDefinition.h"
#include "platform/richtext/ListMarker.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

namespace bn::richtext
{

void paintListMarkers(QPainter& painter, const QTextDocument& document, const ListMarkers& markers,
                      const QRectF& exposed, const QBrush& text)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!hasOwnMarker(block.blockFormat())) continue;
        const QTextList* list = block.textList();
        const QTextLayout* lines = block.layout();
        // Blocks not yet laid out, or without lines, have nowhere to place a marker.
        if (!list || !lines || lines->lineCount() == 0) continue;
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.bottom() < exposed.top() || bounds.top() > exposed.bottom()) continue;

        // The marker stands a space before the first line, as Qt's own would, on Qt's whole pixels.
        const QTextCharFormat format = block.charFormat();
        const QFont font = format.font();
        const QFontMetrics metrics(font);
        const QRectF first = lines->lineAt(0).naturalTextRect();
        const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
        // toPoint rounds both corners to whole pixels, as Qt's own layout positions are.
        QPointF origin = bounds.topLeft().toPoint() + first.topLeft().toPoint();
        // In right-to-left text the marker stands past the right end of the first line.
        if (rightToLeft) origin.rx() += first.width();
        // Only numbers use the character's own foreground; bullet shapes use `text`.
        const QBrush brush = format.foreground().style() == Qt::NoBrush ? text : format.foreground();
        const int space = metrics.horizontalAdvance(QLatin1Char(' '));
        const int style = list->format().style();
        const bool bullet = numberFormOf(style) == Bullet;
        const QString number = bullet ? QString() : markers.marker(block);
        // Integer division: a line spacing of 16 gives a 5 by 5 bullet.
        const QSizeF size = bullet ? QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3)
                                   : QSizeF(metrics.horizontalAdvance(number), metrics.height());
        QRectF mark(origin, size);
        // Shifts the marker left by a space plus its width, or right by one space for
        // right-to-left text, and centres it on the font height. For example, a height of 16 and a
        // size of 5 give 8 - 2.5 = 5.5.
        mark.translate(rightToLeft ? space : -space - size.width(), metrics.height() / 2 - size.height() / 2);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (style == QTextListFormat::ListSquare) {
            painter.fillRect(mark, text);
        } else if (style == QTextListFormat::ListCircle) {
            painter.setPen(QPen(text, 0));
            // The half-pixel shift puts the cosmetic pen on pixel centres, so the circle's outline
            // stays crisp.
            painter.drawEllipse(mark.translated(0.5, 0.5));
        } else if (bullet) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(text);
            painter.drawEllipse(mark);
        } else {
            QTextLayout numberLayout(number, font);
            QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
            option.setTextDirection(block.textDirection());
            numberLayout.setTextOption(option);
            numberLayout.beginLayout();
            QTextLine line = numberLayout.createLine();
            // Including leading makes the number line as tall as a text line, so it sits level
            // with the first line drawn from origin.y.
            if (line.isValid()) line.setLeadingIncluded(true);
            numberLayout.endLayout();
            painter.setPen(QPen(brush, 0));
            numberLayout.draw(&painter, QPointF(mark.left(), origin.y()));
        }
        painter.restore();
    }
}

} // namespace bn::richtext
