// CTaskTree: the undo list. A command records a step on the topic it is about to change; Undo reverts
// the newest step. The copies kept for DeleteTopic steps are hidden: they have no ids, are in no id
// map and are never reported to the view until an undo brings them back.
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskAttributes.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ModelText.h"
#include "common/MaxTaskDepth.h"

#include <vector>

using bn::com::CComPtr;

namespace {

// Thrown inside AddUndo and Undo when a copy fails, so that the list is emptied as for any failure.
struct UndoFailure {};

void Check(HRESULT hr)
{
    if (FAILED(hr)) throw UndoFailure{};
}

// The topic and its descendants, parents before children.
void CollectSubtree(CTask* task, std::vector<CTask*>& out)
{
    out.push_back(task);
    CTaskList* children = task->InternalSubtasksIfAny();
    for (LONG i = 0; children && i < children->Count(); ++i)
        CollectSubtree(children->At(i), out);
}

} // namespace

void CTaskTree::ClearUndo()
{
    // Taken out first: releasing the records may free topics.
    std::deque<UndoRecord> records;
    records.swap(m_undo);
    m_undoReferences.clear();
    m_nUndoSteps = 0;
    m_savedUndoChanges = m_undoChanges;
}

void CTaskTree::CountUndoReferences(const UndoRecord& record, int delta)
{
    for (const CTask* task : {record.liveTopic.p, record.parent.p, record.topicToShow.p}) {
        if (!task) continue;
        if (delta > 0) {
            ++m_undoReferences[task];
        } else if (const auto it = m_undoReferences.find(task); it != m_undoReferences.end() && --it->second == 0) {
            m_undoReferences.erase(it);
        }
    }
}

void CTaskTree::PushUndo(UndoRecord&& record)
{
    m_undo.push_back(std::move(record));
    ++m_undoChanges;
    try {
        CountUndoReferences(m_undo.back(), +1);
    } catch (...) {
        m_undo.pop_back();
        throw;
    }
}

UndoRecord CTaskTree::PopOldestUndo()
{
    UndoRecord record = std::move(m_undo.front());
    m_undo.pop_front();
    CountUndoReferences(record, -1);
    return record;
}

UndoRecord CTaskTree::PopNewestUndo()
{
    UndoRecord record = std::move(m_undo.back());
    m_undo.pop_back();
    ++m_undoChanges;
    CountUndoReferences(record, -1);
    return record;
}

void CTaskTree::BeginUndoGroup()
{
    // Each group gets a number of its own; 0 stays free for single steps.
    if (m_undoGroupDepth++ == 0 && ++m_undoGroup == 0) ++m_undoGroup;
}

void CTaskTree::EndUndoGroup()
{
    if (m_undoGroupDepth > 0) --m_undoGroupDepth;
}

size_t CTaskTree::UndoStepCount() const
{
    return m_nUndoSteps;
}

void CTaskTree::AddUndo(CTask* task, BNAction action)
{
    try {
        CComPtr<CTask> snapshot;
        Check(bn::com::createObject(&snapshot));
        const unsigned group = m_undoGroupDepth ? m_undoGroup : 0;
        const bool newStep = group == 0 || m_undo.empty() || m_undo.back().group != group;
        if (newStep && UndoStepCount() >= MaxUndoRecords) {
            // The oldest step goes whole: half a group could not be undone sensibly.
            const unsigned oldest = m_undo.front().group;
            do
                PopOldestUndo();
            while (oldest != 0 && !m_undo.empty() && m_undo.front().group == oldest);
            --m_nUndoSteps;
        }

        UndoRecord record;
        record.liveTopic = task;
        CTask* show = m_pEventSink ? m_pEventSink->GetCurrentTask() : nullptr;
        // A new topic was made current by the command: after the undo its parent is shown.
        if (action == AddTopic && show && show->InternalGetParentTask()) show = show->InternalGetParentTask();
        record.topicToShow = show;
        switch (action) {
        case MoveTopic:
            record.index = std::max<LONG>(task->InternalGetIndex(), 0);
            record.parent = task->InternalGetParentTask();
            break;
        case DeleteTopic:
            record.index = std::max<LONG>(task->InternalGetIndex(), 0);
            record.parent = task->InternalGetParentTask();
            Check(CopySubtree(task, snapshot));
            break;
        case ChangeTopic:
            Check(CopyTaskFields(task, snapshot));
            break;
        default:
            break;
        }
        record.snapshot = snapshot;
        record.action = action;
        record.group = group;
        PushUndo(std::move(record));
        if (newStep) ++m_nUndoSteps;
    } catch (...) {
        ClearUndo();
    }
}

