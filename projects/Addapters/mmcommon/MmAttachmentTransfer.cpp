/*
 * Moves attachments between MindManager topics and program tasks, either as records (name, size,
 * time) or as bytes passed through temporary files from a TempAttachmentCopies store. Each
 * transfer walks a topic collection from position 1 to its count and reads each item into a
 * Record. It then creates a temporary file, saves the item into it, hands the path to the other
 * side and removes the file once it has been read. Functions given a null store use a local one
 * for the call. SaveAttachmentCopies and AddAttachmentCopies split one copy into two calls, and
 * the files stay in the store between them.
 */
#include "Addapters/mmcommon/MmAttachmentTransfer.h"

#include "Addapters/mmcommon/TempAttachmentCopies.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <algorithm>
#include <string>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// A failed count or a negative one reads as 0, so callers' loops run no times.
LONG CountOf(IMmAttachments* attachments)
{
    LONG count = 0;
    if (!attachments || FAILED(attachments->get_Count(&count)) || count < 0) return 0;
    return count;
}

// Only S_OK yields an item; any other result, S_FALSE included, gives null, which most loops below
// take as the end of the collection.
CComPtr<IMmAttachment> ItemOf(IMmAttachments* attachments, LONG position)
{
    CComPtr<IMmAttachment> item;
    if (attachments->get_Item(position, &item) != S_OK) item = nullptr;
    return item;
}

// The getters' results go unchecked, so a field keeps what a failed read leaves, by default 0 or
// empty.
struct Record {
    CComBSTR name;
    LONG size = 0;
    DATE time = 0;
};

Record RecordOf(IMmAttachment* attachment)
{
    Record r;
    attachment->get_Name(&r.name);
    attachment->get_Size(&r.size);
    attachment->get_Time(&r.time);
    return r;
}

// The names of the topic's attachments: a task's file of one of them is held already.
std::vector<std::u16string> HeldNames(IMmAttachments* attachments)
{
    std::vector<std::u16string> held;
    // An item that cannot be had is skipped here, while the other walks stop at it.
    for (LONG position = 1, n = CountOf(attachments); position <= n; ++position) {
        if (const CComPtr<IMmAttachment> item = ItemOf(attachments, position)) held.emplace_back(RecordOf(item).name.view());
    }
    return held;
}

CComBSTR PathText(const std::filesystem::path& path)
{
    return CComBSTR(path.string());
}

} // namespace

// The task's record list is emptied first, so a second call replaces the records instead of
// doubling them; a missing item ends the walk and keeps the records added before it.
void CopyTopicAttachmentRecords(IMmAttachments* topicAttachments, ITask* task)
{
    CComPtr<IMMAttachments> records;
    if (!task || FAILED(task->get_MMAttachments(&records)) || !records) return;
    records->RemoveAll();
    const LONG count = CountOf(topicAttachments);
    for (LONG position = 1; position <= count; ++position) {
        const CComPtr<IMmAttachment> item = ItemOf(topicAttachments, position);
        if (!item) break;
        const Record r = RecordOf(item);
        records->Add(r.name, r.size, r.time);
    }
}

bool CopyTopicAttachmentsToTask(IMmAttachments* topicAttachments, ITask* task, TempAttachmentCopies* copies,
                                std::vector<std::u16string>* leftOut)
{
    CComPtr<IAttachments> attachments;
    // With nothing attempted, the result is true and nothing is added to `leftOut`.
    if (!task || !copies || FAILED(task->get_Attachments(&attachments)) || !attachments) return true;
    const LONG count = CountOf(topicAttachments);
    bool complete = true;
    for (LONG position = 1; position <= count; ++position) {
        const CComPtr<IMmAttachment> item = ItemOf(topicAttachments, position);
        if (!item) break;
        const Record r = RecordOf(item);
        const auto fail = [&] {
            if (leftOut) leftOut->emplace_back(r.name.view());
            complete = false;
        };
        const std::filesystem::path copy = copies->Create();
        if (copy.empty()) {
            fail();
            continue;
        }
        if (item->SaveAs(PathText(copy)) != S_OK) {
            copies->Remove(copy);
            fail();
            continue;
        }
        // The count before Add is the position Remove is given to take the new attachment back out
        // when Reload fails.
        LONG before = 0;
        attachments->Count(&before);
        CComPtr<IAttachment> added;
        if (FAILED(attachments->Add(&added)) || !added) {
            copies->Remove(copy);
            fail();
            continue;
        }
        added->put_FileName(PathText(copy));
        // Read into memory, where attachments with the same bytes share them.
        const HRESULT read = added->Reload();
        // Removed before the result is checked, in both cases.
        copies->Remove(copy); // read, or of no use
        if (FAILED(read)) {
            attachments->Remove(before);
            fail();
            continue;
        }
        added->put_TimeModified(r.time);
        added->put_FileName(r.name);
    }
    return complete;
}

