/*
 * Changes the shape of the map: adding topics and subtopics, deleting the selection, moving the
 * current topic among its siblings or between levels, undo, and expanding and collapsing. Also
 * holds the helpers that tell the application about updates, moves and edits. Changes follow one
 * order: SaveChanges records the undo step, the model changes, the application fires the matching
 * event, and the tree refreshes. Locks and single-root mode limit where topics may be added,
 * deleted or moved, and caption editing blocks adding and deleting. Deletion and undo run under
 * RedrawPause, so the rows are rebuilt once for the whole operation.
 */
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/RedrawPause.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

// OnEditTopic passes this key code to the tree, so Edit topic behaves as that key press would.
constexpr UINT KeyF2 = 113;


// Without a translator the key itself is returned as the text.
std::u16string Translate(std::u16string_view key)
{
    return g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key);
}

// The topics that may become current once `task` is deleted, nearest first: the topic itself (a
// lock may keep it), the siblings after it, those before it, and then the same around each of its
// ancestors in turn.
std::vector<CComPtr<CTask>> Successors(CTask* task)
{
    std::vector<CComPtr<CTask>> successors;
    // Example: if T is at index 1 of [A, T, C] under P, and P is at index 0 of the roots [P, Q],
    // the order is T, C, A, P, Q.
    for (CTask* level = task; level; level = level->InternalGetParentTask()) {
        successors.emplace_back(level);
        CTaskList* list = level->InternalGetParentList();
        const LONG index = level->InternalGetIndex();
        // A topic with no parent list or a negative index adds only itself at its level.
        if (!list || index < 0) continue;
        for (LONG i = index + 1; i < list->Count(); ++i)
            successors.emplace_back(list->At(i));
        for (LONG i = index - 1; i >= 0; --i)
            successors.emplace_back(list->At(i));
    }
    return successors;
}

} // namespace

// Picks the target list. A subtopic goes under the current topic, or at root level when there is
// none. A sibling goes into the current topic's list, or at root level, or under the single root
// in single-root mode.
void CTopicCommands::AddTopic(bool asSubtopic)
{
    if (g_bEditingCaption) return;
    CTaskTree* tree = m_tree.GetTaskTree();
    if (!tree) return;
    CTask* current = m_tree.GetCurrentTask();
    CTaskList* roots = tree->GetRootList();
    CTaskList* list = nullptr;
    if (asSubtopic) {
        if (IsTaskLocked(current)) return;
        if (current) {
            // Any open caption edit is closed before the new topic is added.
            m_tree.EndEditCaption();
            list = current->InternalGetSubtasks();
        } else {
            if (SingleRootMode()) return;
            list = roots;
        }
    } else {
        // A sibling joins the parent's list, so the parent's lock decides.
        if (current && IsTaskLocked(current->InternalGetParentTask())) return;
        if (current) {
            m_tree.EndEditCaption();
            list = current->InternalGetParentList();
            // In single-root mode no topic may be added beside the root.
            if (SingleRootMode() && list == roots) return;
        } else if (SingleRootMode()) {
            // The host keeps one root: new topics go below it.
            if (roots->Count() == 0) return;
            list = roots->At(0)->InternalGetSubtasks();
        } else {
            list = roots;
        }
    }
    if (!list) return;

    CComPtr<ITask> added;
    // Nothing happens if the list refuses the topic or returns none.
    if (FAILED(list->Add(-1, CComBSTR(Translate(u"sNewTopic")), &added)) || !added) return;
    // Keep the topic alive across the events below, whatever a listener does to the map.
    CComPtr<CTask> task = static_cast<CTask*>(static_cast<ITask*>(added));
    // The leading :: selects the undo kind at namespace scope, since the member AddTopic hides
    // that name inside the class.
    task->SaveChanges(::AddTopic);

    int depth = 0;
    // Counts the topic and its ancestors, stopping at 4. A root topic uses FontLevels[0], and any
    // topic four or more levels deep uses FontLevels[3].
    for (CTask* t = task; t && depth < 4; t = t->InternalGetParentTask()) ++depth;
    task->put_Name(CComBSTR(m_params.FontLevels[size_t(depth - 1)].TopicName));
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) note->SetDefaultColorsNotes();
    const bool tablet = m_params.TabletMode != 0;
    // In tablet mode the name is cleared and the topic becomes an ink topic. Its caption edit
    // opens only after listeners have heard of it.
    if (tablet) {
        task->SetDefaultColors();
        task->put_IsTabletTask(VARIANT_TRUE);
        task->put_Name(CComBSTR(u""));
    }
    // Only a new subtopic is selected; a new sibling leaves the selection as it was.
    if (asSubtopic) m_tree.SelectTask(task, false);
    m_tree.PaintNow();
    if (m_pApplication) m_pApplication->FireTaskNew(task->InternalGetID());
    if (tablet) m_tree.BeginEditCaption();
}

