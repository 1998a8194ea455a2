#include "platform/richtext/Ruler.h"

#include "platform/richtext/RichTextControl.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace bn::richtext {

Ruler::Ruler(RichTextControl* control) : QWidget(control), m_control(control) {}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const int left = int(m_control->document()->documentMargin()) - m_control->horizontalScrollBar()->value();
    const double perCm = 96.0 / 2.54;
    p.setPen(palette().color(QPalette::WindowText));
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    for (int mm = 0; left + mm * perCm / 10 < width(); ++mm) {
        const int x = left + int(mm * perCm / 10);
        const int tick = mm % 10 == 0 ? 6 : (mm % 5 == 0 ? 4 : 2);
        p.drawLine(x, height() - 1, x, height() - 1 - tick);
        if (mm % 10 == 0 && mm > 0) p.drawText(QRect(x - 10, 0, 20, height() - 7), Qt::AlignCenter, QString::number(mm / 10));
    }
    p.drawLine(0, height() - 1, width(), height() - 1);
    // The paragraph's left and first-line indents, and its right edge.
    const QTextBlockFormat f = m_control->textCursor().blockFormat();
    const double indent = f.indent() * m_control->document()->indentWidth() + f.leftMargin();
    const int first = left + int(indent + f.textIndent());
    const int body = left + int(indent);
    const int right = left + m_control->viewport()->width() - 2 * int(m_control->document()->documentMargin()) -
                      int(f.rightMargin());
    p.setBrush(palette().color(QPalette::Highlight));
    p.setPen(Qt::NoPen);
    const QPoint down[] = {{first - 4, 0}, {first + 4, 0}, {first, 5}};
    p.drawPolygon(down, 3);
    const QPoint up[] = {{body - 4, height() - 1}, {body + 4, height() - 1}, {body, height() - 6}};
    p.drawPolygon(up, 3);
    const QPoint upRight[] = {{right - 4, height() - 1}, {right + 4, height() - 1}, {right, height() - 6}};
    p.drawPolygon(upRight, 3);
}

} // namespace bn::richtext
