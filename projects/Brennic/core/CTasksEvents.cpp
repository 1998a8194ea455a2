/*
 * Turns the model's change notifications into work for the tree control and into reports to the
 * application, which carry only a topic's id. Most handlers hold a reference to the topic first,
 * because the control or the application may release it while they are told. Changes to the
 * current topic are not reported at once: they gather in a pending list that a single zero-delay
 * timer empties. When it fires, each topic is reported only if it still has changes and is still
 * the same object in the tree.
 */
#include "Brennic/core/CTasksEvents.h"

#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/ModelBool.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <QTimer>

#include <algorithm>

using bn::com::CComPtr;

CTasksEvents::CTasksEvents(ITreeControl* treeCtrl, CApplication* app) : m_pTreeCtrl(treeCtrl), m_pApp(app) {}

CTasksEvents::~CTasksEvents() = default;

namespace {

bool InsertingDocument()
{
    return g_pParams && g_pParams->InsertingDocument;
}

} // namespace

// Reports nothing when there is no application or it has no tree control. The receiver gets only
// the id, so it must look the topic up again.
void CTasksEvents::Report(CTask* task, void (CApplication::*fire)(LONG))
{
    if (!m_pApp || !m_pApp->GetTreeCtrl()) return;
    (m_pApp->*fire)(task->InternalGetID());
}

void CTasksEvents::MeasureInkCaption(CTask* task)
{
    VARIANT_BOOL ink = VARIANT_FALSE;
    // A topic whose tablet flag cannot be read is treated as not a tablet topic and is not
    // measured.
    if (m_pTreeCtrl && SUCCEEDED(task->get_IsTabletTask(&ink)) && IsTrue(ink)) m_pTreeCtrl->MeasureTabletCaption(task);
}

bool CTasksEvents::IsCurrent(CTask* task)
{
    CTask* current = m_pTreeCtrl ? m_pTreeCtrl->GetCurrentTask() : nullptr;
    // Compares by id, not identity, so another object that carries the same id counts as current.
    return current && current->InternalGetID() == task->InternalGetID();
}

void CTasksEvents::RefreshTree()
{
    if (m_pTreeCtrl) m_pTreeCtrl->RefreshTree();
}

void CTasksEvents::ReportCurrentLater(CTask* task)
{
    // Each topic changed meanwhile is reported, once: a report waiting for one topic does not take
    // the place of another's.
    const LONG id = task->InternalGetID();
    // Example: topics 5 and 9 change before the timer fires, then 5 changes again. The list holds
    // 5 and 9, one timer is armed, and the second change of 5 is dropped here.
    if (std::any_of(m_pendingReports.begin(), m_pendingReports.end(),
                    [id](const CComPtr<CTask>& pending) { return pending->InternalGetID() == id; }))
        return;
    m_pendingReports.emplace_back(task);
    // Only the first entry of a batch arms the timer; later entries wait for the same callback.
    if (m_pendingReports.size() > 1) return;
    QTimer::singleShot(0, m_laterReports.get(), [this] {
        // The list is moved out and emptied, so a change reported during the loop starts a new
        // batch with its own timer.
        const std::vector<CComPtr<CTask>> pending = std::move(m_pendingReports);
        m_pendingReports.clear();
        for (const CComPtr<CTask>& keep : pending) {
            UINT mask = 0;
            // Entries skipped here are dropped, not kept for a later batch.
            if (!m_pTreeCtrl || m_pTreeCtrl->IsEditorOpen() || FAILED(keep->get_ModifyMask(&mask)) || mask == 0)
                continue;
            // Gone from the tree meanwhile: nobody is told of it any more.
            CTaskTree* tree = m_pTreeCtrl->GetTaskTree();
            CComPtr<ITask> still;
            // The id alone is not enough: it may name another topic by now.
            if (!tree || FAILED(tree->GetTask(keep->InternalGetID(), &still)) || still.p != static_cast<ITask*>(keep.p))
                continue;
            Report(keep, &CApplication::FireTaskUpdate);
        }
    });
}

void CTasksEvents::OnTaskAdd(CTask* task)
{
    CComPtr<CTask> keep(task);
    if (!m_pTreeCtrl) return;
    // The refresh is skipped while redraw is disabled, but the selection and invalidation below
    // still happen.
    if (!m_pTreeCtrl->IsRedrawDisabled()) m_pTreeCtrl->RefreshTree();
    // While a document is inserted, the topics it brings are new to the adapter and the add-ins;
    // otherwise the command that adds a topic reports it itself.
    if (InsertingDocument()) Report(task, &CApplication::FireTaskNew);
    m_pTreeCtrl->SelectTask(task, true);
    m_pTreeCtrl->Invalidate();
}

void CTasksEvents::OnTasksRefresh()
{
    if (!m_pTreeCtrl) return;
    m_pTreeCtrl->RefreshTree();
    m_pTreeCtrl->PositionEditors();
}

void CTasksEvents::OnTaskDelete(CTask* task)
{
    // Only deleting the current topic matters here. The control and the panes let go of it, so
    // neither keeps a topic that is leaving.
    if (!m_pTreeCtrl || !IsCurrent(task)) return;
    m_pTreeCtrl->ClearCurrentTask();
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
}

