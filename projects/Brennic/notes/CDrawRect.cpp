#include "Brennic/notes/CDrawRect.h"

#include "Brennic/notes/DrawPainting.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>

CDrawRect::CDrawRect(const DrawRect& position, Shape shape) : CDrawObj(position), m_nShape(shape) {}

void CDrawRect::WriteTo(VgdWriter& file) const
{
    file.Kind(DrawRecordKind::Shape);
    CDrawObj::WriteTo(file);
    WriteShape(file);
}

void CDrawRect::WriteShape(VgdWriter& file) const
{
    file.Long(m_nShape);
    file.Long(m_roundness.x);
    file.Long(m_roundness.y);
}

void CDrawRect::ReadFrom(VgdReader& file)
{
    CDrawObj::ReadFrom(file);
    m_nShape = file.Long();
    m_roundness.x = ClampDrawCoordinate(file.Long());
    m_roundness.y = ClampDrawCoordinate(file.Long());
}

void CDrawRect::DrawBox(QPainter& dc, const DrawRect& box) const
{
    const QPen pen = OutlinePen(m_logpen, m_bPen, 2.0 * (double(box.Width()) + double(box.Height())));
    dc.setPen(pen);
    dc.setBrush(FillBrush(m_logbrush, m_bBrush));
    // The pen lies inside the frame: its centre line runs half a pen width within the box.
    const qreal w = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    const QRectF r = QRectF(ToQRect(box)).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    switch (m_nShape) {
    case roundRectangle: dc.drawRoundedRect(r, m_roundness.x / 2.0, m_roundness.y / 2.0); break;
    case ellipse: dc.drawEllipse(r); break;
    default: dc.drawRect(r); break;
    }
}

void CDrawRect::Draw(QPainter& dc) const
{
    const LONG offset = ScrollOffset();
    if (m_nShape != line) {
        DrawBox(dc, m_position.Normalized().Offset(0, -offset));
        return;
    }
    dc.setPen(OutlinePen(m_logpen, m_bPen, std::hypot(double(m_position.Width()), double(m_position.Height()))));
    const LONG wx = m_logpen.width.x;
    const LONG wy = m_logpen.width.y;
    // Both ends are pulled in by half the pen width so the line stays inside its frame.
    const DrawRect& p = m_position;
    LONG x1, x2, y1, y2;
    if (p.right < p.left) {
        x1 = p.left - wx / 2;
        x2 = p.right + (wx + 1) / 2;
    } else {
        x1 = p.left + (wx + 1) / 2;
        x2 = p.right - wx / 2;
    }
    if (p.bottom < p.top) {
        y1 = p.top - wy / 2;
        y2 = p.bottom + (wy + 1) / 2;
    } else {
        y1 = p.top + (wy + 1) / 2;
        y2 = p.bottom - wy / 2;
    }
    dc.drawLine(QPointF(x1, y1 - offset), QPointF(x2, y2 - offset));
}

int CDrawRect::GetHandleCount() const
{
    if (m_nShape == line) return 2;
    return m_nShape == roundRectangle ? 9 : 8;
}

DrawPoint CDrawRect::GetHandlePoint(int handle) const
{
    if (m_nShape == line && handle == 2) handle = 5;
    if (m_nShape == roundRectangle && handle == 9) {
        const DrawRect r = m_position.Normalized();
        return {r.right - m_roundness.x / 2, r.bottom - m_roundness.y / 2};
    }
    return CDrawObj::GetHandlePoint(handle);
}

DrawCursor CDrawRect::GetHandleCursor(int handle) const
{
    if (m_nShape == line && handle == 2) handle = 5;
    if (m_nShape == roundRectangle && handle == 9) return DrawCursor::SizeAll;
    return CDrawObj::GetHandleCursor(handle);
}

void CDrawRect::MoveHandleTo(int handle, DrawPoint point, IDrawView* view)
{
    if (m_nShape == line && handle == 2) handle = 5;
    if (m_nShape == roundRectangle && handle == 9) {
        // The corner handle stays inside the lower right quarter of the shape.
        const DrawRect r = m_position.Normalized();
        const LONG cx = r.left + (r.right - r.left) / 2;
        const LONG cy = r.top + (r.bottom - r.top) / 2;
        const LONG x = point.x > r.right - 1 ? r.right - 1 : std::max(point.x, cx);
        const LONG y = point.y > r.bottom - 1 ? r.bottom - 1 : std::max(point.y, cy);
        m_roundness = {(r.right - x) * 2, (r.bottom - y) * 2};
        MarkModified();
        if (view) view->InvalidateObject(this);
        return;
    }
    CDrawObj::MoveHandleTo(handle, point, view);
}

bool CDrawRect::Intersects(const DrawRect& rect) const
{
    DrawRect test = rect.Normalized();
    DrawRect fixed = m_position.Normalized();
    if (test.IsEmpty()) test = test.Inflated(1);
    if (fixed.IsEmpty()) fixed = fixed.Inflated(1);
    if (IntersectRects(test, fixed).IsEmpty()) return false;
    const QRect probe = ToQRect(test);
    switch (m_nShape) {
    case roundRectangle: {
        QPainterPath path;
        path.addRoundedRect(QRectF(ToQRect(fixed)), m_roundness.x / 2.0, m_roundness.y / 2.0);
        return AreaIntersects(path, probe);
    }
    case ellipse: {
        QPainterPath path;
        path.addEllipse(QRectF(ToQRect(fixed)));
        return AreaIntersects(path, probe);
    }
    case line: {
        // A band around the line, a pen width and 5 pixels to each side.
        const LONG a = 2 * m_logpen.width.x + 10;
        const LONG b = 2 * m_logpen.width.y + 10;
        const DrawRect n = m_position.Normalized();
        const DrawRect& p = m_position;
        const LONG sx = n.Width() == 0 ? -1 : 1;
        // Shifting both ends the same way along a line that falls to the right would leave a band
        // of no width, so such a line is widened across as one that rises is.
        const bool falls = (p.right - p.left > 0) == (p.bottom - p.top > 0);
        const LONG sy = n.Height() == 0 || (n.Width() != 0 && falls) ? -1 : 1;
        QPolygon quad;
        quad << QPoint(p.left + sx * a, p.top + sy * b) << QPoint(p.left - sx * a, p.top - sy * b)
             << QPoint(p.right - sx * a, p.bottom - sy * b) << QPoint(p.right + sx * a, p.bottom + sy * b);
        QPainterPath band;
        band.addPolygon(QPolygonF(quad));
        band.closeSubpath();
        return AreaIntersects(band, probe);
    }
    default: return true;
    }
}

std::unique_ptr<CDrawObj> CDrawRect::Clone() const
{
    auto copy = std::unique_ptr<CDrawRect>(new CDrawRect(*this));
    copy->SetDocument(nullptr);
    return copy;
}
