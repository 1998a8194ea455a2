// CTreeExtendedCtrl: the rows rebuilt from the task tree, their layout, level styles and the selection.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/ModelBool.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CaptionWrap.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeTaskText.h"

#include <algorithm>

using bn::com::CComPtr;

namespace
{

// Clears a flag when the scope ends, also by an exception.
class FlagScope
{
  public:
    // Sets the flag on construction so the scope marks itself at once.
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& m_flag;
};

ITaskInfoDispatcher& Panes()
{
    return ModelHook<ITaskInfoDispatcher>::Get();
}

} // namespace

// Does nothing while redraw is disabled. A call during a rebuild only asks for another pass, so
// one call rebuilds at most twice.
void CTreeExtendedCtrl::RefreshTree()
{
    if (m_bRedrawDisabled) return;
    if (m_bRebuilding) {
        m_bRebuildAgain = true;
        return;
    }
    {
        FlagScope rebuilding(m_bRebuilding);
        // The captions' spelling marks follow the chosen dictionary and the new layout; the rows
        // make them again as they are painted.
        OpenDictionary();
        m_captionMarks.Clear();
        // A topic shown for the first time takes its level's colours, which an ink caption reports
        // back to the sink; the one rebuild that asks for comes after this one, not inside it.
        for (int pass = 0; pass < 2; ++pass) {
            // ApplyLevelStyle in AddTaskRow can call back here, which sets this flag and causes
            // the second pass.
            m_bRebuildAgain = false;
            m_rows.clear();
            // Rebuilt from each task's own selected flag in AddTaskRow.
            m_selectedRows.clear();
            m_totalHeight = 0;
            AddListRows(m_pTaskTree->GetRootList(), 0, std::u16string());
            if (!m_bRebuildAgain) break;
        }
    }
    UpdateVScrollBar();
    UpdateHScrollBar();
    EnsureCurrentVisible();
    Invalidate();
}

void CTreeExtendedCtrl::AddListRows(CTaskList* list, LONG depth, const std::u16string& prefix)
{
    for (LONG i = 0; list && i < list->Count(); ++i)
        AddTaskRow(list->At(i), depth, prefix, i);
}

// Adds rows in pre-order, so their tops increase down the list, which RowAtContentY depends on.
// prefix is a copy, so siblings do not pile up numbers: the third child of the second top-level
// topic gets "2.3".
void CTreeExtendedCtrl::AddTaskRow(CTask* task, LONG depth, std::u16string prefix, LONG index)
{
    if (m_params.EnumTasks) {
        if (depth != 0) prefix += u'.';
        for (char c : std::to_string(index + 1))
            prefix += char16_t(c);
    }
    CTask::Layout& layout = task->GetLayout();
    layout.numbering = prefix;
    layout.depth = depth;
    m_rows.emplace_back(task);
    if (task->IsSelected()) m_selectedRows.push_back(LONG(m_rows.size() - 1));
    if (!task->InternalGetFont()) ApplyLevelStyle(task, depth);

    LONG treeWidth = 0;
    if (size_t(m_treeColumn) < m_columns.size())
        treeWidth = m_columns[size_t(m_treeColumn)].right - m_columns[size_t(m_treeColumn)].left;
    // The caption width is the tree column width less the indents and never below 1. For example,
    // a 300-pixel column at depth 2 with an Indent of 20 gives 300-60 = 240.
    const LONG width = std::max<LONG>(1, treeWidth - (depth + 1) * Indent);
    layout.rowRect.left = depth * Indent;
    layout.rowRect.right = layout.rowRect.left + width;
    layout.rowRect.top = m_totalHeight;
    // A first guess of the height. MeasureCaption replaces it with the height of the wrapped
    // caption.
    layout.rowRect.bottom = layout.rowRect.top + task->GetRowHeight();
    MeasureCaption(task);

    // Each child overwrites this, so after the loop it holds the last shown child's midpoint.
    if (CTask* parent = task->InternalGetParentTask())
        parent->GetLayout().childrenConnectorY = (layout.rowRect.top + layout.rowRect.bottom) / 2;
    LayOutButton(task);
    // The running total becomes the next row's top.
    m_totalHeight += layout.rowRect.bottom - layout.rowRect.top;
    if (!task->IsCollapsed()) AddListRows(task->InternalSubtasksIfAny(), depth + 1, prefix);
}