bool CopyTaskAttachmentsToTopic(ITask* task, IMmAttachments* target, TempAttachmentCopies* copies)
{
    CComPtr<IAttachments> attachments;
    LONG count = 0;
    // False only when there is nothing to copy; true even when every single copy fails.
    if (!task || !target || FAILED(task->get_Attachments(&attachments)) || !attachments ||
        FAILED(attachments->Count(&count)) || count <= 0)
        return false;
    // Names are taken once, before any addition, so only attachments the topic had beforehand are
    // skipped.
    const std::vector<std::u16string> held = HeldNames(target);
    TempAttachmentCopies local;
    TempAttachmentCopies& store = copies ? *copies : local;
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IAttachment> attachment;
        if (FAILED(attachments->Item(i, &attachment)) || !attachment) continue;
        CComBSTR fileName;
        attachment->get_FileName(&fileName);
        if (std::find(held.begin(), held.end(), fileName.view()) != held.end()) continue;
        const std::filesystem::path copy = store.Create();
        if (copy.empty()) continue;
        if (attachment->SaveAs(PathText(copy)) == S_OK) {
            DATE time = 0;
            attachment->get_TimeModified(&time);
            // Dating the file before Add is how the topic's attachment gets the task's date.
            TempAttachmentCopies::SetTime(copy, time);
            CComPtr<IMmAttachment> added;
            if (SUCCEEDED(target->Add(PathText(copy), &added)) && added) added->put_Name(fileName);
        }
        // Removed whether or not the save worked.
        store.Remove(copy); // read by MindManager, or of no use
    }
    return true;
}

// Example: task files a.doc and b.pdf with the topic holding only a.doc gives false at b.pdf.
// Unreadable task attachments count as none (true); a null topic list with task files gives false.
bool TopicHoldsTaskFiles(ITask* task, IMmAttachments* topicAttachments)
{
    CComPtr<IAttachments> attachments;
    LONG count = 0;
    if (!task || FAILED(task->get_Attachments(&attachments)) || !attachments || FAILED(attachments->Count(&count)) ||
        count <= 0)
        return true;
    if (!topicAttachments) return false;
    const std::vector<std::u16string> held = HeldNames(topicAttachments);
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IAttachment> attachment;
        CComBSTR fileName;
        if (FAILED(attachments->Item(i, &attachment)) || !attachment || FAILED(attachment->get_FileName(&fileName)) ||
            std::find(held.begin(), held.end(), fileName.view()) == held.end())
            return false;
    }
    return true;
}

void CopyAttachmentsBetweenTopics(IMmAttachments* source, IMmAttachments* target, TempAttachmentCopies* copies)
{
    // A null side, or the same collection on both sides, does nothing.
    if (!source || !target || source == target) return;
    TempAttachmentCopies local;
    TempAttachmentCopies& store = copies ? *copies : local;
    const LONG count = CountOf(source);
    for (LONG position = 1; position <= count; ++position) {
        const CComPtr<IMmAttachment> item = ItemOf(source, position);
        if (!item) break;
        const Record r = RecordOf(item);
        const std::filesystem::path copy = store.Create();
        if (copy.empty()) continue;
        if (item->SaveAs(PathText(copy)) == S_OK) {
            TempAttachmentCopies::SetTime(copy, r.time);
            CComPtr<IMmAttachment> added;
            if (SUCCEEDED(target->Add(PathText(copy), &added)) && added) added->put_Name(r.name);
        }
        store.Remove(copy);
    }
}

// Unlike CopyTopicAttachmentRecords, the records are appended to, not cleared.
void CopyAttachmentsToTemp(IMmAttachments* topicAttachments, IMMAttachments* records, TempAttachmentCopies& copies)
{
    if (!records) return;
    const LONG count = CountOf(topicAttachments);
    for (LONG position = 1; position <= count; ++position) {
        const CComPtr<IMmAttachment> item = ItemOf(topicAttachments, position);
        if (!item) break;
        const Record r = RecordOf(item);
        // The count before Add is the index of the new record, given later to SetFileLocation.
        LONG n = 0;
        records->Count(&n);
        records->Add(r.name, r.size, r.time);
        const std::filesystem::path copy = copies.Create();
        if (copy.empty()) continue;
        // A copy that was saved stays in `copies`, since the record points at it. A failed save or
        // a failed Create leaves the record without a location.
        if (item->SaveAs(PathText(copy)) == S_OK)
            records->SetFileLocation(n, PathText(copy));
        else
            copies.Remove(copy);
    }
}

// One entry per item even when no copy was made; then its file is empty.
std::vector<AttachmentCopy> SaveAttachmentCopies(IMmAttachments* attachments, TempAttachmentCopies& copies)
{
    std::vector<AttachmentCopy> saved;
    const LONG count = CountOf(attachments);
    for (LONG position = 1; position <= count; ++position) {
        const CComPtr<IMmAttachment> item = ItemOf(attachments, position);
        if (!item) break;
        const Record r = RecordOf(item);
        AttachmentCopy& copy = saved.emplace_back();
        copy.name = std::u16string(r.name.view());
        copy.time = r.time;
        copy.file = copies.Create();
        // Saved copies stay in `copies` for AddAttachmentCopies to read.
        if (!copy.file.empty() && item->SaveAs(PathText(copy.file)) != S_OK) {
            copies.Remove(copy.file);
            copy.file.clear();
        }
    }
    return saved;
}

std::vector<bool> AddAttachmentCopies(const std::vector<AttachmentCopy>& copies, IMmAttachments* target)
{
    // The result lines up with `copies` index by index; a null target leaves every entry false.
    std::vector<bool> added(copies.size(), false);
    for (size_t i = 0; target && i < copies.size(); ++i) {
        const AttachmentCopy& copy = copies[i];
        if (copy.file.empty()) continue;
        TempAttachmentCopies::SetTime(copy.file, copy.time);
        CComPtr<IMmAttachment> attachment;
        if (FAILED(target->Add(PathText(copy.file), &attachment)) || !attachment) continue;
        // An empty name keeps the name Add gave; the files are not removed here.
        if (!copy.name.empty()) attachment->put_Name(CComBSTR(copy.name));
        added[i] = true;
    }
    return added;
}
