#include "Addapters/xml/AttachmentsLeftOut.h"

#include "common/ITaskParts.h"
#include "common/SaidList.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <string_view>
#include <utility>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// As many names as a question lists; beyond them it counts.
constexpr size_t kNamed = 5;

// A name as a question shows it: a long caption by its beginning.
std::u16string Shortened(std::u16string_view name)
{
    size_t shown = 60;
    if (name.size() <= shown) return std::u16string(name);
    if (name[shown - 1] >= 0xD800 && name[shown - 1] <= 0xDBFF) --shown; // a pair stays whole
    return std::u16string(name.substr(0, shown)) + u"\u2026";
}

// The number of `task`'s attachments, their file names added to `files` while there are few.
LONG CountAttachments(ITask* task, bool sync, std::vector<std::u16string>& files)
{
    LONG count = 0;
    if (!IsTaskPartMade(task, sync ? TaskPart::MMAttachments : TaskPart::Attachments)) return 0;
    CComPtr<IMMAttachments> records;
    CComPtr<IAttachments> attachments;
    if (sync) {
        if (FAILED(task->get_MMAttachments(&records)) || !records || FAILED(records->Count(&count))) return 0;
    } else if (FAILED(task->get_Attachments(&attachments)) || !attachments || FAILED(attachments->Count(&count))) {
        return 0;
    }
    for (LONG i = 0; i < count && files.size() <= kNamed; ++i) {
        CComBSTR name;
        if (sync) {
            LONG size = 0;
            DATE modified = 0;
            records->GetProperties(i, &name, &size, &modified);
        } else if (CComPtr<IAttachment> attachment; SUCCEEDED(attachments->Item(i, &attachment)) && attachment) {
            attachment->get_FileName(&name);
        }
        files.push_back(Shortened(name.view()));
    }
    return count;
}

} // namespace

std::u16string AttachmentsLeftOut(IDocumentData* document)
{
    CComPtr<ITaskTree> tree;
    CComPtr<ITaskList> roots;
    if (!document || FAILED(document->get_TaskTree(&tree)) || !tree || FAILED(tree->get_RootTasks(&roots)) || !roots)
        return {};
    CComPtr<IDocumentProperties> properties;
    VARIANT_BOOL syncMode = VARIANT_FALSE;
    if (SUCCEEDED(document->get_Properties(&properties)) && properties) properties->get_SyncMode(&syncMode);
    const bool sync = syncMode == VARIANT_TRUE;

    size_t total = 0, topicCount = 0;
    std::vector<std::u16string> files, topics;
    // Topics in document order: each list where its walk stands.
    std::vector<std::pair<CComPtr<ITaskList>, LONG>> pending{{roots, 0}};
    while (!pending.empty()) {
        auto& [list, next] = pending.back();
        LONG count = 0;
        CComPtr<ITask> task;
        if (FAILED(list->get_Count(&count)) || next >= count) {
            pending.pop_back();
            continue;
        }
        if (FAILED(list->get_Tasks(next++, &task)) || !task) continue;
        if (const LONG n = CountAttachments(task, sync, files); n > 0) {
            total += size_t(n);
            if (++topicCount <= kNamed) {
                CComBSTR name;
                task->get_Name(&name);
                topics.push_back(u"\"" + Shortened(name.view()) + u"\"");
            }
        }
        CComPtr<ITaskList> subtasks;
        if (SUCCEEDED(task->get_Subtasks(&subtasks)) && subtasks) pending.emplace_back(subtasks, 0);
    }
    if (total == 0) return {};
    std::u16string said = SaidCount(total, u"attachment", u"attachments");
    if (total <= kNamed) return said + u" (" + SaidList(files) + u")";
    if (topicCount <= kNamed) return said + u" on " + SaidList(topics);
    return said + u" on " + SaidCount(topicCount, u"topic", u"topics");
}