// Ink captions and empty names keep the height from GetRowHeight. Other captions take the height
// they wrap to at the row's width.
void CTreeExtendedCtrl::MeasureCaption(CTask* task)
{
    CTask::Layout& layout = task->GetLayout();
    const TaskFont* font = task->InternalGetFont();
    layout.captionLineHeight = m_metrics->LineHeight(font);
    if (IsInkCaption(task)) return;
    const ShownCaption name(task->InternalGetName().view());
    if (name.view().empty()) return;
    layout.rowRect.bottom =
        layout.rowRect.top + CaptionHeight(*m_metrics, font, name.view(), layout.rowRect.right - layout.rowRect.left);
}

// The expand button, computed with the row so that a click right after a rebuild finds it.
void CTreeExtendedCtrl::LayOutButton(CTask* task)
{
    CTask::Layout& layout = task->GetLayout();
    if (!task->InternalHasSubtasks()) {
        layout.hitRect = {};
        return;
    }
    const LONG mid = (layout.rowRect.top + layout.rowRect.bottom) / 2;
    // A 9-by-9 box. A row from 40 to 60 has its middle at 50, so the box runs from y 45 to 54.
    layout.hitRect = {layout.rowRect.left + 4, mid - 5, layout.rowRect.left + 13, mid + 4};
}

void CTreeExtendedCtrl::ApplyLevelStyle(CTask* task, LONG depth)
{
    // The depth is clamped only to pick the colours. The font and alpha calls get the raw depth.
    const FontLevel& level = m_params.FontLevels[size_t(std::clamp<LONG>(depth, CParams::Level1, CParams::LevelALL))];
    task->InternalSetLevelStyle(m_params.CreateLevelFont(depth), BYTE(m_params.GetLevelAlpha(depth)),
                                level.FontBackground, level.FontForeground, true);
}

void CTreeExtendedCtrl::DeleteContents()
{
    m_pTaskTree->DeleteAllTasks();
    RefreshTree();
}

void CTreeExtendedCtrl::ClearSelection()
{
    for (LONG row : m_selectedRows)
        if (size_t(row) < m_rows.size()) m_rows[size_t(row)]->SetSelected(false);
    m_selectedRows.clear();
}

void CTreeExtendedCtrl::SetCurrent(CTask* task)
{
    m_pCurrentTask = task;
}

// Returns -1 for null or for a task with no row, such as one under a collapsed parent. It searches
// every row, so the cost grows with the number of rows.
LONG CTreeExtendedCtrl::RowOf(const CTask* task) const
{
    if (!task) return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == task) return LONG(i);
    return -1;
}

// For example, with rows spanning 0 to 20 and 20 to 45, y 20 gives row 0, so a shared edge belongs
// to the upper row. A y past the last row gives -1.
LONG CTreeExtendedCtrl::RowAtContentY(LONG y) const
{
    // Rows are in y order: the first row whose bottom reaches y is the one, when its top does too.
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), y,
                               [](const CComPtr<CTask>& row, LONG v) { return row->GetLayout().rowRect.bottom < v; });
    if (it == m_rows.end() || (*it)->GetLayout().rowRect.top > y) return -1;
    return LONG(it - m_rows.begin());
}

// Without Shift held, the old selection is cleared first. The drop target is reset, and flag
// reaches the panes as 1 or 0.
void CTreeExtendedCtrl::SelectRow(size_t index, bool flag)
{
    if (index >= m_rows.size()) return;
    if (!KeyDown(TreeKey::Shift)) ClearSelection();
    m_selectedRows.push_back(LONG(index));
    CTask* task = m_rows[index];
    SetCurrent(task);
    task->SetSelected(true);
    m_pDropTask = nullptr;
    EnsureCurrentVisible();
    Invalidate();
    Panes().SetTask(task, flag ? 1 : 0);
}

// While deferred, only the last requested task is kept.
void CTreeExtendedCtrl::SelectTask(CTask* task, bool flag)
{
    if (m_bSelectionDeferred) {
        m_pDeferredSelection = task;
        m_bDeferredSelectionFlag = flag;
        return;
    }
    const LONG row = RowOf(task);
    if (row >= 0) SelectRow(size_t(row), flag);
}

