// CTreeExtendedCtrl: the right button. A press selects like the left button, then opens the
// spelling menu on a marked word of the current topic's caption, the topic menu elsewhere on a row,
// or the column menu on the header row. The menu key and Shift+F10 open the current topic's menu.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/app/CommandIds.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeTaskText.h"

#include <algorithm>

void CTreeExtendedCtrl::OnRButtonDown(UINT flags, TreePoint point)
{
    OnLButtonDown(flags, point);
    if (m_mouseMode == MouseDragArmed) {
        if (m_pWindow && m_pWindow->IsDragLabelVisible()) m_pWindow->HideDragLabel();
        m_pDropTask = nullptr;
        Invalidate();
    }
    m_mouseMode = MouseNone;
    if (m_pWindow) m_pWindow->ReleaseMouse();
    const TreePoint screen = m_pWindow ? m_pWindow->ClientToScreen(point) : point;
    if (m_pCurrentTask && point.y > HeaderHeight) {
        if (!IsInkCaption(m_pCurrentTask) && HitTestMisspelling(point.x, point.y))
            Host().ShowPopupMenu(BuildSpellingPopup(), screen);
        else
            Host().ShowPopupMenu(BuildTopicPopup(), screen);
    } else if (point.y < HeaderHeight) {
        ShowColumnsMenu(screen);
    }
}

void CTreeExtendedCtrl::OnContextMenuKey()
{
    // The caption's own editors have menus of their own; without a current topic there is no row
    // to speak of.
    CTask* task = m_pCurrentTask;
    if (!task || IsEditorOpen() || RowOf(task) < 0) return;
    EnsureCurrentVisible();
    const CTask::Layout& layout = task->GetLayout();
    // At the caption's left, under its first line; on its first misspelt word, when it has one,
    // with that word's suggestions as a right click there would offer them.
    TreePoint point{TreeLeft() + layout.rowRect.left + Indent, layout.rowRect.top - m_scrollY};
    if (!IsInkCaption(task) && !SpellMarks(task).empty()) {
        const SpellMark mark = SpellMarks(task).front();
        if (HitTestMisspelling(point.x + mark.left, point.y + mark.top)) {
            const TreePoint screen =
                m_pWindow ? m_pWindow->ClientToScreen({point.x + mark.left, point.y + mark.bottom}) : point;
            Host().ShowPopupMenu(BuildSpellingPopup(), screen);
            return;
        }
    }
    point.y += std::max<LONG>(layout.captionLineHeight, 1);
    Host().ShowPopupMenu(BuildTopicPopup(), m_pWindow ? m_pWindow->ClientToScreen(point) : point);
}

TreePopupMenu CTreeExtendedCtrl::BuildTopicPopup()
{
    TreePopupMenu menu;
    menu.resource = TreePopupMenu::TopicMenu;
    CTask* task = m_pCurrentTask;
    if (!task) return menu;
    menu.retitled.push_back({cmd::Check, Tr(PercentOf(task) == 100 ? u"miUncheck" : u"miCheck")});
    if (TaskHyperlink(task).Length() == 0) menu.removed.push_back(cmd::GotoUrl);
    for (const TreeMenuItem& command : Host().TaskMenuCommands())
        menu.appended.push_back({command.command, Tr(command.text)});
    return menu;
}