void CTaskTree::Undo()
{
    if (m_undo.empty()) return;
    const CComPtr<CTaskTree> self(this);  // the view is told of the step and may do anything meanwhile
    const unsigned group = m_undo.back().group;
    --m_nUndoSteps; // the step goes whole, or on a failure the records with it
    do {
        const UndoRecord record = PopNewestUndo();
        try {
            // A record whose topics left the tree since fails here and leaves the rest alone.
            UndoStep(record);
        } catch (...) {
            ClearUndo();
            return;
        }
    } while (group != 0 && !m_undo.empty() && m_undo.back().group == group);
}

void CTaskTree::ShowIfAttached(CTask* task)
{
    if (m_pEventSink && IsAttached(task)) m_pEventSink->OnShowTask(task);
}

HRESULT CTaskTree::UndoStep(const UndoRecord& record)
{
    CTask* live = record.liveTopic;
    switch (record.action) {
    case AddTopic: {
        // By identity, not by id: a topic deleted since may have left its id to another one.
        if (!IsAttached(live)) return E_INVALIDARG;
        if (m_pEventSink) m_pEventSink->OnFireTaskDelete(live);
        // Whoever was told may have deleted it already, and its id may name another topic by now.
        if (!IsAttached(live)) {
            ShowIfAttached(record.topicToShow);
            return S_OK;
        }
        const HRESULT hr = DeleteTask(live->InternalGetID());
        ShowIfAttached(record.topicToShow);
        return hr;
    }
    case MoveTopic: {
        const HRESULT hr = InternalMoveTask(live, record.parent, record.index);
        if (FAILED(hr)) return hr;
        if (m_pEventSink) {
            m_pEventSink->OnFireTaskMove(live);
            if (m_pEventSink && IsAttached(live)) m_pEventSink->OnApplyLevelStyle(live);
            std::vector<CComPtr<CTask>> children;
            CTaskList* subtasks = live->InternalSubtasksIfAny();
            for (LONG i = 0; subtasks && i < subtasks->Count(); ++i)
                children.emplace_back(subtasks->At(i));
            for (CTask* child : children)
                if (m_pEventSink && IsAttached(child)) m_pEventSink->OnApplyLevelStyle(child);
        }
        ShowIfAttached(record.topicToShow);
        return hr;
    }
    case ChangeTopic:
        Check(CopyTaskFields(record.snapshot, live));
        if (m_pEventSink && IsAttached(live)) m_pEventSink->OnFireTaskUpdate(live);
        ShowIfAttached(record.topicToShow);
        return S_OK;
    case DeleteTopic:
        return UndoDelete(record);
    default:
        return S_OK;
    }
}

HRESULT CTaskTree::RegisterSubtree(const std::vector<CTask*>& subtree)
{
    for (size_t registered = 0; registered < subtree.size(); ++registered) {
        CTask* task = subtree[registered];
        const LONG id = OnAddTask(task);
        if (id == -1) {
            UnregisterSubtree(subtree, registered);
            return E_OUTOFMEMORY;
        }
        task->InternalSetID(id);
        task->InternalSetTaskTree(this);
    }
    return S_OK;
}

