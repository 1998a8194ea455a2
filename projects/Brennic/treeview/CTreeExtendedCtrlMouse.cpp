// CTreeExtendedCtrl: the mouse. Selecting with the Shift and Ctrl rules, resizing columns by their
// header edges, the click and double-click actions of the columns, and moving a topic to another
// parent by dragging it onto a row.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CaptionWrap.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "Brennic/treeview/TreeTaskText.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Gives the panes dispatcher that this file tells about clicks and selection changes.
ITaskInfoDispatcher& Panes()
{
    return ModelHook<ITaskInfoDispatcher>::Get();
}

// Inside a column means strictly between its edges.
bool Inside(const TreeColumn& column, LONG xc)
{
    // A point exactly on an edge belongs to neither neighbouring column.
    return column.left < xc && xc < column.right;
}

// Heads the drag label. Its length also sets the label's minimum width.
constexpr std::u16string_view kDragLabelTitle = u"Moving tasks:";

} // namespace

// Both the edges and xc are in content coordinates. Where two grips overlap, the lower-indexed
// column wins. index may be null when only the answer is needed.
bool CTreeExtendedCtrl::ColumnEdgeNear(LONG xc, bool visibleOnly, size_t* index) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const TreeColumn& column = m_columns[i];
        if (visibleOnly && column.visible == 0) continue;
        if (column.right - EdgeGrip <= xc && xc <= column.right + EdgeGrip) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

// Tries the header first, then the expand button, then the rows, and records which one took the
// press. OnLButtonDblClk relies on that record. The press point is kept for the drag threshold in
// OnMouseMove.
void CTreeExtendedCtrl::OnLButtonDown(UINT flags, TreePoint point)
{
    m_ptMouseDown = point;
    if (m_pWindow) m_pWindow->InvalidateParent();
    EndEditCaption();
    g_bEditingCaption = false;
    m_clickKind = ClickNothing;
    if (HitColumnEdge(point)) {
        m_clickKind = ClickHeader;
    } else if (ToggleExpandAt(point)) {
        m_clickKind = ClickExpand;
    } else if (SelectAt(flags, point)) {
        m_clickKind = ClickRow;
        // Converts to content x, the coordinates that the column edges are kept in.
        const LONG xc = point.x + m_scrollX;
        for (const TreeColumn& column : m_columns)
            if (column.handler && Inside(column, xc)) column.handler->OnClickItem(m_pCurrentTask);
        // The size check guards the ColumnNote index.
        if (m_pCurrentTask && size_t(ColumnNote) < m_columns.size() && Inside(m_columns[ColumnNote], xc) &&
            NoteHasInk(m_pCurrentTask) && NoteHasText(m_pCurrentTask)) {
            // Both note icons are shown: the one under the mouse picks the page.
            const TreeColumn& note = m_columns[ColumnNote];
            // The right half opens ink notes and the left half text notes. For example, with edges
            // at 100 and 140 the middle is 120, so xc 121 opens ink.
            if (xc > (note.left + note.right) / 2)
                Panes().ShowInkNotes();
            else
                Panes().ShowTextNotes();
        }
    }
}

// Returns true for any press above HeaderHeight. Only a press near a visible edge starts a resize,
// and the mouse is captured so that moves outside the window still arrive.
bool CTreeExtendedCtrl::HitColumnEdge(TreePoint point)
{
    if (point.y >= HeaderHeight) return false;
    const LONG xc = point.x + m_scrollX;
    size_t index = 0;
    if (ColumnEdgeNear(xc, true, &index)) {
        m_ptColumnDrag = {xc, point.y};
        m_resizeColumn = index;
        m_mouseMode = MouseResize;
        if (m_pWindow) m_pWindow->CaptureMouse();
    }
    return true; // a press in the header row never selects anything
}

