// The attachment events of a map kept in step with MindManager 6.
#include "Addapters/mm6/MindManagerAdapter.h"

#include "Addapters/mmcommon/MmAttachmentTransfer.h"
#include "Addapters/mmcommon/TaskReads.h"

using bn::com::CComPtr;

namespace
{

// Returns null when the topic is null or its attachments cannot be read.
CComPtr<IMmAttachments> AttachmentsOf(IMm6Topic* topic)
{
    CComPtr<IMmAttachments> attachments;
    if (!topic || FAILED(topic->get_Attachments(&attachments))) attachments = nullptr;
    return attachments;
}

CComPtr<IMmAttachment> AttachmentAt(IMm6Topic* topic, LONG index)
{
    const CComPtr<IMmAttachments> attachments = AttachmentsOf(topic);
    CComPtr<IMmAttachment> attachment;
    // Event indexes count from 0 and MindManager's Item counts from 1, so index 2 asks for item 3.
    // A negative index, a missing collection or any result other than S_OK gives null.
    if (!attachments || index < 0 || attachments->get_Item(index + 1, &attachment) != S_OK) attachment = nullptr;
    return attachment;
}

} // namespace

// Adds the file at bsLocation to the tied topic's attachments. It then rewrites the task's
// attachment records from the collection; this happens even when the collection could not be read,
// in which case a null collection is passed. A task id with no tied topic returns TopicMissing's
// result.
HRESULT MindManagerAdapter::OnAddAttachment(LONG nTaskId, BSTR bsLocation)
{
    const CComPtr<IMm6Topic> topic = Refs().FindTopic(nTaskId);
    if (!topic) return TopicMissing();
    const CComPtr<IMmAttachments> attachments = AttachmentsOf(topic);
    if (attachments) {
        CComPtr<IMmAttachment> added;
        CheckGone(attachments->Add(bsLocation, &added));
    }
    CopyTopicAttachmentRecords(attachments, mmtask::TaskOf(m_spTaskTree, nTaskId));
    return S_OK;
}

HRESULT MindManagerAdapter::OnRemoveAttachment(LONG nTaskId, LONG nAttachmentIndex)
{
    const CComPtr<IMm6Topic> topic = Refs().FindTopic(nTaskId);
    if (!topic) return TopicMissing();
    const CComPtr<IMmAttachments> attachments = AttachmentsOf(topic);
    // The 0-based index becomes MindManager's 1-based position, so index 0 removes item 1.
    if (attachments) CheckGone(attachments->Remove(nAttachmentIndex + 1));
    CopyTopicAttachmentRecords(attachments, mmtask::TaskOf(m_spTaskTree, nTaskId));
    return S_OK;
}

HRESULT MindManagerAdapter::OnSaveAttachment(LONG nTaskId, LONG nAttachmentIndex, BSTR bsLocation)
{
    const CComPtr<IMm6Topic> topic = Refs().FindTopic(nTaskId);
    if (!topic) return TopicMissing();
    // An index that finds no attachment does nothing and still returns S_OK; this holds for open
    // and rename too.
    if (const CComPtr<IMmAttachment> attachment = AttachmentAt(topic, nAttachmentIndex))
        CheckGone(attachment->SaveAs(bsLocation));
    return S_OK;
}

HRESULT MindManagerAdapter::OnOpenAttachment(LONG nTaskId, LONG nAttachmentIndex)
{
    const CComPtr<IMm6Topic> topic = Refs().FindTopic(nTaskId);
    if (!topic) return TopicMissing();
    if (const CComPtr<IMmAttachment> attachment = AttachmentAt(topic, nAttachmentIndex)) CheckGone(attachment->Open());
    return S_OK;
}

HRESULT MindManagerAdapter::OnRenameAttachment(LONG nTaskId, LONG nAttachmentIndex, BSTR bsNewName)
{
    const CComPtr<IMm6Topic> topic = Refs().FindTopic(nTaskId);
    if (!topic) return TopicMissing();
    if (const CComPtr<IMmAttachment> attachment = AttachmentAt(topic, nAttachmentIndex))
        CheckGone(attachment->put_Name(bsNewName));
    return S_OK;
}

// Walks the whole task tree depth-first with an explicit stack, taking the last pushed list next.
// Each task's attachment records are cleared. When the task is tied to a topic, each of the
// topic's attachments is copied to a temporary file, and the records get the new locations.
// m_beforeSaveCopies holds these copies until the next save clears it. Without a task tree or
// readable roots the walk is skipped and S_OK is returned.
HRESULT MindManagerAdapter::OnBeforSaveDocument()
{
    // The copies of the last save have been read by now.
    m_beforeSaveCopies.RemoveAll();
    CComPtr<ITaskList> roots;
    if (!m_spTaskTree || FAILED(m_spTaskTree->get_RootTasks(&roots)) || !roots) return S_OK;
    std::vector<CComPtr<ITaskList>> pending{roots};
    while (!pending.empty()) {
        const CComPtr<ITaskList> list = std::move(pending.back());
        pending.pop_back();
        LONG count = 0;
        list->get_Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<ITask> task;
            if (FAILED(list->get_Tasks(i, &task)) || !task) continue;
            LONG id = 0;
            task->get_ID(&id);
            CComPtr<IMMAttachments> records;
            if (SUCCEEDED(task->get_MMAttachments(&records)) && records) {
                // Records are cleared even for tasks that have no tied topic, so those tasks end
                // with no records.
                records->RemoveAll();
                if (const CComPtr<IMm6Topic> topic = Refs().FindTopic(id))
                    CopyAttachmentsToTemp(AttachmentsOf(topic), records, m_beforeSaveCopies);
            }
            VARIANT_BOOL has = VARIANT_FALSE;
            CComPtr<ITaskList> subtasks;
            if (SUCCEEDED(task->get_HasSubtasks(&has)) && has == VARIANT_TRUE &&
                SUCCEEDED(task->get_Subtasks(&subtasks)) && subtasks)
                pending.push_back(subtasks);
        }
    }
    return S_OK;
}
