#include "Brennic/app/files/CColumnCommands.h"

#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"

namespace
{

// The tree column of each header command; -1 for other ids.
LONG ColumnOf(unsigned id)
{
    switch (id) {
    case cmd::HeaderPriority:
        return CTreeExtendedCtrl::ColumnPriority;
    case cmd::HeaderDone:
        return CTreeExtendedCtrl::ColumnDone;
    case cmd::HeaderTree:
        return CTreeExtendedCtrl::ColumnTopics;
    case cmd::HeaderNotes:
        return CTreeExtendedCtrl::ColumnNote;
    case cmd::HeaderLink:
        return CTreeExtendedCtrl::ColumnLink;
    default:
        return -1;
    }
}

} // namespace

void CColumnCommands::ToggleColumn(LONG index)
{
    if (!m_pTree) return;
    const bool visible = m_pTree->IsColumnVisible(index);
    // Without its topic column the map could not be seen or edited.
    if (visible && index == m_pTree->TreeColumnIndex()) return;
    m_pTree->ShowColumn(index, !visible);
    m_params.Save(); // the layout survives a crash of the program
}

void CColumnCommands::OnTabletPC()
{
    // A caption being written or typed is finished first, in the mode it was begun in.
    if (m_pTree && m_pTree->IsEditorOpen()) m_pTree->EndEditCaption();
    m_params.TabletMode = m_params.TabletMode ? 0 : 1;
    if (!m_params.InkAvailable) m_params.TabletMode = 0;
    // The notes pane's ink tab follows the mode: the shown topic is shown again, its pending edits
    // kept first.
    if (!m_pTree) return;
    m_pTree->SaveCurrentTask();
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(m_pTree->GetCurrentTask(), 0);
}

bool CColumnCommands::onCommand(unsigned id)
{
    if (id == cmd::TabletPC) {
        OnTabletPC();
        return true;
    }
    const LONG column = ColumnOf(id);
    if (column < 0) return false;
    ToggleColumn(column);
    return true;
}

bool CColumnCommands::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    if (id == cmd::TabletPC) {
        state.enabled = m_params.InkAvailable;
        if (m_params.InkAvailable) state.checked = m_params.TabletMode == 1;
        return true;
    }
    const LONG column = ColumnOf(id);
    if (column < 0) return false;
    state.enabled = true;
    if (m_pTree) state.checked = m_pTree->IsColumnVisible(column);
    return true;
}