void CTreeExtendedCtrl::DeferSelection()
{
    m_bSelectionDeferred = true;
    m_pDeferredSelection = nullptr;
}

// The moved-from member is left empty. The task is selected only if it is still in the tree.
void CTreeExtendedCtrl::EndDeferredSelection()
{
    m_bSelectionDeferred = false;
    const CComPtr<CTask> task = std::move(m_pDeferredSelection);
    if (task && m_pTaskTree->IsAttached(task)) SelectTask(task, m_bDeferredSelectionFlag);
}

// Expands the task itself and every ancestor so that it has a row before it is selected.
void CTreeExtendedCtrl::ShowTask(LONG taskID)
{
    CTask* task = m_pTaskTree->FindTask(taskID);
    if (!task) return;
    for (CTask* t = task; t; t = t->InternalGetParentTask())
        t->put_IsExpanded(VARIANT_TRUE);
    RefreshTree();
    SelectTask(task, false);
}

// i indexes the selection order, not the row order.
CTask* CTreeExtendedCtrl::GetSelectedTask(LONG i) const
{
    if (i < 0 || size_t(i) >= m_selectedRows.size()) return nullptr;
    const LONG row = m_selectedRows[size_t(i)];
    return size_t(row) < m_rows.size() ? m_rows[size_t(row)].p : nullptr;
}

std::vector<CTask*> CTreeExtendedCtrl::GetSelectedTasks()
{
    // A row shows one topic: a row met before is a topic met before (with every row selected, a
    // search of the topics found so far would cost time in the square of their number).
    std::vector<CTask*> tasks;
    std::vector<bool> seen(m_rows.size());
    for (LONG row : m_selectedRows) {
        if (size_t(row) >= m_rows.size() || seen[size_t(row)]) continue;
        seen[size_t(row)] = true;
        tasks.push_back(m_rows[size_t(row)]);
    }
    return tasks;
}

// Searches from the last row upward, so on a shared edge the lower row wins, unlike RowAtContentY.
// The selection is left unchanged.
CTask* CTreeExtendedCtrl::SetCurrentTaskAtY(LONG y)
{
    EndEditCaption();
    CTask* before = m_pCurrentTask;
    SetCurrent(nullptr);
    const LONG contentY = y + m_scrollY;
    for (size_t i = m_rows.size(); i-- > 0;) {
        const tagRECT& r = m_rows[i]->GetLayout().rowRect;
        if (r.top <= contentY && r.bottom >= contentY) {
            SetCurrent(m_rows[i]);
            break;
        }
    }
    if (m_pCurrentTask != before) Invalidate();
    return m_pCurrentTask;
}

void CTreeExtendedCtrl::ExpandSubtree(CTaskList* list)
{
    for (LONG i = 0; list && i < list->Count(); ++i) {
        CTask* task = list->At(i);
        task->put_IsExpanded(VARIANT_TRUE);
        ExpandSubtree(task->InternalSubtasksIfAny());
    }
}

void CTreeExtendedCtrl::ExpandAll()
{
    ExpandSubtree(m_pTaskTree->GetRootList());
    RefreshTree();
}

// Makes the first row current. RefreshTree then rebuilds m_selectedRows from the flags set here.
void CTreeExtendedCtrl::SelectAll()
{
    m_selectedRows.clear();
    if (!m_rows.empty()) SetCurrent(m_rows.front());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->SetSelected(true);
        m_selectedRows.push_back(LONG(i));
    }
    RefreshTree();
}

// Checks every shown row, selected or not.
bool CTreeExtendedCtrl::AnySelectedDone() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const CComPtr<CTask>& t) { return PercentOf(t) == 100; });
}

// True when at least one shown row is complete and none of the complete rows is locked.
bool CTreeExtendedCtrl::AllSelectedDoneUnlocked() const
{
    bool anyDone = false;
    for (const CComPtr<CTask>& task : m_rows) {
        if (PercentOf(task) != 100) continue;
        if (IsTaskLocked(task)) return false;
        anyDone = true;
    }
    return anyDone;
}

void CTreeExtendedCtrl::RefreshCurrentTaskPanes()
{
    if (m_pCurrentTask) {
        Invalidate();
        Host().UpdateFontControls();
    } else {
        Panes().SetTask(nullptr, 0);
    }
}
