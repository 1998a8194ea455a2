#include "platform/ink/Renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace bn::ink
{

namespace
{

double scaleOf(const QTransform& t)
{
    return std::sqrt(std::abs(t.determinant()));
}

QPolygonF devicePoints(const Stroke& stroke, const QTransform& t)
{
    QPolygonF points;
    points.reserve(qsizetype(stroke.points.size()));
    for (const Point& p : stroke.points)
        points << t.map(QPointF(p.x, p.y));
    return points;
}

// The line through the points, or a smooth curve through them for ink drawn fitted to a curve:
// quadratic pieces from midpoint to midpoint with the points as controls.
QPainterPath strokePath(const QPolygonF& points, bool curve)
{
    QPainterPath path(points.first());
    if (points.size() == 1) {
        path.lineTo(points.first());
        return path;
    }
    if (!curve || points.size() < 3) {
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        return path;
    }
    path.lineTo((points[0] + points[1]) / 2);
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
    path.lineTo(points.last());
    return path;
}

// A rectangular nib swept along each segment: the convex hull of the nib at both ends.
QPainterPath rectangleNibPath(const QPolygonF& points, double halfWidth, double halfHeight)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const auto nib = [&](QPointF c) {
        return std::array<QPointF, 4>{c + QPointF(-halfWidth, -halfHeight), c + QPointF(halfWidth, -halfHeight),
                                      c + QPointF(halfWidth, halfHeight), c + QPointF(-halfWidth, halfHeight)};
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF a = points[i], b = points[std::min(i + 1, points.size() - 1)];
        std::vector<QPointF> corners;
        for (const QPointF& c : nib(a))
            corners.push_back(c);
        for (const QPointF& c : nib(b))
            corners.push_back(c);
        // Monotone chain hull of the eight corners.
        std::sort(corners.begin(), corners.end(),
                  [](QPointF p, QPointF q) { return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y()); });
        const auto cross = [](QPointF o, QPointF p, QPointF q) {
            return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
        };
        std::vector<QPointF> hull(corners.size() * 2);
        size_t k = 0;
        for (const QPointF& c : corners) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], c) <= 0)
                --k;
            hull[k++] = c;
        }
        for (size_t j = corners.size() - 1, lower = k + 1; j-- > 0;) {
            while (k >= lower && cross(hull[k - 2], hull[k - 1], corners[j]) <= 0)
                --k;
            hull[k++] = corners[j];
        }
        hull.resize(k > 0 ? k - 1 : 0);
        path.addPolygon(QPolygonF(QList<QPointF>(hull.begin(), hull.end())));
        path.closeSubpath();
    }
    return path;
}

} // namespace

QTransform inkToPixelTransform(QPointF scrollOffset)
{
    QTransform t;
    t.translate(-scrollOffset.x(), -scrollOffset.y());
    t.scale(1.0 / InkUnitsPerPixel, 1.0 / InkUnitsPerPixel);
    return t;
}

QColor strokeColor(const DrawingAttributes& attributes)
{
    const uint32_t c = attributes.color;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), 255 - attributes.transparency);
}

void drawStroke(QPainter& painter, const Stroke& stroke, const QTransform& inkToDevice)
{
    if (stroke.points.empty()) return;
    const DrawingAttributes& da = stroke.attributes;
    const double scale = scaleOf(inkToDevice);
    const QPolygonF points = devicePoints(stroke, inkToDevice);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor color = strokeColor(da);
    if (da.tip == PenTip::Rectangle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(
            rectangleNibPath(points, std::max(da.width * scale, 1.0) / 2, std::max(da.height * scale, 1.0) / 2));
    } else {
        QPen pen(color, std::max(da.width * scale, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(strokePath(points, (da.flags & FitToCurve) != 0));
    }
    painter.restore();
}

void drawInk(QPainter& painter, const Ink& ink, const QTransform& inkToDevice)
{
    for (const Stroke& s : ink.strokes)
        drawStroke(painter, s, inkToDevice);
}

} // namespace bn::ink
