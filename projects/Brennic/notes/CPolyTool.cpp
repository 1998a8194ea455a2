#include "Brennic/notes/CPolyTool.h"

#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawPoly.h"
#include "Brennic/notes/CSelectTool.h"
#include "Brennic/notes/IDrawView.h"

void CPolyTool::OnObjectGone(const CDrawObj* object)
{
    if (object == m_pDrawObj) m_pDrawObj = nullptr;
}

void CPolyTool::OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point)
{
    CDrawTool::OnLButtonDown(view, flags, point);
    if (!CurrentDrawDoc) return;
    if (m_pDrawObj && m_pDrawObj->GetPointCount() > 0 && point == m_pDrawObj->GetPoints().front()) {
        // Back at the first point: the polygon is finished without the point that followed the mouse.
        view.ReleaseCapture();
        m_pDrawObj->RemoveLastPoint(&view);
        CDrawPoly* finished = m_pDrawObj;
        m_pDrawObj = nullptr;
        if (finished->GetPointCount() > 1) {
            view.InvalidateObject(finished);
        } else {
            view.Deselect(finished);
            CurrentDrawDoc->Remove(finished);
        }
        CurrentToolKind = DrawToolKind::Select;
        return;
    }
    if (!m_pDrawObj) {
        view.SetCapture();
        auto polygon = std::make_unique<CDrawPoly>(DrawRect{point.x, point.y, point.x, point.y});
        m_pDrawObj = static_cast<CDrawPoly*>(CurrentDrawDoc->Add(std::move(polygon)));
        view.Select(m_pDrawObj, false);
        m_pDrawObj->AddPoint(point, &view);
    }
    // A point beside the click follows the mouse; neighbouring points thus never coincide.
    const DrawPoint next{point.x + 1, point.y};
    m_pDrawObj->AddPoint(next, &view);
    c_selectMode = SelectMode::Resize;
    c_nDragHandle = m_pDrawObj->GetPointCount();
    c_lastDocPoint = next;
    view.ChangeInkNotes();
}

void CPolyTool::OnMouseMove(IDrawView& view, UINT flags, DrawPoint point)
{
    if (m_pDrawObj && (flags & DrawKey::LButton)) {
        m_pDrawObj->AddPoint(point, &view);
        c_nDragHandle = m_pDrawObj->GetPointCount();
        c_lastDocPoint = point;
        c_last = point;
        view.SetCursor(DrawCursor::Pencil);
        return;
    }
    view.SetCursor(DrawCursor::Cross);
    CSelectTool::Get().OnMouseMove(view, flags, point);
}

void CPolyTool::OnLButtonDblClk(IDrawView& view, UINT, DrawPoint)
{
    if (!m_pDrawObj) return;
    view.ReleaseCapture();
    const std::vector<DrawPoint>& points = m_pDrawObj->GetPoints();
    const size_t n = points.size();
    if (n > 2) {
        const DrawPoint last = points[n - 1];
        const DrawPoint before = points[n - 2];
        if (last == before || (last.x == before.x + 1 && last.y == before.y)) {
            m_pDrawObj->RemoveLastPoint(&view);
            view.InvalidateObject(m_pDrawObj);
        }
    }
    m_pDrawObj = nullptr;
    CurrentToolKind = DrawToolKind::Select;
}
