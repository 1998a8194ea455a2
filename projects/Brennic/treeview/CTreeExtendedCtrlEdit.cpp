// CTreeExtendedCtrl: the in-place caption editors (the text edit box and the ink pad), the commit of
// pending pane edits, and the ink bitmaps of topics.
//
// An editor is open while the edit box or the ink pad is visible; g_bEditingCaption says so to the
// rest of the program. A commit records one undo step, changes the topic and reports it once.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CaptionWrap.h"
#include "Brennic/treeview/ICaptionInkEditor.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "Brennic/treeview/TreeTaskText.h"

#include <algorithm>

namespace
{

ITaskInfoDispatcher& Panes()
{
    return ModelHook<ITaskInfoDispatcher>::Get();
}

// A caption's line breaks are stored as a line feed alone.
std::u16string WithoutCarriageReturns(std::u16string text)
{
    std::erase(text, u'\r');
    return text;
}

// The ink pad is never narrower than this.
constexpr LONG kMinInkPadWidth = 330;
// The text box is never narrower than this.
constexpr LONG kMinEditWidth = 100;
// The text box's margins above and below its lines (one pixel each).
constexpr LONG kEditMargins = 2;
// Ink data shorter than this holds no strokes.
constexpr UINT kMaxEmptyTabletData = 15;

} // namespace

bool CTreeExtendedCtrl::IsEditorOpen()
{
    if (!m_pWindow) return false;
    ICaptionInkEditor* ink = m_pWindow->CaptionInk();
    return m_pWindow->IsCaptionEditVisible() || (ink && ink->IsVisible());
}

void CTreeExtendedCtrl::BeginEditCaption()
{
    CTask* task = m_pCurrentTask;
    if (!task || !m_pWindow || IsTaskLocked(task)) return;
    Host().NotifyBeginTaskEdit();
    ApplyTabletModeToCurrent();
    if (IsInkCaption(task)) {
        ICaptionInkEditor* ink = m_pWindow->CaptionInk();
        if (!ink) return; // ink cannot be edited here
        ink->SetEvents(this);
        m_bInkUndoRecorded = false; // a new session
        ink->SetTabletData(TaskTabletData(task).view());
        ink->Place(InkPadRect(0, 95));
        ink->Show(true);
        g_bEditingCaption = true;
        ink->PrepareForTask();
        ink->SetFocus();
        return;
    }
    BeginEditText();
}

void CTreeExtendedCtrl::BeginEditText()
{
    CTask* task = m_pCurrentTask;
    if (!task || !m_pWindow) return;
    m_pWindow->ShowCaptionEdit(true);
    // The box lays its text out whole, which for a caption of megabytes took gigabytes: a caption
    // longer than it edits shows its start, and is replaced by what is typed or kept whole.
    const auto held = TaskName(task);
    const std::u16string_view name = held.view();
    m_editedCut.clear();
    if (name.size() > kMaxEditedCaption) {
        size_t kept = kMaxEditedCaption;
        if (name[kept - 1] >= 0xD800 && name[kept - 1] <= 0xDBFF) --kept; // never half a character
        m_editedCut = std::u16string(name.substr(0, kept)) + std::u16string(kCaptionEllipsis);
        m_pWindow->SetCaptionEditCut(m_editedCut);
    } else {
        m_pWindow->SetCaptionEditText(name);
    }
    PositionEditors();
    m_pWindow->SelectAllCaptionEdit();
    g_bEditingCaption = true;
    m_pWindow->FocusCaptionEdit();
}

// The ink pad over the current row, in screen pixels: from 15 pixels into the caption to the tree
// column's right edge, from the row's top (moved by `topExtra`) to `bottomExtra` below the row, at
// least kMinInkPadWidth wide.
tagRECT CTreeExtendedCtrl::InkPadRect(LONG topExtra, LONG bottomExtra)
{
    const tagRECT& row = m_pCurrentTask->GetLayout().rowRect;
    const TreePoint origin = m_pWindow->ClientToScreen({0, 0});
    tagRECT rect{origin.x + TreeLeft() + row.left + 15, origin.y + row.top - m_scrollY + topExtra,
                 origin.x + TreeRight(), origin.y + row.bottom - m_scrollY + bottomExtra};
    rect.right = std::max(rect.right, rect.left + kMinInkPadWidth);
    return rect;
}

void CTreeExtendedCtrl::PositionEditors()
{
    if (!m_pCurrentTask || !m_pWindow) return;
    if (m_pWindow->IsCaptionEditVisible()) PlaceTextEditor();
    ICaptionInkEditor* ink = m_pWindow->CaptionInk();
    if (ink && ink->IsVisible()) ink->Place(InkPadRect(-1, 96));
}