void CTopicCommands::OnAddTopic()
{
    AddTopic(false);
}

void CTopicCommands::OnAddSubTopic()
{
    AddTopic(true);
}

bool CTopicCommands::CanDeleteTopic(CTask* task) const
{
    // Refuses during caption editing, a null topic, a locked topic, or a topic whose subtree holds
    // a lock.
    return !g_bEditingCaption && task && !IsTaskLocked(task) && !IsSubtreeLocked(task);
}

void CTopicCommands::OnDeleteTopic()
{
    CTaskTree* tree = m_tree.GetTaskTree();
    // With nothing selected there is nothing to delete.
    if (!tree || m_tree.SelectedRows().empty()) return;
    bn::ui::WaitCursor wait;
    // However many topics go, one Undo brings them all back.
    UndoGroup group(tree);
    std::vector<CComPtr<CTask>> selected;
    for (size_t i = 0; i < m_tree.SelectedRows().size(); ++i)
        if (CTask* task = m_tree.GetSelectedTask(LONG(i))) selected.emplace_back(task);
    // Ids are read up front: a topic that went with an ancestor deleted before it is skipped.
    std::vector<LONG> ids;
    for (const CComPtr<CTask>& task : selected) ids.push_back(task->InternalGetID());
    // The keyboard keeps a place in the map: a neighbour of the current topic takes its place.
    CTask* current = m_tree.GetCurrentTask();
    // Candidates are collected before anything is deleted, while parents and indices are still
    // valid. They start from the current topic, or else from the first selected topic.
    const std::vector<CComPtr<CTask>> successors = Successors(current            ? current
                                                              : selected.empty() ? nullptr
                                                                                 : selected.front().p);
    {
        RedrawPause pause(m_tree); // the rows are rebuilt once, below
        for (size_t i = 0; i < selected.size(); ++i) {
            VARIANT_BOOL exists = VARIANT_FALSE;
            tree->TaskIDExists(ids[i], &exists);
            // Skips topics that already went with an ancestor, and topics that may not be deleted.
            if (exists != VARIANT_TRUE || !CanDeleteTopic(selected[i])) continue;
            selected[i]->SaveChanges(DeleteTopic);
            if (m_pApplication) m_pApplication->FireTaskDelete(ids[i]);
            tree->DeleteTask(ids[i]);
        }
    }
    // Selection, current topic and the info panes are reset before the rows are rebuilt, so
    // nothing points at a deleted topic.
    m_tree.ClearSelection();
    m_tree.ClearCurrentTask();
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
    m_tree.RefreshTree();
    // The first candidate still in the tree becomes current. If none survive, nothing is selected.
    for (const CComPtr<CTask>& task : successors) {
        VARIANT_BOOL exists = VARIANT_FALSE;
        tree->TaskIDExists(task->InternalGetID(), &exists);
        if (exists != VARIANT_TRUE) continue;
        m_tree.SelectTask(task, false);
        break;
    }
}

// Moves the topic by rewriting its index. The range and lock checks live only in onUpdate.
void CTopicCommands::ShiftCurrent(LONG by)
{
    CComPtr<CTask> task = m_tree.GetCurrentTask();
    if (!task) return;
    bn::ui::WaitCursor wait;
    task->SaveChanges(MoveTopic);
    LONG index = 0;
    task->get_Index(&index);
    task->put_Index(index + by);
    if (m_pApplication) m_pApplication->FireTaskMove(task->InternalGetID());
    m_tree.RefreshTree();
    m_tree.EnsureCurrentVisible();
}

void CTopicCommands::OnShiftUp()
{
    ShiftCurrent(-1);
}

void CTopicCommands::OnShiftDown()
{
    ShiftCurrent(+1);
}

void CTopicCommands::OnOutdent()
{
    CComPtr<CTask> task = m_tree.GetCurrentTask();
    CTaskTree* tree = m_tree.GetTaskTree();
    if (!task || !tree) return;
    bn::ui::WaitCursor wait;
    CComPtr<ITask> parent;
    // Any result other than S_OK, S_FALSE included, is taken as "no parent", and the topic stays
    // put.
    if (task->get_ParentTask(&parent) != S_OK || !parent) return;
    LONG parentIndex = 0;
    if (FAILED(parent->get_Index(&parentIndex))) return;
    CComPtr<ITask> grandparent;
    const HRESULT hr = parent->get_ParentTask(&grandparent);
    if (FAILED(hr)) return;
    LONG newParentID = 0;
    // With a grandparent, that topic becomes the new parent. Otherwise newParentID stays 0 for a
    // move to the top level, which single-root mode forbids.
    if (hr == S_OK && grandparent) {
        if (FAILED(grandparent->get_ID(&newParentID))) return;
    } else if (SingleRootMode()) {
        return;
    }
    // The undo step goes in only once the move is sure to happen.
    task->SaveChanges(MoveTopic);
    // The topic lands right after its former parent; a parent at index 2 puts it at index 3.
    tree->MoveTask(task->InternalGetID(), newParentID, parentIndex + 1);
    if (m_pApplication) m_pApplication->FireTaskMove(task->InternalGetID());
    m_tree.ApplyLevelStyleAfterMove(task);
    m_tree.RefreshTree();
    m_tree.EnsureCurrentVisible();
    m_tree.RefreshCurrentTaskPanes();
}

