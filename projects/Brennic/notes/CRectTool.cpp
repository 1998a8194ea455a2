#include "Brennic/notes/CRectTool.h"

#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/CSelectTool.h"
#include "Brennic/notes/IDrawView.h"

std::unique_ptr<CDrawObj> CRectTool::MakeObject(DrawPoint point)
{
    CDrawRect::Shape shape = CDrawRect::rectangle;
    switch (GetKind()) {
    case DrawToolKind::Line: shape = CDrawRect::line; break;
    case DrawToolKind::RoundRectangle: shape = CDrawRect::roundRectangle; break;
    case DrawToolKind::Ellipse: shape = CDrawRect::ellipse; break;
    default: break;
    }
    return std::make_unique<CDrawRect>(DrawRect{point.x, point.y, point.x, point.y}, shape);
}

void CRectTool::StartObject(IDrawView& view, std::unique_ptr<CDrawObj> object, DrawPoint point)
{
    CDrawObj* added = CurrentDrawDoc->Add(std::move(object));
    view.Select(added, false);
    view.ChangeInkNotes();
    // Dragging the first handle keeps the down point as the opposite corner.
    c_selectMode = SelectMode::Resize;
    c_nDragHandle = 1;
    c_lastDocPoint = point;
}

void CRectTool::OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point)
{
    CDrawTool::OnLButtonDown(view, flags, point);
    if (!CurrentDrawDoc) return;
    if (std::unique_ptr<CDrawObj> object = MakeObject(point)) StartObject(view, std::move(object), point);
}

void CRectTool::OnLButtonUp(IDrawView& view, UINT flags, DrawPoint point)
{
    if (point == c_down && CurrentDrawDoc) {
        // No drag: the new object goes again and the click selects.
        const std::vector<CDrawObj*>& selection = view.GetSelection();
        if (!selection.empty()) {
            CDrawObj* last = selection.back();
            view.Deselect(last);
            CurrentDrawDoc->Remove(last);  // destroyed here
        }
        CSelectTool::Get().OnLButtonDown(view, flags, point);
    }
    CSelectTool::Get().OnLButtonUp(view, flags, point);
}

void CRectTool::OnMouseMove(IDrawView& view, UINT flags, DrawPoint point)
{
    view.SetCursor(DrawCursor::Cross);
    CSelectTool::Get().OnMouseMove(view, flags, point);
}
