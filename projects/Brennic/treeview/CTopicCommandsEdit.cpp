/*
 * Routes the edit commands (copy, cut, paste, and copy or cut of completed topics) to the caption
 * editor, the notes editor or the topic clipboard. Also holds the class's two entry points for
 * every topic command. onCommand runs a command and onUpdate decides whether it is enabled. Both
 * handle edit and structure commands themselves, then try the property, sync, find, link,
 * attachment and ink handlers in that order, stopping at the first that returns true. Text editing
 * gets first claim on a command: the caption edit (g_bEditingCaption) or the focused notes editor
 * is checked before any topic is touched.
 */
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WaitCursor.h"

using Action = ITopicEditTargets::Action;

// True only when SyncOnlyOneMap is exactly 1 and StandAloneLayout is 0. Adding and outdenting use
// it to keep a second topic from appearing at root level.
bool CTopicCommands::SingleRootMode() const
{
    return m_params.SyncOnlyOneMap == 1 && m_params.StandAloneLayout == 0;
}

bool CTopicCommands::ClipboardHasTopics()
{
    bn::ui::Clipboard& clipboard = bn::ui::clipboard();
    // If the clipboard cannot be opened, no topics are reported, so paste stays disabled. The
    // clipboard is closed again right after the query.
    if (!clipboard.Open()) return false;
    const bool has = clipboard.HasData(kTaskClipboardFormat);
    clipboard.Close();
    return has;
}

bool CTopicCommands::EditBoxServed()
{
    // Copy, Cut, Paste and Undo OR this into their enabling, so they stay available for text
    // editing even when no topic is current.
    return m_pEditTargets && (m_pEditTargets->IsCaptionEditVisible() || m_pEditTargets->NotesEditorHasFocus());
}

void CTopicCommands::OnEditCopy()
{
    // For Copy the focused notes editor wins over a visible caption edit. Whole topics are copied
    // only when neither takes the command.
    if (m_pEditTargets && m_pEditTargets->NotesEditorHasFocus()) return m_pEditTargets->NotesEditor(Action::Copy);
    if (m_pEditTargets && m_pEditTargets->IsCaptionEditVisible()) return m_pEditTargets->CaptionEdit(Action::Copy);
    bn::ui::WaitCursor wait;
    CopyTopicsToClipboard();
    m_tree.Invalidate();
}

void CTopicCommands::OnEditCut()
{
    // While a caption is being edited, Cut goes to the caption edit if it is visible and is
    // otherwise dropped; topics are never cut in this state.
    if (g_bEditingCaption) {
        if (m_pEditTargets && m_pEditTargets->IsCaptionEditVisible()) m_pEditTargets->CaptionEdit(Action::Cut);
        return;
    }
    if (m_pEditTargets && m_pEditTargets->NotesEditorHasFocus()) return m_pEditTargets->NotesEditor(Action::Cut);
    bn::ui::WaitCursor wait;
    // Topics that did not reach the clipboard are not deleted: they would be lost.
    if (SUCCEEDED(CopyTopicsToClipboard())) OnDeleteTopic();
    m_tree.Invalidate();
}

void CTopicCommands::OnEditPaste()
{
    if (g_bEditingCaption) {
        if (m_pEditTargets && m_pEditTargets->IsCaptionEditVisible()) m_pEditTargets->CaptionEdit(Action::Paste);
        return;
    }
    // The notes paste always runs first. The topic paste below still follows whenever the current
    // topic is not locked and the clipboard carries topics.
    OnPasteToNotes();
    CTask* current = m_tree.GetCurrentTask();
    if (!IsTaskLocked(current) && ClipboardHasTopics()) {
        PasteTopics(current);
        m_tree.RefreshTree();
    }
}

void CTopicCommands::OnPasteToNotes()
{
    if (m_pEditTargets && m_pEditTargets->NotesEditorHasFocus()) m_pEditTargets->NotesEditor(Action::Paste);
}

void CTopicCommands::OnPasteSibling()
{
    if (g_bEditingCaption) return;
    CTask* current = m_tree.GetCurrentTask();
    // Pastes into the parent of the current topic, or with a null parent when there is no current
    // topic. Lock and clipboard content are judged only in onUpdate.
    PasteTopics(current ? current->InternalGetParentTask() : nullptr);
    m_tree.RefreshTree();
}

void CTopicCommands::OnCopyCompleted()
{
    CopyCompletedToClipboard();
}

void CTopicCommands::OnCutCompleted()
{
    // As with Cut, nothing is deleted unless it reached the clipboard.
    if (FAILED(CopyCompletedToClipboard())) return;
    CTaskTree* tree = m_tree.GetTaskTree();
    // The group is opened before any deletion, so one Undo restores every completed topic removed
    // below.
    UndoGroup group(tree);
    if (tree) DeleteCompletedTopics(nullptr);
}

// Walks the list depth first. A done, unlocked topic is deleted with its subtree; any other topic
// is searched for done subtopics. Example: for [A 100%, B 50%, C 100%], A goes and i stays 0, B is
// recursed into and i becomes 1, then C goes and the loop ends.
void CTopicCommands::DeleteCompletedTopics(CTask* parent)
{
    CTaskTree* tree = m_tree.GetTaskTree();
    // A null parent means the root list, and tree is then dereferenced, so callers must have
    // checked it; recursive calls always pass a topic.
    CTaskList* list = parent ? parent->InternalGetSubtasks() : tree->GetRootList();
    if (!list) return;
    for (LONG i = 0; i < list->Count();) {
        // The reference keeps the topic alive through SaveChanges, the delete event and
        // DeleteTask, which removes it from the list.
        bn::com::CComPtr<CTask> task = list->At(i);
        LONG percent = 0;
        // If the getter fails, percent stays 0, so the topic is not taken as done.
        task->get_PercentComplete(&percent);
        if (percent == 100 && !IsTaskLocked(task)) {
            const LONG id = task->InternalGetID();
            // The undo record and the event go out before the topic is deleted, while its id still
            // resolves.
            task->SaveChanges(DeleteTopic);
            if (m_pApplication) m_pApplication->FireTaskDelete(id);
            tree->DeleteTask(id);
            continue; // the next topic has moved into this index
        }
        DeleteCompletedTopics(task);
        ++i;
    }
}