void CTreeExtendedCtrl::PlaceTextEditor()
{
    CTask* task = m_pCurrentTask;
    const CTask::Layout& layout = task->GetLayout();
    tagRECT rect = layout.rowRect;
    rect.right = std::max(rect.right, rect.left + kMinEditWidth);
    const LONG dx = TreeLeft() + Indent;
    rect.left += dx;
    rect.right += dx;
    rect.top -= m_scrollY;
    rect.bottom -= m_scrollY;
    m_pWindow->SetCaptionEditFont(task->InternalGetFont(), task->InternalGetForeColor());
    m_pWindow->PlaceCaptionEdit(rect);
    // As many lines as the box holds, and never less than the row, so that the row below stays in
    // sight; the box grows as soon as a line is added (the window places it again at every change).
    const LONG lines = std::max<LONG>(1, m_pWindow->CaptionEditLineCount());
    const LONG height =
        std::max(lines * layout.captionLineHeight + kEditMargins, layout.rowRect.bottom - layout.rowRect.top);
    rect.bottom = std::min(rect.top + height, m_pWindow->ClientHeight());
    m_pWindow->PlaceCaptionEdit(rect);
}

bool CTreeExtendedCtrl::CaptionTyped()
{
    return m_editedCut.empty() || m_pWindow->CaptionEditText() != m_editedCut;
}

void CTreeExtendedCtrl::EndEditCaption()
{
    SaveCurrentTask();
    g_bEditingCaption = false;
    if (!m_pWindow) return;
    ICaptionInkEditor* ink = m_pWindow->CaptionInk();
    const bool inkOpen = ink && ink->IsVisible();
    const bool textOpen = m_pWindow->IsCaptionEditVisible();
    if (CTask* task = m_pCurrentTask; task && (inkOpen || textOpen)) {
        bn::com::CComPtr<CTask> keep(task);
        task->AddModifyMask(BNUpdateTabletCaption);
        if (inkOpen) {
            // The pad's changes are in the topic already; what is left closes the session's step.
            StoreCaptionInk(task, ink->GetTabletData());
            RenderTaskInk(task);
            ink->Show(false);
            GiveEmptyCaptionText(task);
            Host().NotifyTaskUpdated();
            RefreshTree();
        } else if (CaptionTyped()) {
            task->SaveChanges(ChangeTopic);
            task->AddModifyMask(BNUpdateCaption);
            task->put_Name(bn::com::CComBSTR(WithoutCarriageReturns(m_pWindow->CaptionEditText())));
            RefreshTree();
            Host().NotifyTaskUpdated();
        }
    }
    m_pWindow->ShowCaptionEdit(false);
    if (ink) ink->Show(false);
}

bool CTreeExtendedCtrl::OnCaptionEditKey(UINT key)
{
    if (!m_pWindow) return false;
    PositionEditors(); // the box grows as lines are added
    CTask* task = m_pCurrentTask;
    if (!task || (key != TreeKey::Return && key != TreeKey::F2 && key != TreeKey::Escape)) return false;
    if (key == TreeKey::Return && KeyDown(TreeKey::Control)) {
        PositionEditors();
        return false; // the box takes it as a line break
    }
    if (key == TreeKey::Escape) {
        // Cancelled: the typed text is dropped and nothing is reported.
        g_bEditingCaption = false;
        m_pWindow->ShowCaptionEdit(false);
    } else {
        bn::com::CComPtr<CTask> keep(task);
        const bool typed = CaptionTyped();
        if (typed) {
            task->SaveChanges(ChangeTopic);
            task->put_Name(bn::com::CComBSTR(WithoutCarriageReturns(m_pWindow->CaptionEditText())));
            task->AddModifyMask(BNUpdateCaption);
        }
        g_bEditingCaption = false;
        if (typed) Host().NotifyTaskUpdated();
        m_pWindow->ShowCaptionEdit(false);
    }
    if (!m_pWindow->IsCaptionEditVisible()) {
        g_bEditingCaption = false;
        RefreshTree();
    }
    return true;
}

void CTreeExtendedCtrl::CommitEdits()
{
    if (IsEditorOpen())
        EndEditCaption(); // the panes' edits go in first
    else
        SaveCurrentTask();
}

void CTreeExtendedCtrl::OnEditorFocusLost()
{
    if (IsEditorOpen()) EndEditCaption();
}

void CTreeExtendedCtrl::SetCaptionKind(VARIANT_BOOL isTablet)
{
    CTask* task = m_pCurrentTask;
    if (!task) return;
    const bool empty =
        IsInkCaption(task) ? TaskTabletData(task).Length() < kMaxEmptyTabletData : TaskName(task).Length() == 0;
    if (!empty) return;
    task->put_IsTabletTask(isTablet);
    RefreshTree();
}

void CTreeExtendedCtrl::ApplyTabletModeToCurrent()
{
    if (!m_pCurrentTask) return;
    // Without an ink pad every caption is edited as text.
    const bool inkEditable = m_pWindow && m_pWindow->CaptionInk();
    const VARIANT_BOOL wanted = m_params.TabletMode && inkEditable ? VARIANT_TRUE : VARIANT_BOOL(0);
    VARIANT_BOOL now = 0;
    m_pCurrentTask->get_IsTabletTask(&now);
    if (now != wanted) SetCaptionKind(wanted);
}

