#include "Brennic/notes/CDrawObj.h"

#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawTool.h"
#include "Brennic/notes/DrawPainting.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QPainter>

CDrawObj::CDrawObj(const DrawRect& position) : m_position(position) {}

CDrawObj::CDrawObj(const CDrawObj& other)
    : m_position(other.m_position), m_bPen(other.m_bPen), m_logpen(other.m_logpen), m_bBrush(other.m_bBrush),
      m_logbrush(other.m_logbrush)
{
}

CDrawObj::~CDrawObj()
{
    // A tool may still point at an object it is building (the polygon in progress).
    CDrawTool::ForgetObject(this);
}

void CDrawObj::MarkModified() const
{
    if (m_pDocument) m_pDocument->OnObjectChanged();
}

void CDrawObj::ClearPenAndBrush()
{
    m_bPen = 0;
    m_logpen = {0, {0, 0}, 0};
    m_bBrush = 0;
    m_logbrush = {0, 0, 0};
}

LONG CDrawObj::ScrollOffset() const
{
    return m_pDocument ? m_pDocument->GetPaintOffset() : 0;
}

void CDrawObj::SetLineColor(COLORREF colour)
{
    m_logpen.colour = colour;
    MarkModified();
}

void CDrawObj::SetFillColor(COLORREF colour)
{
    m_logbrush.colour = colour;
    MarkModified();
}

bool CDrawObj::SetNoFill(bool noFill)
{
    const bool previous = IsNoFill();
    m_bBrush = !noFill;
    MarkModified();
    return previous;
}

bool CDrawObj::SetNoOutline(bool noOutline)
{
    const bool previous = IsNoOutline();
    m_bPen = !noOutline;
    if (noOutline)
        m_logpen.width = {0, 0};
    else if (m_logpen.width.x == 0 || m_logpen.width.y == 0)
        m_logpen.width = {1, 1};
    MarkModified();
    return previous;
}

void CDrawObj::WriteTo(VgdWriter& file) const
{
    for (LONG v : {m_position.left, m_position.top, m_position.right, m_position.bottom, m_logpen.style,
                   m_logpen.width.x, m_logpen.width.y, LONG(m_logpen.colour), m_logbrush.style,
                   LONG(m_logbrush.colour), m_logbrush.hatch, m_bPen, m_bBrush})
        file.Long(v);
}

void CDrawObj::ReadFrom(VgdReader& file)
{
    m_position.left = file.Long();
    m_position.top = file.Long();
    m_position.right = file.Long();
    m_position.bottom = file.Long();
    m_logpen.style = file.Long();
    m_logpen.width.x = file.Long();
    m_logpen.width.y = file.Long();
    m_logpen.colour = COLORREF(file.Long());
    m_logbrush.style = file.Long();
    m_logbrush.colour = COLORREF(file.Long());
    m_logbrush.hatch = file.Long();
    m_bPen = file.Long();
    m_bBrush = file.Long();
    // Outside bytes: geometry a painter and the hit tests can work with.
    m_position = ClampDrawRect(m_position);
    m_logpen.width.x = ClampDrawPenWidth(m_logpen.width.x);
    m_logpen.width.y = ClampDrawPenWidth(m_logpen.width.y);
}

void CDrawObj::Draw(QPainter&) const {}

DrawPoint CDrawObj::GetHandlePoint(int handle) const
{
    const DrawRect& r = m_position;
    const LONG cx = r.left + (r.right - r.left) / 2;
    const LONG cy = r.top + (r.bottom - r.top) / 2;
    switch (handle) {
    case 1: return {r.left, r.top};
    case 2: return {cx, r.top};
    case 3: return {r.right, r.top};
    case 4: return {r.right, cy};
    case 5: return {r.right, r.bottom};
    case 6: return {cx, r.bottom};
    case 7: return {r.left, r.bottom};
    case 8: return {r.left, cy};
    default: return {r.left, r.top};
    }
}

DrawCursor CDrawObj::GetHandleCursor(int handle) const
{
    switch (handle) {
    case 1:
    case 5: return DrawCursor::SizeNWSE;
    case 2:
    case 6: return DrawCursor::SizeNS;
    case 3:
    case 7: return DrawCursor::SizeNESW;
    case 4:
    case 8: return DrawCursor::SizeWE;
    default: return DrawCursor::Arrow;
    }
}

void CDrawObj::MoveTo(const DrawRect& position, IDrawView* view)
{
    if (position == m_position) return;
    if (view) view->InvalidateObject(this);
    m_position = position;
    if (view) view->InvalidateObject(this);
    MarkModified();
}

void CDrawObj::MoveHandleTo(int handle, DrawPoint point, IDrawView* view)
{
    DrawRect r = m_position;
    switch (handle) {
    case 1: r.left = point.x; r.top = point.y; break;
    case 2: r.top = point.y; break;
    case 3: r.right = point.x; r.top = point.y; break;
    case 4: r.right = point.x; break;
    case 5: r.right = point.x; r.bottom = point.y; break;
    case 6: r.bottom = point.y; break;
    case 7: r.left = point.x; r.bottom = point.y; break;
    case 8: r.left = point.x; break;
    default: return;
    }
    MoveTo(r, view);
}

bool CDrawObj::Intersects(const DrawRect& rect) const
{
    return !IntersectRects(rect.Normalized(), m_position.Normalized()).IsEmpty();
}

std::unique_ptr<CDrawObj> CDrawObj::Clone() const
{
    return std::unique_ptr<CDrawObj>(new CDrawObj(*this));
}

CDrawObj* CDrawObj::CloneInto(CDrawDoc& document) const
{
    return document.Add(Clone());
}

void CDrawObj::OpenEditor(IDrawView*) {}

void CDrawObj::DrawSelectionMarks(QPainter& dc, int state) const
{
    if (state != 1 && state != 2) return;
    const LONG offset = ScrollOffset();
    for (int n = 1; n <= GetHandleCount(); ++n) {
        const DrawPoint p = GetHandlePoint(n);
        InvertRect(dc, QRect(p.x - 3, p.y - offset - 3, 7, 7));
    }
}

int CDrawObj::HandleAt(DrawPoint point) const
{
    for (int n = 1; n <= GetHandleCount(); ++n)
        if (GetHandleRect(n).Contains(point)) return n;
    return 0;
}

DrawRect CDrawObj::GetHandleRect(int handle) const
{
    const DrawPoint p = GetHandlePoint(handle);
    return {p.x - 3, p.y - 3, p.x + 3, p.y + 3};
}