// Returns true when some handler ran the command. The default chain short-circuits, so an id is
// handled by the first handler that claims it.
bool CTopicCommands::onCommand(unsigned id)
{
    switch (id) {
    case cmd::Copy: OnEditCopy(); return true;
    case cmd::Cut: OnEditCut(); return true;
    case cmd::Paste: OnEditPaste(); return true;
    case cmd::PasteToNotes: OnPasteToNotes(); return true;
    case cmd::PasteSibling: OnPasteSibling(); return true;
    case cmd::CopyCompleted: OnCopyCompleted(); return true;
    case cmd::CutCompleted: OnCutCompleted(); return true;
    case cmd::AddTopic: OnAddTopic(); return true;
    case cmd::AddSubTopic: OnAddSubTopic(); return true;
    case cmd::DeleteTopic: OnDeleteTopic(); return true;
    case cmd::ShiftUp: OnShiftUp(); return true;
    case cmd::ShiftDown: OnShiftDown(); return true;
    case cmd::Outdent: OnOutdent(); return true;
    case cmd::Indent: OnIndent(); return true;
    case cmd::Undo: OnUndo(); return true;
    case cmd::EditTopic: OnEditTopic(); return true;
    case cmd::ExpandAll: OnExpandAll(); return true;
    case cmd::CollapseTopic: OnCollapseTopic(); return true;
    case cmd::ExpandAllTopics: OnExpandAllTopics(); return true;
    case cmd::SelectAll: OnSelectAll(); return true;
    default:
        return OnPropertyCommand(id) || OnSyncCommand(id)
               // Find and hyperlinks
               || OnFindCommand(id) || OnLinkCommand(id)
               // Attachments
               || OnAttachmentCommand(id)
               // Ink captions
               || OnInkCommand(id);
    }
}

// The current topic, its lock, its sibling list and its index are worked out once for all cases.
// The index is -1 when there is no current topic or parent list.
bool CTopicCommands::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    CTask* current = m_tree.GetCurrentTask();
    const bool locked = IsTaskLocked(current);
    CTaskList* siblings = current ? current->InternalGetParentList() : nullptr;
    const LONG index = siblings ? siblings->IndexOf(current) : -1;
    switch (id) {
    case cmd::Copy: state.enabled = current != nullptr || EditBoxServed(); return true;
    case cmd::Cut: state.enabled = (current && !locked) || EditBoxServed(); return true;
    case cmd::Paste: state.enabled = (!locked && ClipboardHasTopics()) || EditBoxServed(); return true;
    case cmd::PasteSibling: state.enabled = !locked && ClipboardHasTopics(); return true;
    case cmd::CopyCompleted: state.enabled = m_tree.AnySelectedDone(); return true;
    case cmd::CutCompleted: state.enabled = m_tree.AllSelectedDoneUnlocked(); return true;
    case cmd::AddTopic:
        // A new topic goes beside the current one, so its parent's lock decides. With no current
        // topic, or at root level, adding is allowed.
        state.enabled = !current || !current->InternalGetParentTask() || !IsTaskLocked(current->InternalGetParentTask());
        return true;
    case cmd::AddSubTopic:
    case cmd::InsertFromTemplate: state.enabled = !current || !locked; return true;
    case cmd::DeleteTopic: state.enabled = current && !locked; return true;
    // Example with three siblings: ShiftUp needs index 1 or 2, and ShiftDown needs index 0 or 1,
    // since index 2 is not below Count - 1.
    case cmd::ShiftUp: state.enabled = current && index >= 1 && !locked; return true;
    case cmd::ShiftDown: state.enabled = current && siblings && index < siblings->Count() - 1 && !locked; return true;
    case cmd::Outdent: {
        CTask* parent = current ? current->InternalGetParentTask() : nullptr;
        // In single-root mode, a child of a root topic cannot be outdented, because it would
        // become a second root.
        state.enabled = parent && !locked && !(SingleRootMode() && !parent->InternalGetParentTask());
        return true;
    }
    // Indent needs a previous sibling, which becomes the new parent.
    case cmd::Indent: state.enabled = current && index > 0 && !locked; return true;
    case cmd::Undo: {
        CTaskTree* tree = m_tree.GetTaskTree();
        // Enabled while the tree has undo steps, or when a text editor can undo its own typing.
        state.enabled = (tree && tree->UndoCount() > 0) || EditBoxServed();
        return true;
    }
    case cmd::EditTopic: state.enabled = !locked; return true;
    case cmd::ExpandAll: state.enabled = current && current->IsCollapsed(); return true;
    case cmd::PasteToNotes:
    case cmd::CollapseTopic:
    case cmd::ExpandAllTopics:
    case cmd::SelectAll: state.enabled = true; return true;
    default:
        return OnUpdatePropertyCommand(id, state) || OnUpdateSyncCommand(id, state)
               // Find and hyperlinks
               || OnUpdateFindCommand(id, state) || OnUpdateLinkCommand(id, state)
               // Attachments
               || OnUpdateAttachmentCommand(id, state)
               // Ink captions
               || OnUpdateInkCommand(id, state);
    }
}