void CTreeExtendedCtrl::SaveCurrentTask()
{
    ITaskInfoDispatcher& panes = Panes();
    // The panes' edits belong to the topic they show, which need not be the current one (Select
    // all makes the first row current and leaves the panes as they are).
    CTask* task = panes.ShownTask();
    if (!task) task = m_pCurrentTask;
    // A topic that left the map (deleted) takes no edits: its undo step would restore it.
    if (!task || !task->InternalGetTaskTree()) return;
    bn::com::CComPtr<CTask> keep(task);
    const PaneCommit commit;
    panes.ReportTypedValues();
    std::u16string notesInk;
    // The note's ink is replaced only by an edit of that ink in the pane: showing a topic, or an
    // edit of the drawing alone, leaves it as stored.
    const bool inkEdited = panes.GetNotesTabletData(&notesInk);
    // Nothing is made for a topic without a note or a drawing (it has no drawing edit to write).
    CTaskNote* note = task->InternalNoteIfAny();
    if (note && note->HasModifiedDrawing()) {
        note->Drawing().SetModifiedFlag(false);
        task->SaveChanges(ChangeTopic);
        if (inkEdited) note->put_TabletDataNotes(bn::com::CComBSTR(notesInk));
        task->put_IsNotesModified(VARIANT_TRUE);
        if (std::unique_ptr<IInkBitmap> bitmap = panes.RenderNotesInk(task))
            note->SetTabletNotesBitmap(std::move(bitmap));
    }
    VARIANT_BOOL notesModified = 0;
    task->get_IsNotesModified(&notesModified);
    const bool inkPending = notesModified != 0;
    if (task->m_bPendingNotes || task->m_bPendingResources || task->m_bPendingCategories || inkPending) {
        if (task->m_bPendingNotes) task->AddModifyMask(BNUpdateRTF);
        if (inkPending) task->AddModifyMask(BNUpdateNotes);
        panes.SaveTask();
        task->m_bPendingNotes = task->m_bPendingResources = task->m_bPendingCategories = false;
        task->put_IsNotesModified(VARIANT_FALSE);
    }
}

void CTreeExtendedCtrl::OnKillFocus()
{
    SaveCurrentTask();
}

void CTreeExtendedCtrl::OnActivate()
{
    if (m_pWindow) m_pWindow->InvalidateParent();
}

void CTreeExtendedCtrl::RenderTaskInk(CTask* task)
{
    ICaptionInkEditor* ink = CaptionInk();
    if (!ink || !task) return;
    RenderCaptionInk(task);
    RenderNoteInk(task);
}

void CTreeExtendedCtrl::RenderNoteInk(CTask* task)
{
    ICaptionInkEditor* ink = CaptionInk();
    if (!ink || !task) return;
    // The pad renders the note's ink too; what it holds for the caption is put back afterwards.
    const std::u16string captionInk = ink->GetTabletData();
    CTaskNote* note = task->InternalGetNote();
    bn::com::CComBSTR noteInk;
    note->get_TabletDataNotes(&noteInk);
    LONG penWidth = 0, pen = 0, fill = 0;
    note->GetTabletInfoNotes(&penWidth, &pen, &fill);
    ink->SetTabletData(noteInk.view());
    LONG noteHeight = 0;
    note->SetTabletNotesBitmap(ink->RenderToBitmap(task, ICaptionInkEditor::RenderMode::Notes, COLORREF(pen),
                                                   COLORREF(fill), task->InternalGetAlpha(), &noteHeight));
    ink->SetTabletData(captionInk);
}

void CTreeExtendedCtrl::DrawNotesPictures()
{
    if (!m_pTaskTree) return;
    // Iterative: a map may nest deeply.
    std::vector<CTaskList*> pending{m_pTaskTree->GetRootList()};
    while (!pending.empty()) {
        CTaskList* list = pending.back();
        pending.pop_back();
        for (LONG i = 0; list && i < list->Count(); ++i) {
            CTask* task = list->At(i);
            CTaskNote* note = task->InternalNoteIfAny();
            LONG drawn = 0;
            if (note) note->get_TabletNotesBitmapHandle(&drawn);
            if (note && drawn == 0 && !note->IsEmpty()) RenderNoteInk(task);
            pending.push_back(task->InternalSubtasksIfAny());
        }
    }
}

void CTreeExtendedCtrl::MeasureTabletCaption(CTask* task)
{
    if (ICaptionInkEditor* ink = m_pWindow ? m_pWindow->CaptionInk() : nullptr; ink && task) {
        ink->SetTabletData(TaskTabletData(task).view());
        task->InternalSetForeColor(ink->GetFirstStrokeColor());
        RenderTaskInk(task);
    }
    RefreshTree();
}

void CTreeExtendedCtrl::ReloadTabletCaption(CTask* task)
{
    if (ICaptionInkEditor* ink = m_pWindow ? m_pWindow->CaptionInk() : nullptr; ink && task) {
        ink->SetTabletData(TaskTabletData(task).view());
        ink->SetPenColor(task->InternalGetForeColor());
        task->put_TabletData(bn::com::CComBSTR(ink->GetTabletData()));
        RenderTaskInk(task);
    }
    RefreshTree();
}