// A plain click clears the selection and the current topic, and the clicked row becomes current.
// Shift keeps the current topic as the anchor and selects the range to the clicked row. Ctrl keeps
// the selection and toggles the clicked row.
bool CTreeExtendedCtrl::SelectAt(UINT flags, TreePoint point)
{
    const LONG y = point.y + m_scrollY;
    const bool shift = (flags & TreeMouse::Shift) != 0;
    const bool ctrl = (flags & TreeMouse::Control) != 0;
    if (!m_pCurrentTask) {
        ClearSelection();
    } else {
        SaveCurrentTask();
        if (!ctrl) {
            ClearSelection();
            if (!shift) SetCurrent(nullptr);
        }
        Invalidate();
    }
    // No row under the point: the panes still learn the current topic, which a plain click has
    // just cleared. Returning false makes the press count as a click on nothing.
    const LONG i = RowAtContentY(y);
    if (i < 0) {
        Panes().SetTask(m_pCurrentTask, 0);
        return false;
    }
    CTask* task = m_rows[size_t(i)];
    task->SetSelected(true);
    // With no current topic left, the clicked row becomes current, which also makes a Shift range
    // from that row to itself.
    if (!m_pCurrentTask) SetCurrent(task);
    if (shift) {
        // The current topic anchors the range and stays current.
        if (const LONG j = RowOf(m_pCurrentTask); j >= 0) {
            for (LONG k = std::min(i, j); k <= std::max(i, j); ++k) {
                m_selectedRows.push_back(k);
                m_rows[size_t(k)]->SetSelected(true);
            }
        }
    }
    if (!shift && !ctrl) SetCurrent(task);
    auto found = std::find(m_selectedRows.begin(), m_selectedRows.end(), i);
    if (!ctrl) {
        if (found == m_selectedRows.end()) m_selectedRows.push_back(i);
    } else if (found == m_selectedRows.end()) {
        m_selectedRows.push_back(i);
    } else {
        // A Ctrl-press on a selected row takes it out of the selection.
        task->SetSelected(false);
        m_selectedRows.erase(found);
        // When the removed row was current, the first remaining selected row becomes current, or
        // none if the selection is now empty.
        if (task == m_pCurrentTask)
            SetCurrent(m_selectedRows.empty() ? nullptr : m_rows[size_t(m_selectedRows.front())].p);
    }
    Invalidate();
    Panes().SetTask(m_pCurrentTask, 0);
    Host().UpdateFontControls();
    // Only a plain click on an unlocked topic arms a drag. m_pDropTask starts as the current
    // topic, so a release without moving fails the drop test in OnLButtonUp.
    if (!shift && !ctrl && !IsTaskLocked(m_pCurrentTask)) m_mouseMode = MouseDragArmed;
    m_pDropTask = m_pCurrentTask;
    if (m_pWindow) m_pWindow->CaptureMouse();
    return true;
}

// Repeats the press handling and then acts by what was hit. A double click on empty space asks for
// a new topic. On a locked topic the column actions do nothing.
void CTreeExtendedCtrl::OnLButtonDblClk(UINT flags, TreePoint point)
{
    m_mouseMode = MouseNone;
    OnLButtonDown(flags, point);
    m_mouseMode = MouseNone; // a double click never drags
    if (m_clickKind == ClickNothing) {
        Host().SendCommand(ITreeHost::AddTopicCommand);
        return;
    }
    if (m_clickKind != ClickRow || !m_pCurrentTask || IsTaskLocked(m_pCurrentTask)) return;
    CTask* task = m_pCurrentTask;
    const LONG xc = point.x + m_scrollX;
    for (const TreeColumn& column : m_columns)
        if (column.handler && Inside(column, xc)) column.handler->OnDblClickItem(task);
    auto inside = [this, xc](LONG index) {
        return size_t(index) < m_columns.size() && Inside(m_columns[size_t(index)], xc);
    };
    if (inside(ColumnTopics)) {
        BeginEditCaption();
    } else if (inside(ColumnPriority)) {
        const LONG priority = PriorityOf(task);
        // Cycles from 0 through 9 and back: 3 goes to 4, and 9 goes to 0.
        task->put_Priority(BNPriority(priority >= 9 ? 0 : priority + 1));
        Host().NotifyTaskUpdated();
    } else if (inside(ColumnDone)) {
        // Not set, 0, 25, 50, 75, 100, then 0 again; a value between steps goes to the next step.
        LONG p = PercentOf(task);
        // For example, 30 becomes 30/25*25+25 = 50, 100 becomes 125 and then 0, and a negative
        // value (not set) becomes 0.
        p = p < 0 ? 0 : p / 25 * 25 + 25;
        if (p > 100) p = 0;
        task->put_PercentComplete(p);
        Host().NotifyTaskUpdated();
    } else if (inside(ColumnLink)) {
        if (TaskHyperlink(task).Length() != 0) Host().OpenHyperlink(task);
    }
    // Runs after the chain above whatever it did, as does the attachment test.
    if (inside(ColumnNote)) ToggleNotesPane(xc);
    if (inside(ColumnAttachment)) {
        // In this mode, attachments open only when an events sink is set.
        if (m_bMMAttachmentMode) {
            if (m_pMMAttachmentEvents) Host().ShowAttachments(task, m_pMMAttachmentEvents);
        } else {
            Host().ShowAttachments(task, nullptr);
        }
    }
}

bool CTreeExtendedCtrl::CurrentTaskHasNote() const
{
    return m_pCurrentTask && (NoteHasText(m_pCurrentTask) || NoteHasInk(m_pCurrentTask));
}

