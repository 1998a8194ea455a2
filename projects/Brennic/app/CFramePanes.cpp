/*
 * Makes the two topic panes on demand through the frame's bar factories, and passes the
 * dispatcher's and the ink control's requests on to the frame's view and the application. The
 * constructor installs the dispatcher as the model's hook and joins the command route; the
 * destructor undoes both and detaches the panes, which live on in their bars. The QPointer members
 * become null when a bar destroys its pane, and the destroyed connections clear the dispatcher's
 * reference at the same moment.
 */
#include "Brennic/app/CFramePanes.h"

#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/panes/CSpellCheckDialog.h"
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/CTopicNotes.h"
#include "platform/ui/DockBar.h"

using bn::com::CComPtr;

namespace
{

// The topics of a list and their subtopics in display order.
void AddInDisplayOrder(CTaskList* list, std::vector<CComPtr<CTask>>& out)
{
    // Covers a topic without subtasks, for which the list is null.
    if (!list) return;
    for (LONG i = 0; i < list->Count(); ++i) {
        CTask* task = list->At(i);
        out.emplace_back(task);
        // Each topic is followed by its whole subtree before its next sibling: for A with child
        // A1, then B, the order is A, A1, B.
        AddInDisplayOrder(task->InternalSubtasksIfAny(), out);
    }
}

} // namespace

CFramePanes::CFramePanes(CMainFrame& frame, CApplication* app) : QObject(&frame), m_frame(frame), m_pApplication(app)
{
    m_dispatcher.SetHost(this);
    ModelHook<ITaskInfoDispatcher>::Install(&m_dispatcher);
    frame.Router().setLink(RouteLink, this);
    // Nothing is shown until the tree has a current topic.
    m_dispatcher.SetTask(GetCurrentTask(), 0);
    frame.SetPaneFactory(cmd::TaskInfoBar, [this] { return MakeTaskInfo(); });
    frame.SetPaneFactory(cmd::NotesBar, [this] { return MakeNotes(); });
}

CFramePanes::~CFramePanes()
{
    // Removes the hook only while it is still this dispatcher, so a hook another object installed
    // later stays.
    if (&ModelHook<ITaskInfoDispatcher>::Get() == &m_dispatcher) ModelHook<ITaskInfoDispatcher>::Install(nullptr);
    m_frame.Router().setLink(RouteLink, nullptr);
    // The panes belong to the bars; they must not call back into this object from now on.
    m_dispatcher.SetTaskInfoPane(nullptr);
    m_dispatcher.SetNotesPane(nullptr);
    // A pane not made by now is not made by a bar that outlives this object.
    for (unsigned id : {cmd::TaskInfoBar, cmd::NotesBar})
        if (bn::ui::DockBar* bar = m_frame.Bar(id); bar && bar->isPaneDue()) bar->setPaneFactory(nullptr);
}

QWidget* CFramePanes::MakeTaskInfo()
{
    m_pTaskInfo = new CTaskInfo(&m_dispatcher, g_pTranslator);
    // The bar owns the pane and may go first when the frame is destroyed.
    connect(m_pTaskInfo, &QObject::destroyed, this, [this] { m_dispatcher.SetTaskInfoPane(nullptr); });
    m_dispatcher.AddTaskInfoPane(m_pTaskInfo);
    return m_pTaskInfo;
}

QWidget* CFramePanes::MakeNotes()
{
    CTopicNotes::Services services;
    services.editorHost = &m_dispatcher;
    services.translator = g_pTranslator;
    // tabletMode is the setting's value now; the pointer gives the pane the setting itself.
    services.tabletMode = g_pParams && g_pParams->TabletMode != 0;
    services.tabletModeSetting = g_pParams ? &g_pParams->TabletMode : nullptr;
    services.inkHost = this;
    m_pNotes = new CTopicNotes(services);
    connect(m_pNotes, &QObject::destroyed, this, [this] { m_dispatcher.SetNotesPane(nullptr); });
    m_dispatcher.AddNotesPane(m_pNotes);
    return m_pNotes;
}

