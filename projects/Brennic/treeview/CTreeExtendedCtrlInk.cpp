// CTreeExtendedCtrl: handwritten captions. The ink pad (the in-place editor of an ink caption)
// reports to the control; the ink goes into the topic at every change, so closing the pad in any
// way keeps it. Recognition turns ink captions into text, one topic or the whole map.
//
// Undo: the strokes of one editing session are one step, recorded at the session's first change;
// a recognition that turns the caption into text is a step of its own, so that undoing it brings
// the handwriting back.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "Brennic/treeview/TreeTaskText.h"

#include <algorithm>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// The result of the recognition dialog when the user cancelled it.
constexpr int kRecognitionCancelled = 2;

} // namespace

ICaptionInkEditor* CTreeExtendedCtrl::CaptionInk() const
{
    return m_pWindow ? m_pWindow->CaptionInk() : nullptr;
}

void CTreeExtendedCtrl::RenderCaptionInk(CTask* task)
{
    ICaptionInkEditor* ink = CaptionInk();
    if (!ink || !task) return;
    LONG height = 0;
    // No bitmap when every stroke was erased: the row then shows no ink, not the last picture.
    auto bitmap = ink->RenderToBitmap(task, ICaptionInkEditor::RenderMode::Caption, task->InternalGetForeColor(),
                                      task->InternalGetBackColor(), task->InternalGetAlpha(), &height);
    task->InternalSetTabletBitmap(std::move(bitmap), height);
}

bool CTreeExtendedCtrl::StoreCaptionInk(CTask* task, const std::u16string& tabletData)
{
    if (TaskTabletData(task).view() == tabletData) return false;
    if (!m_bInkUndoRecorded) {
        task->SaveChanges(ChangeTopic);
        m_bInkUndoRecorded = true;
    }
    task->InternalSetTabletData(CComBSTR(tabletData));
    task->AddModifyMask(BNUpdateTabletCaption);
    return true;
}

void CTreeExtendedCtrl::OnInkChanged()
{
    CTask* task = m_pCurrentTask;
    ICaptionInkEditor* ink = CaptionInk();
    if (!task || !ink) return;
    CComPtr<CTask> keep(task);
    if (!StoreCaptionInk(task, ink->GetTabletData())) return;
    // Only the caption's picture: the note's ink did not change, and reloading the pad while the
    // user writes in it would drop the strokes' selection.
    RenderCaptionInk(task);
    Host().NotifyTaskUpdated(); // silent while the pad is open; closing it announces the change
    RefreshTree();
}

void CTreeExtendedCtrl::MakeTextCaption(CTask* task, const std::u16string& text)
{
    task->SaveChanges(ChangeTopic);
    task->InternalSetTabletData(CComBSTR(u""));
    task->InternalSetName(CComBSTR(text));
    task->put_IsTabletTask(VARIANT_FALSE); // adds BNUpdateCaption and takes the text's row height
}

void CTreeExtendedCtrl::OnTextRecognized()
{
    CTask* task = m_pCurrentTask;
    ICaptionInkEditor* ink = CaptionInk();
    if (!task || !ink) return;
    CComPtr<CTask> keep(task);
    StoreCaptionInk(task, ink->GetTabletData()); // the handwriting stays undoable
    RenderCaptionInk(task);
    MakeTextCaption(task, ink->GetRecognizedText());
    ink->Show(false);
    g_bEditingCaption = false;
    Host().NotifyTaskUpdated();
    RefreshTree();
}

void CTreeExtendedCtrl::OnInkEditEnd()
{
    if (IsEditorOpen()) EndEditCaption();
}

bool CTreeExtendedCtrl::OnInkTyped(std::u16string_view text)
{
    CTask* task = m_pCurrentTask;
    ICaptionInkEditor* ink = CaptionInk();
    if (!task || !ink || !ink->IsVisible() || !IsInkCaption(task)) return false;
    // Once something is written the keys are the pad's: the handwriting is not thrown away.
    if (!ink->GetTabletData().empty()) return false;
    CComPtr<CTask> keep(task);
    ink->Show(false);
    g_bEditingCaption = false;
    SetCaptionKind(VARIANT_FALSE);
    BeginEditText();
    if (m_pWindow && m_pWindow->IsCaptionEditVisible()) m_pWindow->TypeIntoCaptionEdit(text);
    return true;
}

void CTreeExtendedCtrl::GiveEmptyCaptionText(CTask* task)
{
    if (!task || !IsInkCaption(task) || TaskTabletData(task).Length() != 0) return;
    // The text it had, when it had one; else what a new topic of its level is called.
    std::u16string text(TaskName(task).view());
    if (text.empty()) {
        LONG depth = 0;
        for (CTask* t = task; t && depth < LONG(CParams::LevelALL) + 1; t = t->InternalGetParentTask())
            ++depth;
        text = m_params.FontLevels[size_t(std::clamp<LONG>(depth - 1, 0, CParams::LevelALL))].TopicName;
        if (text.empty()) text = Tr(u"sNewTopic");
    }
    MakeTextCaption(task, text);
}

void CTreeExtendedCtrl::ConvertInkToText()
{
    CTask* task = m_pCurrentTask;
    ICaptionInkEditor* ink = CaptionInk();
    if (task && ink && IsInkCaption(task)) {
        CComPtr<CTask> keep(task);
        if (IsEditorOpen()) EndEditCaption(); // what the pad holds goes into the topic first
        ink->SetTabletData(TaskTabletData(task).view());
        std::u16string text;
        if (ink->RecognizeText(&text) != kRecognitionCancelled) {
            MakeTextCaption(task, text);
            Host().NotifyTaskUpdated();
        }
    }
    RefreshTree();
}

void CTreeExtendedCtrl::CollectTasks(std::vector<CComPtr<CTask>>& tasks, CTaskList* list)
{
    if (!list) return;
    for (LONG i = 0; i < list->Count(); ++i) {
        CTask* task = list->At(i);
        tasks.emplace_back(task);
        CollectTasks(tasks, task->InternalSubtasksIfAny());
    }
}

void CTreeExtendedCtrl::RecognizeAllInk()
{
    ICaptionInkEditor* ink = CaptionInk();
    if (ink && m_pTaskTree) {
        if (IsEditorOpen()) EndEditCaption();
        // The panes show no topic at the end: their pending edits must not be lost.
        SaveCurrentTask();
        std::vector<CComPtr<CTask>> tasks;
        CollectTasks(tasks, m_pTaskTree->GetRootList());
        for (CTask* task : tasks) {
            if (!IsInkCaption(task)) continue;
            ink->SetTabletData(TaskTabletData(task).view());
            std::u16string text;
            if (ink->RecognizeText(&text) == kRecognitionCancelled) break;
            SetCurrent(task); // the topic the change is reported for; the panes are not told
            MakeTextCaption(task, text);
            task->AddModifyMask(BNUpdateCaption | BNUpdateTabletCaption);
            Host().NotifyTaskUpdated();
            RefreshTree();
        }
    }
    SetCurrent(nullptr);
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
    RefreshTree();
}
