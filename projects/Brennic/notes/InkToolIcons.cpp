#include "Brennic/notes/InkToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace
{

const QColor kLine(48, 48, 48);
const QColor kBlue(47, 111, 191);
const QColor kRed(200, 50, 40);
const QColor kGreen(40, 140, 60);

void drawPencil(QPainter& p)
{
    QPolygonF body;
    body << QPointF(3, 13) << QPointF(4, 10) << QPointF(11, 3) << QPointF(13, 5) << QPointF(6, 12);
    p.setBrush(kBlue);
    p.drawPolygon(body);
    p.setBrush(kLine);
    p.drawPolygon(QPolygonF() << QPointF(3, 13) << QPointF(4, 10.5) << QPointF(5.5, 12));
}

// A bold letter in the outline colour.
void drawLetter(QPainter& p, const QString& family, int pixelSize, const QRectF& box, const QString& letter)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kLine);
    p.drawText(box, Qt::AlignCenter, letter);
}

void drawIcon(QPainter& p, unsigned id)
{
    p.setPen(QPen(kLine, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (id) {
    case 250: // write ink
        drawPencil(p);
        p.setPen(QPen(kBlue, 1.2));
        p.drawLine(QPointF(8, 14), QPointF(14, 14));
        break;
    case 251: { // erase strokes
        QPolygonF eraser;
        eraser << QPointF(2, 10) << QPointF(8, 4) << QPointF(14, 10) << QPointF(10, 14) << QPointF(6, 14);
        p.setBrush(QColor(250, 205, 210));
        p.drawPolygon(eraser);
        p.drawLine(QPointF(5, 7), QPointF(11, 13));
        break;
    }
    case 252: { // select strokes with a lasso
        p.setPen(QPen(kLine, 1.2, Qt::DashLine));
        p.drawEllipse(QRectF(2, 2, 12, 8));
        p.setPen(QPen(kBlue, 1.4));
        p.drawLine(QPointF(5, 9.5), QPointF(4, 14));
        break;
    }
    case 339: { // selection tool
        QPolygonF arrow;
        arrow << QPointF(4, 2) << QPointF(4, 13) << QPointF(7, 10) << QPointF(9.5, 14.5) << QPointF(11, 13.5)
              << QPointF(8.5, 9.5) << QPointF(12, 9.5);
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
        break;
    }
    case 340: { // text box
        drawLetter(p, QStringLiteral("DejaVu Serif"), 13, QRectF(0, 0, 16, 15), QStringLiteral("T"));
        break;
    }
    case 364: // line
        p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
        break;
    case 363: // rectangle
        p.setBrush(QColor(200, 220, 245));
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case 362: // rounded rectangle
        p.setBrush(QColor(200, 220, 245));
        p.drawRoundedRect(QRectF(2.5, 3.5, 11, 9), 3, 3);
        break;
    case 365: // ellipse
        p.setBrush(QColor(200, 220, 245));
        p.drawEllipse(QRectF(2.5, 3.5, 11, 9));
        break;
    case 357: { // polygon
        QPolygonF poly;
        poly << QPointF(3, 12) << QPointF(2.5, 6) << QPointF(7, 2.5) << QPointF(13.5, 5) << QPointF(11, 13);
        p.setBrush(QColor(200, 220, 245));
        p.drawPolygon(poly);
        break;
    }
    case 358: { // embedded object
        QPolygonF page;
        page << QPointF(3.5, 1.5) << QPointF(10, 1.5) << QPointF(12.5, 4) << QPointF(12.5, 14.5) << QPointF(3.5, 14.5);
        p.setBrush(Qt::white);
        p.drawPolygon(page);
        p.drawPolyline(QPolygonF() << QPointF(10, 1.5) << QPointF(10, 4) << QPointF(12.5, 4));
        p.setPen(QPen(kBlue, 1));
        for (double y = 7; y <= 12; y += 2.5)
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    }
    case 57632: // erase the selection
        p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case 366:   // to the top
    case 367:   // to the bottom
    case 368:   // one up
    case 369: { // one down
        const bool up = id == 366 || id == 368;
        const bool all = id == 366 || id == 367;
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 5.5, 8, 8));
        p.setBrush(all ? kBlue : QColor(200, 220, 245));
        p.drawRect(QRectF(4.5, 2.5, 7, 7));
        p.setPen(QPen(kLine, 1.3));
        const double x = 13.5;
        p.drawLine(QPointF(x, 3), QPointF(x, 13));
        if (up)
            p.drawPolyline(QPolygonF() << QPointF(x - 2, 5) << QPointF(x, 3) << QPointF(x + 2, 5));
        else
            p.drawPolyline(QPolygonF() << QPointF(x - 2, 11) << QPointF(x, 13) << QPointF(x + 2, 11));
        break;
    }
    case 344: { // save as a picture
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF() << QPointF(2.5, 12.5) << QPointF(6.5, 7) << QPointF(9, 10) << QPointF(11, 8)
                                  << QPointF(13.5, 12.5));
        p.setBrush(QColor(230, 180, 40));
        p.drawEllipse(QRectF(9.5, 4, 3, 3));
        break;
    }
    case 381: { // print
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    }
    case 268: { // recognise handwriting
        QPainterPath scribble(QPointF(1.5, 12));
        scribble.cubicTo(QPointF(3, 6), QPointF(5, 6), QPointF(5.5, 11));
        scribble.cubicTo(QPointF(6, 14), QPointF(8, 8), QPointF(9, 11));
        p.setPen(QPen(kBlue, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(scribble);
        drawLetter(p, QStringLiteral("DejaVu Sans"), 9, QRectF(8, 0, 8, 9), QStringLiteral("A"));
        break;
    }
    case 261: // done
        p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF() << QPointF(3, 8.5) << QPointF(6.5, 12) << QPointF(13, 4));
        break;
    default:
        break;
    }
}

} // namespace

QIcon InkToolIcon(unsigned commandId)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        drawIcon(p, commandId);
        p.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}
