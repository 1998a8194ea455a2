#include "treedemo/DemoHost.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/com/ComBstr.h"

#include <vector>

void DemoHost::OnCheck()
{
    CTask* task = m_tree.GetCurrentTask();
    if (!task) return;
    LONG percent = -1;
    task->get_PercentComplete(&percent);
    task->SaveChanges(ChangeTopic);
    task->put_PercentComplete(percent == 100 ? -1 : 100);
}

void DemoHost::OnDeleteTopic()
{
    std::vector<LONG> ids;
    for (LONG i = 0; i < LONG(m_tree.SelectedRows().size()); ++i)
        if (CTask* task = m_tree.GetSelectedTask(i)) ids.push_back(task->InternalGetID());
    for (LONG id : ids)
        m_tree.GetTaskTree()->DeleteTask(id); // a topic already gone with its parent is refused
}

void DemoHost::SendCommand(UINT id)
{
    if (id != AddTopicCommand) return;
    // A new topic after the current one, ready to be named.
    CTask* current = m_tree.GetCurrentTask();
    CTask* parent = current ? current->InternalGetParentTask() : nullptr;
    const LONG index = current ? current->InternalGetIndex() + 1 : -1;
    bn::com::CComPtr<ITask> task;
    m_tree.GetTaskTree()->AddTask(parent ? parent->InternalGetID() : 0, index, bn::com::CComBSTR(u""), &task);
    if (task) m_tree.BeginEditCaption();
}