// Flips the notes bar's auto-hide. If the bar was shown, it slides away. If it was hidden, it
// opens on the page the topic has; with both pages, the half of the note column under the mouse
// picks one, as in OnLButtonDown.
void CTreeExtendedCtrl::ToggleNotesPane(LONG xc)
{
    ITreeHost& host = Host();
    if (!host.HasNotesBar() || !m_pCurrentTask || !CurrentTaskHasNote()) return;
    const bool hidden = host.IsNotesBarAutoHidden();
    host.SetNotesBarAutoHidden(!hidden);
    if (!hidden) {
        host.CancelNotesBarMode(); // the pane slides away
        return;
    }
    const bool text = NoteHasText(m_pCurrentTask), ink = NoteHasInk(m_pCurrentTask);
    // The only caller reaches this after finding xc inside the note column, so the index exists.
    const TreeColumn& note = m_columns[ColumnNote];
    if (text && ink)
        xc > (note.left + note.right) / 2 ? Panes().ShowInkNotes() : Panes().ShowTextNotes();
    else if (text)
        Panes().ShowTextNotes();
    else
        Panes().ShowInkNotes();
}

// An armed drag starts moving only once the mouse is more than DragThreshold from the press point
// on either axis. While resizing, the column follows the mouse. Otherwise only the header's
// edge-hover flag is updated.
void CTreeExtendedCtrl::OnMouseMove(UINT, TreePoint point)
{
    const bool pastThreshold =
        std::abs(point.x - m_ptMouseDown.x) > DragThreshold || std::abs(point.y - m_ptMouseDown.y) > DragThreshold;
    if (m_mouseMode == MouseDragArmed && pastThreshold && m_pCurrentTask) {
        DragMove(point);
    } else if (m_mouseMode == MouseResize) {
        TreeColumn& column = m_columns[m_resizeColumn];
        // A column never gets narrower than MinColumnWidth.
        const LONG xc = std::max(point.x + m_scrollX, column.left + MinColumnWidth);
        column.width = xc - column.left;
        RecalcColumnPositions(m_resizeColumn);
        UpdateHScrollBar();
        RefreshTree(); // the captions wrap again while the edge moves
    } else {
        m_bOverColumnEdge = point.y < HeaderHeight && ColumnEdgeNear(point.x + m_scrollX, false, nullptr);
    }
}

// Fires the begin-edit event once per drag. The label sits 10 pixels right of and 20 below the
// cursor, 32 high and chars*6+16 wide: a 20-character caption against the 13-character title gives
// 136.
void CTreeExtendedCtrl::DragMove(TreePoint point)
{
    if (!m_bDragging) {
        m_bDragging = true;
        Host().FireBeginTaskEdit(m_pCurrentTask->InternalGetID());
    }
    m_ptMouseDown = {-1, -1}; // later moves pass the threshold
    if (m_pWindow) {
        const ShownCaption caption(m_pCurrentTask->InternalGetName().view());
        const LONG chars = std::max<LONG>(LONG(caption.view().size()), LONG(kDragLabelTitle.size()));
        const TreePoint screen = m_pWindow->ClientToScreen(point);
        const tagRECT label{screen.x + 10, screen.y + 20, screen.x + 10 + chars * 6 + 16, screen.y + 20 + 32};
        m_pWindow->PlaceDragLabel(label);
        if (!m_pWindow->IsDragLabelVisible()) {
            std::u16string text(kDragLabelTitle);
            text += u'\n';
            text += caption.view();
            m_pWindow->ShowDragLabel(text);
        }
    }
    // Above the client area the view scrolls up, below it scrolls down, and inside it the row
    // under the mouse becomes the target. A null target, from empty space, means the top level.
    m_pDropTask = nullptr;
    const LONG client = m_pWindow ? m_pWindow->ClientHeight() : 0;
    if (point.y < 0) {
        SetVPosition(m_vPos - DragAutoScroll, true);
    } else if (point.y <= client) {
        const LONG row = RowAtContentY(point.y + m_scrollY);
        m_pDropTask = row >= 0 ? m_rows[size_t(row)].p : nullptr;
        Invalidate();
        return;
    } else {
        SetVPosition(m_vPos + DragAutoScroll, true);
    }
    Invalidate();
}

