#include "Brennic/core/TaskLocks.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/ModelBool.h"
#include "platform/com/ComPtr.h"

#include <vector>

using bn::com::CComPtr;

bool IsTaskLocked(const CTask* task)
{
    bool notesLocked = false;
    return GetNotesLock(task, notesLocked);
}

bool GetNotesLock(const CTask* task, bool& notesLocked)
{
    for (const CTask* t = task; t; t = t->InternalGetParentTask()) {
        if (t->IsLocked()) {
            notesLocked = t->IsNotesLocked();
            return true;
        }
    }
    return false;
}

bool IsSubtreeLocked(ITask* task)
{
    if (!task) return false;
    // Iterative, so a deep map costs no stack.
    std::vector<CComPtr<ITask>> pending{CComPtr<ITask>(task)};
    while (!pending.empty()) {
        const CComPtr<ITask> t = std::move(pending.back());
        pending.pop_back();
        VARIANT_BOOL locked = VARIANT_FALSE;
        if (SUCCEEDED(t->GetLockInfo(&locked, nullptr, nullptr)) && IsTrue(locked)) return true;
        VARIANT_BOOL hasSubtasks = VARIANT_FALSE;
        if (FAILED(t->get_HasSubtasks(&hasSubtasks)) || !IsTrue(hasSubtasks)) continue;
        CComPtr<ITaskList> subtasks;
        LONG count = 0;
        if (FAILED(t->get_Subtasks(&subtasks)) || !subtasks || FAILED(subtasks->get_Count(&count))) continue;
        // Pushed last to first, so the subtopics are asked in index order.
        for (LONG i = count - 1; i >= 0; --i) {
            CComPtr<ITask> child;
            if (SUCCEEDED(subtasks->get_Tasks(i, &child)) && child) pending.push_back(std::move(child));
        }
    }
    return false;
}
