/*
 * Moves topics between the map and the clipboard in two formats: the block every program reads
 * and, beside it, details only this program reads back. A copy runs through PutBlock, whose
 * builder calls WriteClipboardTopic, which appends each topic once and keeps its id and details in
 * record order. A paste parses the whole block first, then CreateTopic makes one topic per record
 * in order, mapping old ids to new ones in m_idMap so later records find their parents. Expansion
 * and locks go on only after every record is made, and the paste runs inside one UndoGroup.
 */
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>
#include <new>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

std::u16string TextOf(const CComBSTR& text)
{
    return std::u16string(text.view());
}

// A null BSTR for an empty text: the block does not tell them apart, and an empty field reads back null.
CComBSTR BstrOf(const std::u16string& text)
{
    return text.empty() ? CComBSTR() : CComBSTR(text);
}


// Closes the clipboard on every path after a successful open.
class OpenClipboard
{
  public:
    // m_open holds whether Open succeeded, so the destructor closes only a clipboard this object
    // opened; a failed open leaves nothing to close.
    OpenClipboard() : m_open(bn::ui::clipboard().Open()) {}
    ~OpenClipboard()
    {
        if (m_open) bn::ui::clipboard().Close();
    }
    explicit operator bool() const { return m_open; }

  private:
    bool m_open;
};

// What the block does not carry of a topic; a getter that fails leaves its field as it starts.
TopicClipboardDetails ReadDetails(ITask* task, ITaskNote* note)
{
    TopicClipboardDetails d;
    CComBSTR resources, categories;
    task->get_Resources(&resources);
    task->get_Categories(&categories);
    d.resources = TextOf(resources);
    d.categories = TextOf(categories);
    if (note) {
        CComBSTR drawing;
        note->get_NotesRtfColor(&d.notesRtfColor);
        note->GetTabletInfoNotes(&d.notesPenWidth, &d.notesPenColor, &d.notesFillColor);
        note->GetVectorGraphicsData(&drawing);
        d.vectorGraphicsData = TextOf(drawing);
    }
    CComPtr<ITaskAttributes> attributes;
    if (SUCCEEDED(task->get_Attributes(&attributes)) && attributes) {
        CComBSTR name, value;
        // The loop runs while the answer is S_OK, so S_FALSE or an error ends it; emptying name
        // and value each turn frees the pair before the next call writes into the same two BSTRs.
        for (HRESULT hr = attributes->GetFirstAttribute(&name, &value); hr == S_OK;
             hr = attributes->GetNextAttribute(&name, &value)) {
            d.attributes.emplace_back(TextOf(name), TextOf(value));
            name.Empty();
            value.Empty();
        }
    }
    CComBSTR password;
    task->GetLockInfo(&d.locked, &d.notesLocked, &password);
    d.lockPassword = TextOf(password); // as the model keeps it: hashed
    task->get_IsExpanded(&d.expanded);
    // GetFont answering S_FALSE, asked with every out pointer null, is read as the topic showing
    // its level's look; levelStyle then makes CreateTopic skip the topic's own font when it is
    // pasted.
    d.levelStyle = task->GetFont(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == S_FALSE
                       ? VARIANT_TRUE
                       : VARIANT_FALSE;
    return d;
}

// The details go in after the block's fields. Whether the topic is expanded and its lock wait
// until the whole paste is made (FinishDetails): a subtopic pasted later shows itself, expanding
// its parent, and a locked topic takes no further change.
void ApplyDetails(ITask* task, ITaskNote* note, const TopicClipboardDetails& d)
{
    task->put_Resources(BstrOf(d.resources));
    task->put_Categories(BstrOf(d.categories));
    if (note) {
        note->put_NotesRtfColor(d.notesRtfColor);
        note->SetTabletInfoNotes(d.notesPenWidth, d.notesPenColor, d.notesFillColor);
        note->SetVectorGraphicsData(BstrOf(d.vectorGraphicsData));
    }
    CComPtr<ITaskAttributes> attributes;
    if (!d.attributes.empty() && SUCCEEDED(task->get_Attributes(&attributes)) && attributes)
        for (const auto& [name, value] : d.attributes)
            attributes->SetAttribute(CComBSTR(name), BstrOf(value));
}

void FinishDetails(ITask* task, const TopicClipboardDetails& d)
{
    task->put_IsExpanded(d.expanded);
    // SetLockInfo is called only when something is locked or a password is kept, so an unlocked
    // topic's lock is left untouched.
    if (d.locked || d.notesLocked || !d.lockPassword.empty())
        task->SetLockInfo(d.locked, d.notesLocked, BstrOf(d.lockPassword));
}

} // namespace

