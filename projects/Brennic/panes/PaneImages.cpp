#include "Brennic/panes/PaneImages.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

QPixmap Blank(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

namespace PaneImages
{

QList<QPixmap> PriorityImages()
{
    // Priority 1 is the most urgent: red, fading through orange to blue for 9.
    static const QColor colours[10] = {QColor(),
                                       QColor(220, 30, 30),
                                       QColor(235, 90, 20),
                                       QColor(240, 140, 0),
                                       QColor(225, 180, 0),
                                       QColor(140, 180, 30),
                                       QColor(40, 160, 70),
                                       QColor(30, 150, 160),
                                       QColor(40, 110, 200),
                                       QColor(90, 90, 200)};
    QList<QPixmap> images;
    for (int i = 0; i < 10; ++i) {
        QPixmap pixmap = Blank(16, 16);
        if (i > 0) {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(colours[i].darker(140));
            p.setBrush(colours[i]);
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(11);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(i));
        }
        images << pixmap;
    }
    return images;
}

QList<QPixmap> PercentImages()
{
    QList<QPixmap> images;
    for (int i = 0; i <= 20; ++i) {
        QPixmap pixmap = Blank(16, 16);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(1.5, 1.5, 13, 13);
        p.setPen(QColor(60, 90, 140));
        p.setBrush(Qt::white);
        p.drawEllipse(circle);
        if (i > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == 20 ? QColor(40, 160, 70) : QColor(70, 120, 200));
            // Clockwise from twelve o'clock, as far as the percentage goes.
            p.drawPie(circle, 90 * 16, -i * 5 * 360 * 16 / 100);
        }
        images << pixmap;
    }
    return images;
}

QPixmap TabStrip(int selectedTab, const QString& inkCaption, const QString& textCaption)
{
    QPixmap pixmap(24, 145);
    pixmap.fill(QColor(236, 233, 216));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    p.setFont(font);
    // Tab 0 above y = 60, tab 1 from 60 to 130; the selected one stands out in white.
    const QRect tabs[2] = {QRect(2, 2, 21, 57), QRect(2, 61, 21, 68)};
    const QString captions[2] = {inkCaption, textCaption};
    for (int tab = 0; tab < 2; ++tab) {
        const bool selected = tab == selectedTab;
        QPainterPath path;
        path.addRoundedRect(QRectF(tabs[tab]).adjusted(0.5, 0.5, 3, -0.5), 3, 3);
        p.setPen(QColor(127, 157, 185));
        p.setBrush(selected ? QColor(Qt::white) : QColor(220, 218, 205));
        p.drawPath(path);
        p.save();
        p.translate(tabs[tab].center());
        p.rotate(90);
        p.setPen(selected ? QColor(Qt::black) : QColor(80, 80, 80));
        p.drawText(QRect(-tabs[tab].height() / 2, -tabs[tab].width() / 2, tabs[tab].height(), tabs[tab].width()),
                   Qt::AlignCenter, captions[tab]);
        p.restore();
    }
    p.setPen(QColor(127, 157, 185));
    p.drawLine(QPointF(23.5, 0), QPointF(23.5, 145));
    return pixmap;
}

QPixmap TabStripFiller()
{
    QPixmap pixmap(24, 5);
    pixmap.fill(QColor(236, 233, 216));
    QPainter p(&pixmap);
    p.setPen(QColor(127, 157, 185));
    p.drawLine(23, 0, 23, 4);
    return pixmap;
}

} // namespace PaneImages
