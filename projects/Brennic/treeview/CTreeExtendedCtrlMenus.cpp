// CTreeExtendedCtrl: the right button. A press selects like the left button, then opens the
// spelling menu on a marked word of the current topic's caption, the topic menu elsewhere on a row,
// or the column menu on the header row.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/app/CommandIds.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeTaskText.h"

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