CTopicCommands::CTopicCommands(CTreeExtendedCtrl& tree, CApplication* app, CParams& params)
    : m_tree(tree), m_pApplication(app), m_params(params)
{
}

template <class Build> HRESULT CTopicCommands::PutBlock(Build build)
{
    OpenClipboard open;
    if (!open) return E_FAIL;
    bn::ui::Clipboard& clipboard = bn::ui::clipboard();
    if (!clipboard.Empty()) return E_FAIL;
    TopicClipboardWriter file;
    // Both lists are reset per block, so the duplicate-id check in WriteClipboardTopic covers this
    // copy alone and m_writtenDetails holds this block's records only.
    m_writtenIDs.clear();
    m_writtenDetails.clear();
    try {
        // A failing builder returns before any SetData, so the emptied clipboard stays empty and
        // the writer's partial output is dropped.
        if (const HRESULT hr = build(file); FAILED(hr)) return hr;
        file.WriteEndMarker();
        // The block as every program reads it, and beside it what only this program reads back.
        if (!clipboard.SetData(kTaskClipboardFormat, file.Bytes())) return E_FAIL;
        // Its result is not checked: a paste works from the block alone when the details are
        // missing.
        clipboard.SetData(kTaskClipboardDetailsFormat, WriteTopicClipboardDetails(m_writtenDetails, file.Bytes()));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CTopicCommands::CopyTopicsToClipboard()
{
    return PutBlock([this](TopicClipboardWriter& file) {
        // Each selected topic goes in at the top level with its subtree, and the id check skips
        // topics already written. With child B selected before its parent A, B goes in at the top
        // level and A's subtree passes it over, so the paste puts B beside A.
        for (size_t i = 0; i < m_tree.SelectedRows().size(); ++i) {
            CTask* task = m_tree.GetSelectedTask(LONG(i));
            if (!task) continue;
            if (const HRESULT hr = WriteClipboardTopic(file, task, true, true); FAILED(hr)) return hr;
        }
        return S_OK;
    });
}

HRESULT CTopicCommands::CopyCompletedToClipboard()
{
    return PutBlock([this](TopicClipboardWriter& file) {
        CTaskTree* tree = m_tree.GetTaskTree();
        CComPtr<ITaskList> roots;
        if (!tree || FAILED(tree->get_RootTasks(&roots)) || !roots) return E_FAIL;
        return CopyCompleted(file, roots);
    });
}

HRESULT CTopicCommands::CopyCompleted(TopicClipboardWriter& file, ITaskList* list)
{
    LONG count = 0;
    if (FAILED(list->get_Count(&count))) return E_FAIL;
    // Failures of single topics are passed over; the answer is S_OK unless the count cannot be
    // read. A completed A with a completed child B gives two top-level records, A then B.
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> task;
        if (FAILED(list->get_Tasks(i, &task)) || !task) continue;
        CComPtr<ITaskList> subtasks;
        LONG percent = 0;
        task->get_Subtasks(&subtasks);
        task->get_PercentComplete(&percent);
        // A completed topic goes in alone; its completed subtopics follow as topics of their own.
        if (percent == 100) WriteClipboardTopic(file, task, true, false);
        if (subtasks) CopyCompleted(file, subtasks);
    }
    return S_OK;
}

void CTopicCommands::WriteClipboardString(TopicClipboardWriter& file, BSTR text)
{
    // A null BSTR goes in as empty text; SysStringLen gives the stored length, so the text is
    // taken whole without looking for a terminator.
    file.WriteString(text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view());
}

HRESULT CTopicCommands::WriteClipboardTopic(TopicClipboardWriter& file, ITask* task, bool topLevel, bool withSubtopics)
{
    if (!task) return E_POINTER;
    TopicClipboardRecord r;
    if (const HRESULT hr = task->get_ID(&r.id); FAILED(hr)) return hr;
    // A topic already in this block ends here with S_OK, before its record or subtree is written
    // again.
    if (std::find(m_writtenIDs.begin(), m_writtenIDs.end(), r.id) != m_writtenIDs.end()) return S_OK;
    m_writtenIDs.push_back(r.id);

    CComBSTR name;
    BNPriority priority = prNone;
    BNDurationUnit unit = duHour;
    // These fields are chained: the first failing getter ends this topic with its error.
    HRESULT hr = task->get_Name(&name);
    if (SUCCEEDED(hr)) hr = task->get_Priority(&priority);
    if (SUCCEEDED(hr)) hr = task->get_StartDate(&r.startDate);
    if (SUCCEEDED(hr)) hr = task->get_EndDate(&r.endDate);
    if (SUCCEEDED(hr)) hr = task->get_Duration(&r.duration);
    if (SUCCEEDED(hr)) hr = task->get_DurationUnit(&unit);
    if (SUCCEEDED(hr)) hr = task->get_PercentComplete(&r.percentComplete);
    if (FAILED(hr)) return hr;
    r.name = TextOf(name);
    r.priority = priority;
    r.durationUnit = unit;

    // The rest is written as it reads; a getter that fails leaves its field empty.
    CComPtr<ITaskNote> note;
    task->get_Note(&note);
    CComBSTR notes, tabletNotes, fontName, tabletData;
    if (note) {
        note->get_Notes(&notes);
        note->get_TabletDataNotes(&tabletNotes);
    }
    task->GetFontConverted(&fontName, &r.fontHeight, &r.backColor, &r.foreColor, &r.bold, &r.italic, &r.underline,
                           &r.alpha);
    task->get_StrikeOut(&r.strikeOut);
    task->get_IsTabletTask(&r.isTabletTask);
    task->get_TabletData(&tabletData);
    task->get_PenWidth(&r.penWidth);
    r.notes = TextOf(notes);
    r.tabletDataNotes = TextOf(tabletNotes);
    r.fontName = TextOf(fontName);
    r.tabletData = TextOf(tabletData);

    // Only records below another written topic name a parent; a top-level record keeps parentID 0,
    // which the paste reads as the target list.
    if (!topLevel) {
        CComPtr<ITask> parent;
        hr = task->get_ParentTask(&parent);
        if (FAILED(hr)) return hr;
        if (hr == S_OK && parent) {
            if (hr = parent->get_ID(&r.parentID); FAILED(hr)) return hr;
        }
    }

    CComBSTR link, linkName, linkArgs;
    task->GetHyperlink(&link, &linkName, &linkArgs);
    r.hyperlink = TextOf(link);
    r.hyperlinkName = TextOf(linkName);
    r.hyperlinkArgs = TextOf(linkArgs);

    // The same condition decides on paste whether the block is parsed with attachments, and
    // WriteRecord is told so the block says which it holds.
    const bool withAttachments = !m_tree.MMAttachmentMode();
    if (withAttachments) {
        CComPtr<IAttachments> attachments;
        LONG count = 0;
        if (SUCCEEDED(task->get_Attachments(&attachments)) && attachments) attachments->Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<IAttachment> attachment;
            // The entry is added before Item is tried, so a failed item still leaves an empty
            // attachment and the record keeps one entry per attachment.
            TopicClipboardAttachment& copy = r.attachments.emplace_back();
            if (FAILED(attachments->Item(i, &attachment)) || !attachment) continue;
            CComBSTR fileName;
            attachment->get_FileName(&fileName);
            attachment->get_TimeModified(&copy.timeModified);
            copy.fileName = TextOf(fileName);
            BYTE* buffer = nullptr;
            UINT size = 0;
            // The buffer is copied and then freed with GlobalFree; a failing call or null buffer
            // leaves the content empty.
            if (SUCCEEDED(attachment->GetMemBuffer(&buffer, &size)) && buffer) {
                copy.content.assign(buffer, buffer + size);
                GlobalFree(buffer);
            }
        }
    }
    file.WriteRecord(r, withAttachments);
    // Pushed right after the record, and skipped with it for a duplicate, so details entry i
    // always belongs to record i.
    m_writtenDetails.push_back(ReadDetails(task, note));

    if (!withSubtopics) return S_OK;
    CComPtr<ITaskList> subtasks;
    LONG count = 0;
    if (hr = task->get_Subtasks(&subtasks); FAILED(hr)) return hr;
    if (!subtasks) return S_OK;
    if (hr = subtasks->get_Count(&count); FAILED(hr)) return hr;
    // Subtopics follow their parent depth-first, so on paste a parent is made, and in m_idMap,
    // before any child asks for it.
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> subtask;
        if (hr = subtasks->get_Tasks(i, &subtask); FAILED(hr)) return hr;
        if (hr = WriteClipboardTopic(file, subtask, false, true); FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CTopicCommands::PasteTopics(ITask* parent)
{
    // While synchronised with a host that keeps one root, the top level takes no topics.
    if (!parent && SingleRootMode()) return S_OK;
    bn::ui::WaitCursor wait;
    OpenClipboard open;
    // A clipboard that cannot be opened counts as nothing to paste, not as a failure.
    if (!open) return S_OK;
    std::optional<std::vector<std::uint8_t>> block, details;
    try {
        block = bn::ui::clipboard().GetData(kTaskClipboardFormat);
        // Details are fetched only beside a block; a missing details format leaves them empty and
        // the paste uses the block alone.
        if (block) details = bn::ui::clipboard().GetData(kTaskClipboardDetailsFormat);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!block) return E_FAIL;
    return ReadClipboardTopics(block->data(), block->size(), parent,
                               details ? std::span<const std::uint8_t>(*details) : std::span<const std::uint8_t>());
}

HRESULT CTopicCommands::ReadClipboardTopics(const BYTE* data, size_t size, ITask* parent,
                                            std::span<const std::uint8_t> detailBytes)
{
    if (!data && size != 0) return E_POINTER;
    std::optional<TopicClipboardBlock> block;
    try {
        // The whole block is parsed before any topic is made, so a damaged one changes nothing.
        block = ParseTopicClipboardBlock({data, size}, !m_tree.MMAttachmentMode());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!block) return E_FAIL;
    std::optional<std::vector<TopicClipboardDetails>> details;
    try {
        // The reader gets the block's bytes and record count so it can match the details to this
        // block; an empty span leaves details unset.
        if (!detailBytes.empty())
            details = ReadTopicClipboardDetails(detailBytes, {data, size}, block->records.size());
    } catch (const std::bad_alloc&) {
        details.reset(); // the block's own fields are enough to paste from
    }

    CTaskTree* tree = m_tree.GetTaskTree();
    if (!tree) return E_UNEXPECTED;
    CComPtr<ITaskList> defaultList;
    // Records with parentID 0 go into this list: the parent's subtopics, or the roots when parent
    // is null.
    const HRESULT hr = parent ? parent->get_Subtasks(&defaultList) : tree->get_RootTasks(&defaultList);
    if (FAILED(hr)) return hr;
    if (!defaultList) return E_FAIL;

    m_idMap.clear();
    UndoGroup group(tree);
    // Attachments come along only while the tree shows the topics' own.
    const bool withAttachments = block->withAttachments && !m_tree.MMAttachmentMode();
    HRESULT result = S_OK;
    // The loop stops at the first failure; topics made so far stay, and that failure is the
    // answer.
    for (size_t i = 0; i < block->records.size() && SUCCEEDED(result); ++i) {
        const TopicClipboardDetails* extra = details ? &(*details)[i] : nullptr;
        result = CreateTopic(tree, defaultList, block->records[i], extra, withAttachments);
    }
    // What waits for the whole paste, for the topics made (a paste that failed part-way keeps them).
    for (size_t i = 0; details && i < block->records.size(); ++i) {
        const auto made = m_idMap.find(block->records[i].id);
        CComPtr<ITask> task;
        if (made != m_idMap.end() && SUCCEEDED(tree->GetTask(made->second, &task)) && task)
            FinishDetails(task, (*details)[i]);
    }
    return result;
}

HRESULT CTopicCommands::CreateTopic(ITaskTree* tree, ITaskList* defaultList, const TopicClipboardRecord& r,
                                    const TopicClipboardDetails* details, bool withAttachments)
{
    CComPtr<ITaskList> list = defaultList;
    // For A (id 5, parentID 0) and B (id 9, parentID 5), A made as 12 puts 5 -> 12 in m_idMap and
    // B goes into 12's subtopics; a parent not yet made fails the record and stops the paste.
    if (r.parentID != 0) {
        const auto found = m_idMap.find(r.parentID);
        if (found == m_idMap.end()) return E_FAIL;
        CComPtr<ITask> newParent;
        HRESULT hr = tree->GetTask(found->second, &newParent);
        if (FAILED(hr)) return hr;
        if (!newParent) return E_FAIL;
        list = nullptr;
        if (hr = newParent->get_Subtasks(&list); FAILED(hr)) return hr;
        if (!list) return E_FAIL;
    }

    // A free id is kept, so a cut and paste within one map leaves the ids as they were.
    VARIANT_BOOL exists = VARIANT_FALSE;
    // A failing check leaves exists false, and AddWithID is tried with the old id.
    tree->TaskIDExists(r.id, &exists);
    CComPtr<ITask> task;
    const CComBSTR name = BstrOf(r.name);
    HRESULT hr = exists ? list->Add(-1, name, &task) : list->AddWithID(r.id, -1, name, &task);
    if (FAILED(hr)) return hr;
    if (!task) return E_FAIL;
    LONG newID = r.id;
    task->get_ID(&newID);
    m_idMap[r.id] = newID;

    task->SaveChanges(::AddTopic);
    CComPtr<ITaskNote> note;
    hr = task->put_Name(name);
    if (SUCCEEDED(hr)) hr = task->put_Priority(BNPriority(r.priority));
    if (SUCCEEDED(hr)) hr = task->put_StartDate(r.startDate);
    if (SUCCEEDED(hr)) hr = task->put_Duration(r.duration);
    if (SUCCEEDED(hr)) hr = task->put_DurationUnit(BNDurationUnit(r.durationUnit));
    if (SUCCEEDED(hr)) hr = task->put_EndDate(r.endDate);
    if (SUCCEEDED(hr)) hr = task->put_PercentComplete(r.percentComplete);
    if (SUCCEEDED(hr)) hr = task->get_Note(&note);
    if (SUCCEEDED(hr) && note) hr = note->put_Notes(BstrOf(r.notes));
    if (FAILED(hr)) return hr;

    task->put_IsTabletTask(r.isTabletTask);
    if (r.isTabletTask == VARIANT_TRUE) task->put_TabletData(BstrOf(r.tabletData));
    if (note) note->put_TabletDataNotes(BstrOf(r.tabletDataNotes));
    task->put_PenWidth(r.penWidth);
    // A topic shown in its level's look gets no font of its own: it takes the look of its new level.
    if (!details || !details->levelStyle) {
        task->SetFontConverted(BstrOf(r.fontName), r.fontHeight, r.backColor, r.foreColor, r.bold, r.italic,
                               r.underline, r.alpha);
        task->put_StrikeOut(r.strikeOut);
    }
    task->SetHyperlink(BstrOf(r.hyperlink), BstrOf(r.hyperlinkName), BstrOf(r.hyperlinkArgs));

    if (withAttachments && !r.attachments.empty()) {
        CComPtr<IAttachments> attachments;
        if (SUCCEEDED(task->get_Attachments(&attachments)) && attachments) {
            for (const TopicClipboardAttachment& copy : r.attachments) {
                CComPtr<IAttachment> attachment;
                if (FAILED(attachments->Add(&attachment)) || !attachment) continue;
                attachment->put_FileName(BstrOf(copy.fileName));
                attachment->put_TimeModified(copy.timeModified);
                // The attachment keeps a copy of its own.
                attachment->AttachMemBuffer(const_cast<BYTE*>(copy.content.data()), UINT(copy.content.size()));
            }
        }
    }

    if (details) ApplyDetails(task, note, *details);

    // The event carries the new id, not the one in the block, and is sent only with an
    // application.
    if (m_pApplication) m_pApplication->FireTaskNew(newID);
    return S_OK;
}