void CTaskTree::UnregisterSubtree(const std::vector<CTask*>& subtree, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        UnregisterTask(subtree[i]);
        subtree[i]->InternalSetID(-1);
        subtree[i]->InternalSetTaskTree(nullptr);
    }
}

HRESULT CTaskTree::UndoDelete(const UndoRecord& record)
{
    CTask* parent = record.parent;
    // The parent left the tree without a step to bring it back: there is nowhere to return to.
    if (parent && !IsAttached(parent)) return E_INVALIDARG;
    CTaskList* list = parent ? parent->InternalGetSubtasks() : static_cast<CTaskList*>(m_pRootList);
    if (!list) return E_OUTOFMEMORY;
    CTask* copy = record.snapshot;
    if (copy->InternalGetID() != -1) return E_INVALIDARG;
    // The parent may have moved deeper since: the subtree must still fit below the deepest level.
    if ((parent ? parent->InternalGetDepth() : 0) + copy->InternalGetSubtreeHeight() > MaxTaskDepth) return E_FAIL;

    std::vector<CTask*> subtree;
    CollectSubtree(copy, subtree);
    if (LONG(subtree.size()) > MaxTaskID - m_nIdsInRange) return E_OUTOFMEMORY;  // not enough free ids

    // Ids first, then the place in the list, and only then a word to the view, so whoever is told
    // finds the whole subtree in the tree.
    Check(RegisterSubtree(subtree));
    try {
        list->InternalInsertDetached(copy, record.index);
    } catch (...) {
        UnregisterSubtree(subtree, subtree.size());
        throw;
    }
    ReportNew(subtree);
    ShowIfAttached(copy);
    return S_OK;
}

void CTaskTree::ReportNew(const std::vector<CTask*>& subtree)
{
    if (!m_pEventSink) return;
    // Whoever is told may delete topics of the subtree, even its root: each is held until the last
    // report, and one that left the tree meanwhile is not reported.
    const std::vector<CComPtr<CTask>> held(subtree.begin(), subtree.end());
    for (CTask* task : held)
        if (m_pEventSink && IsAttached(task)) m_pEventSink->OnFireTaskNew(task);
}