void CTopicCommands::OnIndent()
{
    CComPtr<CTask> task = m_tree.GetCurrentTask();
    CTaskTree* tree = m_tree.GetTaskTree();
    if (!task || !tree) return;
    bn::ui::WaitCursor wait;
    LONG index = 0;
    CComPtr<ITaskList> siblings;
    // An index below 1 means there is no previous sibling to indent under.
    if (FAILED(task->get_Index(&index)) || index < 1 || FAILED(task->get_ParentTasks(&siblings)) || !siblings) return;
    CComPtr<ITask> previous;
    LONG previousID = 0;
    if (FAILED(siblings->get_Tasks(index - 1, &previous)) || !previous || FAILED(previous->get_ID(&previousID))) return;
    task->SaveChanges(MoveTopic);
    // The previous sibling becomes the new parent.
    tree->MoveTask(task->InternalGetID(), previousID, -1);
    m_tree.ApplyLevelStyleAfterMove(task);
    if (m_pApplication) m_pApplication->FireTaskMove(task->InternalGetID());
    m_tree.RefreshTree();
    m_tree.EnsureCurrentVisible();
    m_tree.RefreshCurrentTaskPanes();
}

void CTopicCommands::OnUndo()
{
    if (g_bEditingCaption) {
        if (m_pEditTargets && m_pEditTargets->IsCaptionEditVisible())
            m_pEditTargets->CaptionEdit(ITopicEditTargets::Action::Undo);
        return;
    }
    // Typing in the notes editor is undone there first, as its own Ctrl+Z does.
    if (m_pEditTargets && m_pEditTargets->NotesEditorHasFocus())
        return m_pEditTargets->NotesEditor(ITopicEditTargets::Action::Undo);
    CTaskTree* tree = m_tree.GetTaskTree();
    if (!tree) return;
    // The current topic is deselected before the undo step changes the map.
    if (CTask* current = m_tree.GetCurrentTask()) current->SetSelected(false);
    bn::ui::WaitCursor wait; // a step may bring back thousands of topics
    {
        // The rows are rebuilt once, after the whole step, not once for each topic it brings back.
        RedrawPause pause(m_tree);
        // Selection changes are deferred during the undo and applied only after the rows have been
        // rebuilt.
        m_tree.DeferSelection();
        tree->Undo();
    }
    m_tree.RefreshTree();
    m_tree.EndDeferredSelection();
}

void CTopicCommands::OnEditTopic()
{
    m_tree.OnKeyDown(KeyF2);
}

void CTopicCommands::OnExpandAll()
{
    CTask* current = m_tree.GetCurrentTask();
    if (!current) return;
    current->put_IsExpanded(VARIANT_TRUE);
    // Expands the current topic, then every topic below it.
    if (CTaskList* subtasks = current->InternalGetSubtasks()) m_tree.ExpandSubtree(subtasks);
    m_tree.RefreshTree();
}

void CTopicCommands::OnCollapseTopic()
{
    CTask* current = m_tree.GetCurrentTask();
    if (!current) return;
    // Collapses the current topic only; its subtopics keep their own state.
    current->put_IsExpanded(VARIANT_FALSE);
    m_tree.RefreshTree();
}

void CTopicCommands::OnExpandAllTopics()
{
    m_tree.ExpandAll();
}

void CTopicCommands::OnSelectAll()
{
    m_tree.SelectAll();
}

void CTopicCommands::NotifyTaskUpdated()
{
    CTask* current = m_tree.GetCurrentTask();
    // Nothing is sent while a caption is being edited, or when there is no current topic or
    // application.
    if (!g_bEditingCaption && current && m_pApplication) m_pApplication->FireTaskUpdate(current->InternalGetID());
}

void CTopicCommands::NotifyTaskMoved()
{
    CTask* current = m_tree.GetCurrentTask();
    if (current && m_pApplication) m_pApplication->FireTaskMove(current->InternalGetID());
}

void CTopicCommands::NotifyBeginTaskEdit()
{
    // The edit is reported for the first selected topic only.
    CTask* first = m_tree.GetSelectedTask(0);
    if (first && m_pApplication) m_pApplication->FireBeginTaskEdit(first->InternalGetID());
}
