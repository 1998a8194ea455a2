#include "Brennic/core/ui/TopicMarks.h"

#include <QPainter>

#include <array>

namespace
{

constexpr int Size = 16;

QImage Blank()
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Priorities 1 (most urgent) to 9: red through orange, yellow and green to blue.
const std::array<QColor, 10> kPriorityColours = {
    QColor(0, 0, 0, 0),   QColor(214, 48, 39), QColor(232, 92, 36),  QColor(240, 140, 30), QColor(222, 178, 22),
    QColor(140, 176, 40), QColor(60, 160, 72), QColor(40, 150, 150), QColor(50, 110, 200), QColor(110, 96, 190),
};

} // namespace

namespace TopicMarks
{

QImage Priority(int priority)
{
    QImage image = Blank();
    if (priority <= 0) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = kPriorityColours[size_t(priority)];
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(priority));
    return image;
}

// Percent complete in steps of 5: a pie filled clockwise from twelve o'clock; done is a full disc
// with a tick.
QImage Percent(int step)
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1.5, 1.5, 13, 13);
    const QColor green(58, 160, 70);
    p.setPen(QPen(QColor(120, 130, 140), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    if (step >= 20) {
        p.setPen(QPen(green.darker(140), 1));
        p.setBrush(green);
        p.drawEllipse(disc);
        QPen tick(Qt::white, 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(4.8, 8.2), QPointF(7.0, 10.5), QPointF(11.2, 5.6)}));
    } else if (step > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPie(disc.adjusted(1, 1, -1, -1), 90 * 16, -step * 360 * 16 / 20);
    }
    return image;
}

} // namespace TopicMarks