// Saves the parameters after a resize and fires the update after a real drag. A drop happens only
// on a release inside the client height, with a target that is not the dragged topic and not one
// of its descendants.
void CTreeExtendedCtrl::OnLButtonUp(UINT, TreePoint point)
{
    if (m_pWindow && m_pWindow->IsDragLabelVisible()) m_pWindow->HideDragLabel();
    if (m_mouseMode == MouseResize) m_params.Save();
    if (m_mouseMode == MouseDragArmed && m_bDragging && m_pCurrentTask) {
        m_bDragging = false;
        Host().FireTaskUpdate(m_pCurrentTask->InternalGetID());
    }
    const LONG client = m_pWindow ? m_pWindow->ClientHeight() : 0;
    if (point.y >= 0 && point.y <= client && m_mouseMode == MouseDragArmed && m_pCurrentTask &&
        m_pDropTask != m_pCurrentTask && IsNotAncestor(m_pCurrentTask, m_pDropTask))
        Drop(point);
    m_mouseMode = MouseNone;
    m_pDropTask = nullptr;
    Invalidate();
    if (m_pWindow) m_pWindow->ReleaseMouse();
}

// Moves only when the parent changes, a top-level target is allowed and the tree accepts the move.
// Whether or not anything moved, the selection and current topic are cleared afterwards and the
// rows rebuilt.
void CTreeExtendedCtrl::Drop(TreePoint)
{
    CTask* task = m_pCurrentTask;
    CTask* target = m_pDropTask; // null: the top level
    const LONG targetID = target ? target->InternalGetID() : 0;
    CTask* parent = task->InternalGetParentTask();
    const LONG parentID = parent ? parent->InternalGetID() : 0;
    // The top level may be a target only when one of these settings allows it. Any real topic may
    // always be a target.
    const bool topLevelAllowed = targetID != 0 || m_params.SyncOnlyOneMap == 0 || m_params.StandAloneLayout == 1;
    // A move the model would refuse (too deep) records nothing and changes nothing.
    if (parentID != targetID && topLevelAllowed && m_pTaskTree->CanMoveTask(task, target)) {
        task->SaveChanges(MoveTopic);
        if (SUCCEEDED(m_pTaskTree->InternalMoveTask(task, target, -1))) {
            ApplyLevelStyleAfterMove(task);
            Host().NotifyTaskMoved();
        }
    }
    SaveCurrentTask();
    Panes().SetTask(nullptr, 0);
    SetCurrent(nullptr);
    ClearSelection();
    for (const auto& row : m_rows)
        row->SetSelected(false);
    RefreshTree();
}

// Returns false only when a is a proper ancestor of b. It returns true when either is null or when
// a == b.
bool CTreeExtendedCtrl::IsNotAncestor(CTask* a, CTask* b)
{
    if (!a || !b) return true;
    for (CTask* p = b->InternalGetParentTask(); p; p = p->InternalGetParentTask())
        if (p == a) return false;
    return true;
}

// The style index is depth minus one, capped at 3, so a topic at depth 6 gets index 3. A caption
// equal to any level's default topic name is renamed to the new level's name. The font is restyled
// if it has a level style or exactly matches some level's font, and the same is applied to every
// descendant.
void CTreeExtendedCtrl::ApplyLevelStyleAfterMove(CTask* task)
{
    const LONG depth = std::min(task->InternalGetDepth() - 1, 3);
    const auto& levels = m_params.FontLevels;
    const FontLevel& target = levels[size_t(depth)];
    const bn::com::CComBSTR name = TaskName(task);
    for (int i = CParams::Level1; i <= CParams::LevelALL; ++i) {
        if (name.view() == std::u16string_view(levels[size_t(i)].TopicName)) {
            task->put_Name(bn::com::CComBSTR(target.TopicName));
            task->AddModifyMask(BNUpdateCaption);
            Host().NotifyTaskUpdated();
            break;
        }
    }
    bn::com::CComBSTR face;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = 0, italic = 0, underline = 0;
    BYTE alpha = 0;
    if (task->InternalHasLevelStyle()) {
        // Shown in its old level's style, which is not its own: it takes the new level's.
        ApplyLevelStyle(task, depth);
        task->AddModifyMask(BNUpdateCaption);
        Host().NotifyTaskUpdated();
    } else if (task->GetFontConverted(&face, &height, &back, &fore, &bold, &italic, &underline, &alpha) == S_OK) {
        for (int i = CParams::Level1; i <= CParams::LevelALL; ++i) {
            const FontLevel& level = levels[size_t(i)];
            // The stored font height is compared with its sign flipped.
            if (face.view() == std::u16string_view(level.FontName) && -height == level.FontSize &&
                LONG(alpha) == level.FontAlpha && COLORREF(back) == level.FontBackground &&
                COLORREF(fore) == level.FontForeground && bold == level.FontBold && italic == level.FontItalic) {
                ApplyLevelStyle(task, depth);
                task->AddModifyMask(BNUpdateCaption);
                Host().NotifyTaskUpdated();
                break;
            }
        }
    }
    CTaskList* children = task->InternalGetSubtasks();
    for (LONG i = 0; i < children->Count(); ++i)
        ApplyLevelStyleAfterMove(children->At(i));
}
