// CTreeExtendedCtrl: the scroll bars, expanding and collapsing with the mouse.
//
// The vertical position P and the horizontal position H live in the scroll records; the control
// keeps m_scrollY = P - 20 (the rows start under the header) and m_scrollX = H. Every path that moves
// them clamps to 0..maximum.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CTaskList.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/treeview/ITreeWindow.h"

#include <algorithm>

void CTreeExtendedCtrl::SetVPosition(LONG position, bool repaintBar)
{
    m_vPos = std::clamp<LONG>(position, 0, m_vMax);
    m_scrollY = m_vPos - HeaderHeight;
    if (repaintBar && m_pWindow) m_pWindow->SetScrollBar(ScrollBarKind::Vertical, m_vMax, m_vPos);
}

void CTreeExtendedCtrl::SetHPosition(LONG position)
{
    m_hPos = std::clamp<LONG>(position, 0, m_hMax);
    m_scrollX = m_hPos;
    if (m_pWindow) m_pWindow->SetScrollBar(ScrollBarKind::Horizontal, m_hMax, m_hPos);
}

void CTreeExtendedCtrl::UpdateVScrollBar()
{
    const LONG client = m_pWindow ? m_pWindow->ClientHeight() : 0;
    m_vMax = std::max<LONG>(0, m_totalHeight - client + ScrollSlack);
    SetVPosition(std::min(m_vPos, m_vMax), true);
}

void CTreeExtendedCtrl::UpdateHScrollBar()
{
    if (m_columns.empty()) return;
    const LONG client = m_pWindow ? m_pWindow->ClientWidth() : 0;
    m_hMax = std::max<LONG>(0, m_columns.back().right - client);
    SetHPosition(std::min(m_hPos, m_hMax));
}

namespace
{

// Where a scroll request takes a position: a line is 5 pixels, a page `page` pixels.
LONG Scrolled(ScrollCode code, LONG position, LONG thumb, LONG page)
{
    switch (code) {
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        return thumb;
    case ScrollCode::LineDown:
        return position + CTreeExtendedCtrl::ScrollLine;
    case ScrollCode::LineUp:
        return position - CTreeExtendedCtrl::ScrollLine;
    case ScrollCode::PageUp:
        return position - page;
    case ScrollCode::PageDown:
        return position + page;
    case ScrollCode::Other:
        break;
    }
    return position;
}

} // namespace

void CTreeExtendedCtrl::OnVScroll(ScrollCode code, LONG thumb)
{
    SetVPosition(Scrolled(code, m_vPos, thumb, m_pWindow ? m_pWindow->ClientHeight() : 0), true);
    Invalidate();
    if (IsEditorOpen()) PositionEditors();
}

// A horizontal page is a quarter of the range.
void CTreeExtendedCtrl::OnHScroll(ScrollCode code, LONG thumb)
{
    SetHPosition(Scrolled(code, m_hPos, thumb, m_hMax / 4));
    Invalidate();
    if (IsEditorOpen()) PositionEditors();
}

void CTreeExtendedCtrl::OnSize()
{
    UpdateVScrollBar();
    UpdateHScrollBar();
}

void CTreeExtendedCtrl::OnMouseWheel(LONG delta)
{
    SetVPosition(m_vPos - delta, true);
    Invalidate();
    if (IsEditorOpen()) PositionEditors();
}

void CTreeExtendedCtrl::EnsureCurrentVisible()
{
    if (!m_pCurrentTask) return;
    const LONG row = RowOf(m_pCurrentTask);
    if (row < 0) return;
    const tagRECT& r = m_rows[size_t(row)]->GetLayout().rowRect;
    const LONG client = m_pWindow ? m_pWindow->ClientHeight() : 0;
    LONG p = m_vPos;
    if (r.bottom - m_scrollY > client)
        p = r.bottom - client + (r.bottom - r.top);
    else if (r.top - m_scrollY < HeaderHeight) // a row partly under the header is not visible
        p = r.top;
    if (std::clamp<LONG>(p, 0, m_vMax) != m_vPos) SetVPosition(p, true);
}

bool CTreeExtendedCtrl::ToggleExpandAt(TreePoint point)
{
    if (size_t(m_treeColumn) >= m_columns.size()) return false;
    const LONG x = point.x + m_scrollX - m_columns[size_t(m_treeColumn)].left;
    const LONG y = point.y + m_scrollY;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CTask* task = m_rows[i];
        if (!task->InternalHasSubtasks()) continue;
        const tagRECT& hit = task->GetLayout().hitRect;
        if (x < hit.left || x > hit.right || y < hit.top || y > hit.bottom) continue;
        const bool collapse = !task->IsCollapsed();
        task->put_IsExpanded(collapse ? VARIANT_FALSE : VARIANT_TRUE);
        if (collapse && DeselectHiddenDescendants(task)) {
            // The selection that went out of sight moves onto the collapsed topic.
            task->SetSelected(true);
            if (std::find(m_selectedRows.begin(), m_selectedRows.end(), LONG(i)) == m_selectedRows.end())
                m_selectedRows.push_back(LONG(i));
            if (!m_pCurrentTask) {
                SetCurrent(task);
                ModelHook<ITaskInfoDispatcher>::Get().SetTask(task, 0);
            }
        }
        RefreshTree();
        return true;
    }
    return false;
}

bool CTreeExtendedCtrl::DeselectHiddenDescendants(CTask* task)
{
    bool changed = false;
    CTaskList* children = task->InternalGetSubtasks();
    for (LONG i = 0; i < children->Count(); ++i) {
        CTask* child = children->At(i);
        if (child->IsSelected()) {
            child->SetSelected(false);
            changed = true;
            if (child == m_pCurrentTask) {
                SetCurrent(nullptr);
                ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
            }
        }
        if (DeselectHiddenDescendants(child)) changed = true;
    }
    return changed;
}

LONG CTreeExtendedCtrl::TreeLeft() const
{
    return size_t(m_treeColumn) < m_columns.size() ? m_columns[size_t(m_treeColumn)].left - m_scrollX : -m_scrollX;
}

LONG CTreeExtendedCtrl::TreeRight() const
{
    return size_t(m_treeColumn) < m_columns.size() ? m_columns[size_t(m_treeColumn)].right - 1 - m_scrollX : -m_scrollX;
}