HRESULT CTaskTree::RenumberSubtree(CTask* task)
{
    std::vector<CTask*> subtree;
    try {
        CollectSubtree(task, subtree);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = RegisterSubtree(subtree);
    if (FAILED(hr)) return hr;
    ReportNew(subtree);
    return S_OK;
}

HRESULT CTaskTree::CopyTaskFields(CTask* from, CTask* to)
{
    // Two topics without notes stay without; otherwise both get one to copy.
    const bool notes = from->m_pNote || to->m_pNote;
    CTaskNote* fromNote = notes ? from->InternalGetNote() : nullptr;
    CTaskNote* toNote = notes ? to->InternalGetNote() : nullptr;
    if (notes && (!fromNote || !toNote)) return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    // The texts are shared, not copied: a long one costs nothing more for each step that holds it.
    if (from->m_pRare || to->m_pRare) {
        CTask::Rare* target = to->MakeRare();
        if (!target) return E_OUTOFMEMORY;
        const auto copy = [&](SharedText CTask::Rare::*field) {
            target->*field = from->m_pRare ? from->m_pRare.get()->*field : SharedText();
        };
        copy(&CTask::Rare::hyperlink);
        copy(&CTask::Rare::hyperlinkArgs);
        copy(&CTask::Rare::hyperlinkName);
        copy(&CTask::Rare::tabletData);
        copy(&CTask::Rare::password);
    }
    to->m_bsName = from->m_bsName;
    if (notes) {
        if (FAILED(toNote->m_notes.Store(fromNote->m_notes))) hr = E_OUTOFMEMORY;
        if (fromNote->m_pInk || toNote->m_pInk) {
            CTaskNote::Ink* ink = toNote->MakeInk();
            if (!ink) return E_OUTOFMEMORY;
            ink->tabletData = fromNote->m_pInk ? fromNote->m_pInk->tabletData : SharedText();
        }
        toNote->m_crFill = fromNote->m_crFill;
        toNote->m_nPenWidth = fromNote->m_nPenWidth;
        toNote->m_crPen = fromNote->m_crPen;
    }
    to->m_bNullResources = from->m_bNullResources;
    to->m_bNullCategories = from->m_bNullCategories;
    to->m_bNullTabletData = from->m_bNullTabletData;
    to->m_bLocked = from->m_bLocked;
    to->m_bNotesLocked = from->m_bNotesLocked;
    to->m_bsCategories = from->m_bsCategories;
    to->m_dtEnd = from->m_dtEnd;
    to->m_dDuration = from->m_dDuration;
    to->m_nRowHeight = from->m_nRowHeight;
    to->m_nDurationUnit = from->m_nDurationUnit;
    to->m_nAlpha = from->m_nAlpha;
    to->m_crBack = from->m_crBack;
    to->m_nPenWidth = from->m_nPenWidth;
    to->m_nPercentComplete = from->m_nPercentComplete;
    to->m_crFore = from->m_crFore;
    to->m_nPriority = from->m_nPriority;
    to->m_bsResources = from->m_bsResources;
    to->m_dtStart = from->m_dtStart;
    to->m_vbIsTabletTask = from->m_vbIsTabletTask;
    if (FAILED(hr)) return hr;
    try {
        if (notes) fromNote->CopyDrawingTo(toNote);
        // A topic that had no font gets none back, so undoing a font change removes the font.
        if (const TaskFont* font = from->InternalGetFont())
            to->InternalSetFont(*font);
        else
            to->DropFont();
        to->m_bLevelStyle = from->m_bLevelStyle;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CTaskTree::CopySubtree(CTask* from, CTask* to)
{
    HRESULT hr = CopyTaskFields(from, to);
    // What a deleted topic carries beyond its fields comes back with it too.
    // Parts that neither topic has made stay unmade.
    const auto copy = [&hr](auto* fromPart, auto* toPart, auto make) {
        if (FAILED(hr) || (!fromPart && !toPart)) return;
        auto* source = fromPart ? fromPart : make(true);
        auto* target = toPart ? toPart : make(false);
        hr = source && target ? source->CopyTo(target) : E_OUTOFMEMORY;
    };
    copy(from->m_pAttributes.p, to->m_pAttributes.p,
         [&](bool source) { return (source ? from : to)->InternalGetAttributes(); });
    copy(from->m_pAttachments.p, to->m_pAttachments.p,
         [&](bool source) { return (source ? from : to)->InternalGetAttachments(); });
    copy(from->m_pMMAttachments.p, to->m_pMMAttachments.p,
         [&](bool source) { return (source ? from : to)->InternalGetMMAttachments(); });
    if (FAILED(hr)) return hr;
    if (from->m_pNote || to->m_pNote) to->InternalGetNote()->m_crNotesRtf = from->InternalGetNote()->m_crNotesRtf;
    to->m_bCollapsed = from->m_bCollapsed;

    // Older steps about this topic act on the copy that an undo of this step brings back.
    if (m_undoReferences.contains(from)) {
        for (UndoRecord& record : m_undo) {
            CountUndoReferences(record, -1);
            if (record.liveTopic == from) record.liveTopic = to;
            if (record.parent == from) record.parent = to;
            if (record.topicToShow == from) record.topicToShow = to;
            CountUndoReferences(record, +1);
        }
    }

    CTaskList* children = from->InternalSubtasksIfAny();
    for (LONG i = 0; children && i < children->Count(); ++i) {
        CComPtr<CTask> child;
        hr = bn::com::createObject(&child);
        if (FAILED(hr)) return hr;
        try {
            to->InternalGetSubtasks()->InternalInsertDetached(child, CTaskList::AppendIndex);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        hr = CopySubtree(children->At(i), child);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}
