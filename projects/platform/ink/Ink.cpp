#include "platform/ink/Ink.h"

#include <QLineF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bn::ink
{

namespace
{

int32_t roundToUnit(double v)
{
    const double r = std::round(v);
    if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

// Boxes are kept well inside the int range, so widening and unions cannot overflow.
QRect boxOf(double left, double top, double right, double bottom)
{
    static constexpr double limit = 1e9;
    const auto c = [](double v) { return std::clamp(v, -limit, limit); };
    return QRectF(QPointF(c(left), c(top)), QPointF(c(right), c(bottom))).toAlignedRect();
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    if (len2 <= 0) return QLineF(p, a).length();
    const double t = std::clamp(((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

} // namespace

QRect Stroke::boundingBox() const
{
    if (points.empty()) return {};
    int64_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minX = std::min<int64_t>(minX, p.x);
        maxX = std::max<int64_t>(maxX, p.x);
        minY = std::min<int64_t>(minY, p.y);
        maxY = std::max<int64_t>(maxY, p.y);
    }
    const double halfW = std::max(attributes.width, 1.0) / 2;
    const double halfH = attributes.tip == PenTip::Rectangle ? std::max(attributes.height, 1.0) / 2 : halfW;
    return boxOf(double(minX) - halfW, double(minY) - halfH, double(maxX) + halfW, double(maxY) + halfH);
}

void Stroke::transform(const QTransform& t)
{
    for (Point& p : points) {
        const QPointF q = t.map(QPointF(p.x, p.y));
        p = {roundToUnit(q.x()), roundToUnit(q.y())};
    }
}

bool Stroke::hit(QPointF p, double tolerance) const
{
    if (points.empty()) return false;
    const double reach =
        tolerance + std::max(attributes.width, attributes.tip == PenTip::Rectangle ? attributes.height : 0.0) / 2;
    if (points.size() == 1) return QLineF(p, QPointF(points[0].x, points[0].y)).length() <= reach;
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF a(points[i - 1].x, points[i - 1].y), b(points[i].x, points[i].y);
        if (distanceToSegment(p, a, b) <= reach) return true;
    }
    return false;
}

QRect Ink::boundingBox() const
{
    QRect box;
    for (const Stroke& s : strokes)
        box |= s.boundingBox();
    return box;
}

QRect inkToPixels(const QRect& ink)
{
    if (ink.isNull()) return {};
    const QRectF r(double(ink.left()) / InkUnitsPerPixel, double(ink.top()) / InkUnitsPerPixel,
                   double(ink.width()) / InkUnitsPerPixel, double(ink.height()) / InkUnitsPerPixel);
    return r.toAlignedRect();
}

QPointF pixelsToInk(QPointF pixels)
{
    return pixels * InkUnitsPerPixel;
}

} // namespace bn::ink
