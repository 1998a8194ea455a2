/*
 * Walks a task tree with an explicit stack and gathers the names of the attachment records its
 * tasks hold.
 */
#include "Addapters/mmcommon/AttachmentRecordNames.h"

#include "Addapters/mmcommon/TaskReads.h"

std::vector<std::u16string> AttachmentRecordNames(ITask* top)
{
    std::vector<std::u16string> names;
    // Without recursion: a map nests deep.
    std::vector<bn::com::CComPtr<ITask>> pending{bn::com::CComPtr<ITask>(top)};
    while (!pending.empty()) {
        const bn::com::CComPtr<ITask> task = std::move(pending.back());
        pending.pop_back();
        // A null task, whether the top or one taken from a subtask list, is skipped.
        if (!task) continue;
        bn::com::CComPtr<IMMAttachments> records;
        LONG count = 0;
        // A task whose records cannot be had or counted adds no names, but its subtasks are still
        // visited.
        if (SUCCEEDED(task->get_MMAttachments(&records)) && records && SUCCEEDED(records->Count(&count)))
            for (LONG i = 0; i < count; ++i) {
                bn::com::CComBSTR name;
                LONG size = 0;
                DATE time = 0;
                // Records are read from index 0. A failed read or an empty name is left out.
                if (SUCCEEDED(records->GetProperties(i, &name, &size, &time)) && name.Length() != 0)
                    names.emplace_back(name.view());
            }
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(task);
        // Pushing in reverse pops subtask 0 first. For example, subtasks A and B are stacked as B
        // then A, so A and all of A's branch come before B.
        for (LONG i = mmtask::CountOf(subtasks) - 1; i >= 0; --i)
            pending.push_back(mmtask::TaskAt(subtasks, i));
    }
    return names;
}
