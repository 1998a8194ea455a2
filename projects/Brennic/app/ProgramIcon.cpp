#include "Brennic/app/ProgramIcon.h"

#include <QPainter>

QImage ProgramIconImage(int size)
{
    // A QImage, not a QPixmap: the build draws the desktop's icons without a display.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    // Lines and outlines run along pixel centres, so that they stay sharp at every whole multiple
    // of 16 pixels.
    p.setPen(QPen(QColor(30, 60, 120), 1));
    p.drawLine(QPointF(5.5, 4), QPointF(5.5, 12.5));
    p.drawLine(QPointF(5.5, 7.5), QPointF(8.5, 7.5));
    p.drawLine(QPointF(5.5, 12.5), QPointF(8.5, 12.5));
    p.setBrush(QColor(58, 123, 213));
    p.drawRoundedRect(QRectF(1.5, 1.5, 9, 4), 1.2, 1.2);
    p.setBrush(QColor(242, 201, 76));
    p.drawRoundedRect(QRectF(8.5, 6.5, 6, 3), 1, 1);
    p.setBrush(QColor(61, 163, 93));
    p.drawRoundedRect(QRectF(8.5, 11.5, 6, 3), 1, 1);
    return image;
}
