// Small reads of the program's task tree that both MindManager adapters make; each gives nothing
// (or 0) where the program does not answer.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <string>

namespace mmtask
{

inline bn::com::CComPtr<ITask> TaskOf(ITaskTree* tree, LONG id)
{
    bn::com::CComPtr<ITask> task;
    if (!tree || FAILED(tree->GetTask(id, &task))) task = nullptr;
    return task;
}

inline bn::com::CComPtr<ITaskList> SubtasksOf(ITask* task)
{
    bn::com::CComPtr<ITaskList> list;
    if (!task || FAILED(task->get_Subtasks(&list))) list = nullptr;
    return list;
}

inline LONG CountOf(ITaskList* list)
{
    LONG count = 0;
    if (!list || FAILED(list->get_Count(&count)) || count < 0) return 0;
    return count;
}

inline bn::com::CComPtr<ITask> TaskAt(ITaskList* list, LONG index)
{
    bn::com::CComPtr<ITask> task;
    if (!list || FAILED(list->get_Tasks(index, &task))) task = nullptr;
    return task;
}

// Whether the task holds files of its own as attachments.
inline bool HasFiles(ITask* task)
{
    bn::com::CComPtr<IAttachments> attachments;
    LONG count = 0;
    return task && SUCCEEDED(task->get_Attachments(&attachments)) && attachments &&
           SUCCEEDED(attachments->Count(&count)) && count > 0;
}

inline std::u16string NameOf(ITask* task)
{
    bn::com::CComBSTR name;
    if (!task || FAILED(task->get_Name(&name))) return {};
    return std::u16string(name.view());
}

inline LONG IdOf(ITask* task)
{
    LONG id = 0;
    if (task) task->get_ID(&id);
    return id;
}

} // namespace mmtask
