#include "Brennic/notes/CImageTool.h"

#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CSelectTool.h"
#include "Brennic/notes/IDrawView.h"

std::unique_ptr<CDrawObj> CImageTool::MakeObject(DrawPoint point)
{
    if (m_picture.IsNull()) return nullptr;
    return std::make_unique<CDrawImage>(DrawRect{point.x, point.y, point.x, point.y}, m_picture);
}

void CImageTool::OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point)
{
    m_pPlaced = nullptr;
    if (m_picture.IsNull() || !CurrentDrawDoc) {
        CurrentToolKind = DrawToolKind::Select;
        CSelectTool::Get().OnLButtonDown(view, flags, point);
        return;
    }
    CRectTool::OnLButtonDown(view, flags, point);
    const std::vector<CDrawObj*>& selection = view.GetSelection();
    m_pPlaced = selection.empty() ? nullptr : selection.back();
}

void CImageTool::OnLButtonUp(IDrawView& view, UINT flags, DrawPoint point)
{
    if (point == c_down && m_pPlaced) {
        // A click places the picture at its own size.
        m_pPlaced->MoveTo({point.x, point.y, point.x + m_picture.Width(), point.y + m_picture.Height()}, &view);
        view.ChangeInkNotes();
    }
    m_pPlaced = nullptr;
    CSelectTool::Get().OnLButtonUp(view, flags, point);
}

void CImageTool::OnObjectGone(const CDrawObj* object)
{
    if (object == m_pPlaced) m_pPlaced = nullptr;
}