CTaskInfo* CFramePanes::TaskInfo()
{
    // Runs the bar's factory if the pane is still due, which sets m_pTaskInfo through
    // MakeTaskInfo. The result is null if no pane was made or it has since been destroyed.
    m_frame.BuildPane(cmd::TaskInfoBar);
    return m_pTaskInfo;
}

CTopicNotes* CFramePanes::Notes()
{
    m_frame.BuildPane(cmd::NotesBar);
    return m_pNotes;
}

void CFramePanes::BuildPanes()
{
    TaskInfo();
    Notes();
}

std::vector<CComPtr<CTask>> CFramePanes::GetSelectedTasks()
{
    std::vector<CComPtr<CTask>> tasks;
    for (CTask* task : m_frame.GetView()->GetSelectedTasks())
        tasks.emplace_back(task);
    return tasks;
}

CTask* CFramePanes::GetCurrentTask()
{
    return m_frame.GetView()->GetCurrentTask();
}

std::vector<CComPtr<CTask>> CFramePanes::ExpandAll()
{
    std::vector<CComPtr<CTask>> rows;
    ITreeControl* tree = m_frame.GetView()->GetTreeCtrl();
    CTaskTree* tasks = tree ? tree->GetTaskTree() : nullptr;
    if (!tasks) return rows;
    // The rows are all collected before any expanding, so they include rows inside collapsed
    // branches; the tree is refreshed once after all are expanded.
    AddInDisplayOrder(tasks->GetRootList(), rows);
    for (const CComPtr<CTask>& task : rows)
        if (task->InternalHasSubtasks()) task->put_IsExpanded(VARIANT_TRUE);
    tree->RefreshTree();
    return rows;
}

void CFramePanes::RefreshTree()
{
    m_frame.GetView()->RefreshTree();
}

void CFramePanes::SaveCurrentTask()
{
    if (IViewTreeControl* tree = m_frame.GetView()->GetTreeWindow()) tree->SaveCurrentTask();
}

bool CFramePanes::KeepsHostInStep()
{
    // True only with sync mode on and an adapter connected; without the application object it is
    // false.
    return m_pApplication && m_pApplication->IsSyncMode() && m_pApplication->GetConnectedAdapter();
}

void CFramePanes::FireTaskUpdate(LONG taskID)
{
    if (m_pApplication) m_pApplication->FireTaskUpdate(taskID);
}

void CFramePanes::FireBeginTaskEdit(LONG taskID)
{
    if (m_pApplication) m_pApplication->FireBeginTaskEdit(taskID);
}

void CFramePanes::RepaintTree()
{
    m_frame.GetView()->InvalidateTree();
}

void CFramePanes::ShowPrintPreview()
{
    // The print button of the note's ink tool bar: the view's print of the note's drawing.
    m_frame.Router().executeIfEnabled(cmd::PrintNoteDrawing);
}

QWidget* CFramePanes::GetMainWindow()
{
    return &m_frame;
}

bool CFramePanes::onCommand(unsigned id)
{
    switch (id) {
    case cmd::SpellAll:
    case cmd::SpellSelected:
        SaveCurrentTask();
        // The pending edit is saved first so the check sees the text as typed; the flag is true
        // only for SpellAll.
        m_dispatcher.SpellCheckAll(id == cmd::SpellAll);
        return true;
    case cmd::Dictionaries: {
        // Without parameters the command does nothing but still counts as handled.
        if (!g_pParams) return true;
        SaveCurrentTask();
        CSpellCheckDialog dialog(QString::fromStdU16String(g_pParams->Dictionary), &m_frame);
        if (dialog.exec() == QDialog::Accepted) {
            g_pParams->Dictionary = dialog.Dictionary().toStdU16String();
            g_pParams->Save();
            RepaintTree(); // the captions' marks, by the new dictionary
        }
        return true;
    }
    default:
        return false;
    }
}

bool CFramePanes::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    // Any other id returns false and is left to the rest of the route.
    if (id != cmd::SpellAll && id != cmd::SpellSelected && id != cmd::Dictionaries) return false;
    // Dictionaries is always enabled; the two spelling commands need a current topic.
    state.enabled = id == cmd::Dictionaries || GetCurrentTask() != nullptr;
    return true;
}
