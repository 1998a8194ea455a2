#include "Brennic/notes/CDrawPoly.h"

#include "Brennic/notes/DrawPainting.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QPainter>
#include <QPolygon>
#include <climits>
#include <cmath>

CDrawPoly::CDrawPoly(const DrawRect& position) : CDrawObj(position)
{
    m_bBrush = 0;
}

void CDrawPoly::WriteTo(VgdWriter& file) const
{
    file.Kind(DrawRecordKind::Polygon);
    CDrawObj::WriteTo(file);
    file.Long(LONG(m_points.size()));
    file.Long(m_nAllocPoints);
    for (const DrawPoint& p : m_points) {
        file.Long(p.x);
        file.Long(p.y);
    }
}

void CDrawPoly::ReadFrom(VgdReader& file)
{
    CDrawObj::ReadFrom(file);
    const LONG count = file.Count(8, "point count");
    const LONG allocated = file.Long();
    if (allocated < count)
        throw DrawDataError("polygon of " + std::to_string(count) + " points has room for only " +
                            std::to_string(allocated));
    m_points.resize(size_t(count));
    for (DrawPoint& p : m_points) {
        p.x = ClampDrawCoordinate(file.Long());
        p.y = ClampDrawCoordinate(file.Long());
    }
    m_nAllocPoints = allocated;
}

namespace {

QPolygon ToPolygon(const std::vector<DrawPoint>& points, LONG offset)
{
    QPolygon polygon;
    polygon.reserve(int(points.size()));
    for (const DrawPoint& p : points)
        polygon << QPoint(p.x, p.y - offset);
    return polygon;
}

} // namespace

void CDrawPoly::Draw(QPainter& dc) const
{
    const QPolygon polygon = ToPolygon(m_points, ScrollOffset());
    double length = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPoint step = polygon[(i + 1) % polygon.size()] - polygon[i];
        length += std::hypot(double(step.x()), double(step.y()));
    }
    dc.setPen(OutlinePen(m_logpen, m_bPen, length));
    dc.setBrush(FillBrush(m_logbrush, m_bBrush));
    if (polygon.size() >= 3)
        dc.drawPolygon(polygon, Qt::OddEvenFill);
    else if (polygon.size() == 2)
        dc.drawPolyline(polygon);
}

DrawPoint CDrawPoly::GetHandlePoint(int handle) const
{
    if (handle < 1 || handle > GetPointCount()) return {m_position.left, m_position.top};
    return m_points[size_t(handle - 1)];
}

void CDrawPoly::MoveTo(const DrawRect& position, IDrawView* view)
{
    if (position == m_position) return;
    if (view) view->InvalidateObject(this);
    const LONG dx = position.left - m_position.left;
    const LONG dy = position.top - m_position.top;
    for (DrawPoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    m_position = position;
    if (view) view->InvalidateObject(this);
    MarkModified();
}

void CDrawPoly::MoveHandleTo(int handle, DrawPoint point, IDrawView* view)
{
    if (handle < 1 || handle > GetPointCount()) return;
    DrawPoint& target = m_points[size_t(handle - 1)];
    if (target == point) return;
    target = point;
    RecalcBounds(view);
    if (view) view->InvalidateObject(this);
    MarkModified();
}

bool CDrawPoly::Intersects(const DrawRect& rect) const
{
    if (m_points.size() < 3) return false;
    QPainterPath shape;
    shape.addPolygon(QPolygonF(ToPolygon(m_points, 0)));
    shape.closeSubpath();
    shape.setFillRule(Qt::OddEvenFill);
    return AreaIntersects(shape, ToQRect(rect.Normalized()));
}

std::unique_ptr<CDrawObj> CDrawPoly::Clone() const
{
    auto copy = std::unique_ptr<CDrawPoly>(new CDrawPoly(*this));
    copy->SetDocument(nullptr);
    return copy;
}

void CDrawPoly::AddPoint(DrawPoint point, IDrawView* view)
{
    if (!m_points.empty() && m_points.back() == point) return;
    if (LONG(m_points.size()) >= m_nAllocPoints) {
        if (m_nAllocPoints > INT_MAX - 10) return;  // no room can be counted beyond this
        m_nAllocPoints += 10;
    }
    m_points.push_back(point);
    if (!RecalcBounds(view) && view) view->InvalidateObject(this);
    MarkModified();
}

void CDrawPoly::RemoveLastPoint(IDrawView* view)
{
    if (m_points.empty()) return;
    m_points.pop_back();
    RecalcBounds(view);
    MarkModified();
}

bool CDrawPoly::RecalcBounds(IDrawView* view)
{
    if (m_points.empty()) return false;
    DrawRect bounds{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const DrawPoint& p : m_points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    if (bounds == m_position) return false;
    if (view) view->InvalidateObject(this);
    m_position = bounds;
    if (view) view->InvalidateObject(this);
    return true;
}
