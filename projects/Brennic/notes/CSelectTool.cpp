#include "Brennic/notes/CSelectTool.h"

#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/IDrawView.h"

void CSelectTool::OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point)
{
    c_selectMode = SelectMode::None;
    const std::vector<CDrawObj*>& selection = view.GetSelection();
    if (selection.size() == 1) {
        c_nDragHandle = selection.front()->HandleAt(point);
        if (c_nDragHandle != 0) c_selectMode = SelectMode::Resize;
    }
    if (c_selectMode == SelectMode::None) {
        if (CDrawObj* object = CurrentDrawDoc ? CurrentDrawDoc->ObjectAtPoint(point) : nullptr) {
            c_selectMode = SelectMode::Move;
            if (!view.IsSelected(object)) view.Select(object, (flags & DrawKey::Shift) != 0);
            // The copies stay behind; the selected objects are the ones dragged.
            if (flags & DrawKey::Control) view.CloneSelection();
        }
    }
    if (c_selectMode == SelectMode::None) {
        if (!(flags & DrawKey::Shift)) view.Select(nullptr, false);
        c_selectMode = SelectMode::FrameSelect;
    }
    c_lastDocPoint = point;
    CDrawTool::OnLButtonDown(view, flags, point);
}

namespace {

// The frame from the down point to `point`, normalised, in window coordinates.
DrawRect FrameInWindow(DrawPoint down, DrawPoint point)
{
    const LONG offset = CurrentDrawDoc ? CurrentDrawDoc->GetScrollOffset() : 0;
    return DrawRect{down.x, down.y, point.x, point.y}.Normalized().Offset(0, -offset);
}

} // namespace

void CSelectTool::OnMouseMove(IDrawView& view, UINT flags, DrawPoint point)
{
    if (!view.HasCapture()) {
        if (CurrentToolKind != DrawToolKind::Select) return;
        const std::vector<CDrawObj*>& selection = view.GetSelection();
        if (selection.size() == 1) {
            if (const int handle = selection.front()->HandleAt(point)) {
                view.SetCursor(selection.front()->GetHandleCursor(handle));
                return;
            }
        }
        CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    if (c_selectMode == SelectMode::FrameSelect) {
        const DrawRect frame = FrameInWindow(c_down, point);
        view.SetFrameRect(&frame);
        CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    if (c_selectMode != SelectMode::Move && c_selectMode != SelectMode::Resize) {
        CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    const LONG dx = point.x - c_lastDocPoint.x;
    const LONG dy = point.y - c_lastDocPoint.y;
    // A copy: moving an object may make the view change its selection list.
    const std::vector<CDrawObj*> selection = view.GetSelection();
    for (CDrawObj* object : selection) {
        if (c_selectMode == SelectMode::Move)
            object->MoveTo(object->GetPosition().Offset(dx, dy), &view);
        else if (c_nDragHandle != 0)
            object->MoveHandleTo(c_nDragHandle, point, &view);
    }
    c_lastDocPoint = point;
    c_last = point;
    if (CurrentToolKind != DrawToolKind::Select) return;
    if (c_selectMode == SelectMode::Resize && !selection.empty())
        view.SetCursor(selection.front()->GetHandleCursor(c_nDragHandle));
    else
        CDrawTool::OnMouseMove(view, flags, point);
    // A resize changes the drawing as much as a move does.
    view.ChangeInkNotes();
}

void CSelectTool::OnLButtonUp(IDrawView& view, UINT flags, DrawPoint point)
{
    if (view.HasCapture()) {
        if (c_selectMode == SelectMode::FrameSelect) {
            view.SetFrameRect(nullptr);
            view.SelectWithinRect(DrawRect{c_down.x, c_down.y, point.x, point.y}.Normalized(), true);
        } else if (c_selectMode != SelectMode::None) {
            view.Invalidate();
        }
    }
    CDrawTool::OnLButtonUp(view, flags, point);
}

void CSelectTool::OnLButtonDblClk(IDrawView& view, UINT flags, DrawPoint point)
{
    if (flags & DrawKey::Shift) {
        if (CDrawObj* object = CurrentDrawDoc ? CurrentDrawDoc->ObjectAtPoint(point) : nullptr)
            view.Deselect(object);
        return;
    }
    const std::vector<CDrawObj*>& selection = view.GetSelection();
    if (selection.size() == 1) selection.front()->OpenEditor(&view);
}
