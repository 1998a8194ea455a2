// The tree's pictures, drawn for this program in one flat style: 16 by 16 cell icons with a one-pixel
// darker outline, and the 11 by 11 expand buttons. Made once, on first use.
#include "Brennic/treeview/TreeIcons.h"

#include "Brennic/core/ui/TopicMarks.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace
{

QImage Blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A sheet of paper with a folded corner.
void DrawSheet(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(110, 120, 135), 1));
    p.setBrush(QColor(255, 253, 235));
    p.drawPath(sheet);
    p.setBrush(QColor(225, 225, 210));
    p.drawPolygon(QPolygonF({QPointF(10.5, 1.5), QPointF(10.5, 4.5), QPointF(13.5, 4.5)}));
}

QImage MakeTextNote()
{
    QImage image = Blank(16);
    QPainter p(&image);
    DrawSheet(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y : {6, 8, 10, 12})
        p.fillRect(QRect(5, y, y == 12 ? 4 : 7, 1), QColor(70, 100, 160));
    return image;
}

QImage MakeInkNote()
{
    QImage image = Blank(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSheet(p);
    QPainterPath stroke;
    stroke.moveTo(4.8, 11.5);
    stroke.cubicTo(6.0, 5.0, 7.0, 14.0, 8.5, 8.0);
    stroke.cubicTo(9.5, 4.5, 10.5, 12.5, 12.2, 7.0);
    QPen pen(QColor(30, 80, 200), 1.3);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
    return image;
}

// Draws around the centre of a 16-pixel icon, turned by `degrees`.
void Tilt(QPainter& p, qreal degrees)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(8, 8);
    p.rotate(degrees);
    p.setBrush(Qt::NoBrush);
}

// Two links of a chain, at an angle.
QImage MakeLink()
{
    QImage image = Blank(16);
    QPainter p(&image);
    Tilt(p, -45);
    p.setPen(QPen(QColor(40, 90, 180), 2));
    p.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
    p.setPen(QPen(QColor(20, 60, 140), 2));
    p.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
    return image;
}

// A paper clip, standing slightly tilted.
QImage MakePaperClip()
{
    QImage image = Blank(16);
    QPainter p(&image);
    Tilt(p, 30);
    QPainterPath clip;
    clip.moveTo(-1.5, -1.0);
    clip.lineTo(-1.5, 4.0);
    clip.arcTo(QRectF(-1.5, 2.5, 3, 3), 180, 180);
    clip.lineTo(1.5, -4.5);
    clip.arcTo(QRectF(-3.0, -7.0, 4.5, 4.5), 0, 180);
    clip.lineTo(-3.0, 4.5);
    clip.arcTo(QRectF(-3.0, 2.0, 6.0, 6.0), 180, 180);
    clip.lineTo(3.0, -2.0);
    QPen pen(QColor(95, 105, 120), 1.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawPath(clip);
    return image;
}

// An expand button: a grey frame around a pale square with a plus or a minus.
QImage MakeButton(bool plus)
{
    QImage image = Blank(11);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 11, 11), QColor(140, 140, 140));
    QLinearGradient shade(0, 1, 0, 10);
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, QColor(222, 226, 232));
    p.fillRect(QRect(1, 1, 9, 9), shade);
    p.fillRect(QRect(3, 5, 5, 1), Qt::black);
    if (plus) p.fillRect(QRect(5, 3, 1, 5), Qt::black);
    return image;
}

template <class Make> const QImage& Drawn(QImage& image, Make make)
{
    if (image.isNull()) image = make();
    return image;
}

} // namespace

const TreeIcons& TreeIcons::Get()
{
    static const TreeIcons icons;
    return icons;
}

const QImage& TreeIcons::Priority(int i) const
{
    return Drawn(m_priority.at(size_t(i)), [i] { return TopicMarks::Priority(i); });
}

const QImage& TreeIcons::Percent(int i) const
{
    return Drawn(m_percent.at(size_t(i)), [i] { return TopicMarks::Percent(i); });
}

const QImage& TreeIcons::TextNote() const
{
    return Drawn(m_textNote, MakeTextNote);
}

const QImage& TreeIcons::InkNote() const
{
    return Drawn(m_inkNote, MakeInkNote);
}

const QImage& TreeIcons::Link() const
{
    return Drawn(m_link, MakeLink);
}

const QImage& TreeIcons::Attachment() const
{
    return Drawn(m_attachment, MakePaperClip);
}

const QImage& TreeIcons::Plus() const
{
    return Drawn(m_plus, [] { return MakeButton(true); });
}

const QImage& TreeIcons::Minus() const
{
    return Drawn(m_minus, [] { return MakeButton(false); });
}