void CTasksEvents::OnTaskDeletAll()
{
    if (!m_pTreeCtrl) return;
    m_pTreeCtrl->ClearCurrentTask();
    m_pTreeCtrl->RefreshTree();
}

void CTasksEvents::OnTaskMove(CTask*)
{
    RefreshTree();
}

void CTasksEvents::OnRedraw()
{
    RefreshTree();
}

void CTasksEvents::OnTaskChange(CTask* task, TaskChangeCode code)
{
    CComPtr<CTask> keep(task);
    if (!m_pTreeCtrl) return;
    // A change of a topic that is not current reaches the adapter and the add-ins at once, without
    // a repaint. The current topic's own changes are reported when the control commits it.
    if (m_pTreeCtrl->GetCurrentTask() && !IsCurrent(task)) {
        Report(task, &CApplication::FireTaskUpdate);
        return;
    }
    if (code == TaskChangeRefresh) {
        Report(task, &CApplication::FireTaskUpdate);
        m_pTreeCtrl->Invalidate();
        return;
    }
    if (code == TaskChangeTabletData)
        m_pTreeCtrl->MeasureTabletCaption(task);
    else if (code == TaskChangeInkColors)
        m_pTreeCtrl->ReloadTabletCaption(task);
    // During an insertion these two codes are reported at once; every other change waits for the
    // deferred report.
    if (InsertingDocument() && (code == TaskChangeNotesRtfColor || code == TaskChangeCategories))
        Report(task, &CApplication::FireTaskUpdate);
    else
        ReportCurrentLater(task);
    if (m_pTreeCtrl->IsRedrawDisabled()) return;
    // The panes follow a change made elsewhere (a caption is edited in the tree itself).
    if (IsCurrent(task) && code != TaskChangeName) ModelHook<ITaskInfoDispatcher>::Get().SetTask(task, 0);
    if (code == TaskChangePriority || code == TaskChangePercentComplete)
        m_pTreeCtrl->Invalidate();
    else if (code == TaskChangeName)
        m_pTreeCtrl->RefreshTree(); // the caption's row height may change
}

void CTasksEvents::OnApplyLevelStyle(CTask* task)
{
    CComPtr<CTask> keep(task);
    try {
        if (!g_pParams) return;
        // Example: depth 1 uses entry 0. Any depth deeper than LevelALL + 1 shares LevelALL's
        // entry.
        const LONG depth = std::min<LONG>(task->InternalGetDepth() - 1, CParams::LevelALL);
        bn::com::CComBSTR caption;
        if (FAILED(task->get_Name(&caption))) return;
        const auto& levels = g_pParams->FontLevels;
        // Only a caption equal to one of the default level names is restyled. A caption the user
        // wrote keeps its look and name when the topic changes level.
        const bool defaultCaption = std::any_of(levels.begin(), levels.begin() + CParams::LevelALL + 1,
                                                [&](const FontLevel& l) { return caption.view() == l.TopicName; });
        if (!defaultCaption) return;

        const FontLevel& level = levels[size_t(depth)];
        // The level's alpha is clamped to 0..255 so it fits a BYTE.
        task->InternalSetLevelStyle(g_pParams->CreateLevelFont(depth),
                                    BYTE(std::clamp<LONG>(g_pParams->GetLevelAlpha(depth), 0, 255)),
                                    level.FontBackground, level.FontForeground, false);
        const bn::com::CComBSTR name(level.TopicName);
        if (!name) return;
        if (FAILED(task->put_Name(name))) return;
        // The caption bit is set after the rename, so the update report below includes the new
        // name.
        task->AddModifyMask(BNUpdateCaption);
        Report(task, &CApplication::FireTaskUpdate);
    } catch (...) {
        // A level that cannot be applied leaves the topic as far as it got.
    }
}

void CTasksEvents::OnFireTaskDelete(CTask* task)
{
    Report(task, &CApplication::FireTaskDelete);
}

void CTasksEvents::OnFireTaskMove(CTask* task)
{
    Report(task, &CApplication::FireTaskMove);
}

void CTasksEvents::OnFireTaskNew(CTask* task)
{
    CComPtr<CTask> keep(task);
    MeasureInkCaption(task);
    Report(task, &CApplication::FireTaskNew);
}

void CTasksEvents::OnFireTaskUpdate(CTask* task)
{
    CComPtr<CTask> keep(task);
    MeasureInkCaption(task);
    // Every modify bit is set first, so the receiver treats the whole topic as changed.
    task->AddModifyMask(UINT(BNUpdateAll));
    Report(task, &CApplication::FireTaskUpdate);
}

CTask* CTasksEvents::GetCurrentTask()
{
    // Asks through the application's tree control, not the one given at construction. Without one,
    // there is no current topic.
    ITreeControl* control = m_pApp ? m_pApp->GetTreeCtrl() : nullptr;
    return control ? control->GetCurrentTask() : nullptr;
}

void CTasksEvents::OnShowTask(CTask* task)
{
    CComPtr<CTask> keep(task);
    ITreeControl* control = m_pApp ? m_pApp->GetTreeCtrl() : nullptr;
    if (!control) return;
    control->RefreshTree();
    control->SelectTask(task, false);
}
