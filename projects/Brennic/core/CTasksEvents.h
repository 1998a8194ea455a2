// The model's event sink: turns every change the task tree reports into its effects on the window
// and the plug-ins. It rebuilds and repaints the topic tree control, keeps the properties and notes
// panes on the right topic (ModelHook<ITaskInfoDispatcher>), and reports topics as new, moved,
// changed or deleted to the connected adapter and the add-ins through CApplication's fan-out.
//
// Wiring: the main view owns one CTasksEvents as a member, constructed with the view's tree control
// and the CApplication it was given (or null, then SetApplication later), and attaches it once with
// CTaskTree::SetEventSink. Neither pointer is owned; both must outlive this object or be reset.
// The reporting members, GetCurrentTask and OnShowTask go through the application object's tree
// control and do nothing while it has none (no window yet, or already gone).
//
// Re-entrancy: the fan-out calls adapters and add-ins, which may change the model again, even
// delete the topic being reported. Every member keeps the topic alive (a reference) until it
// returns, so nothing here touches a freed topic.
#pragma once
#include "Brennic/core/ITaskEvents.h"
#include "platform/com/ComPtr.h"

#include <QObject>

#include <memory>
#include <vector>

class CApplication;
class ITreeControl;

class CTasksEvents final : public ITaskEvents {
public:
    explicit CTasksEvents(ITreeControl* treeCtrl, CApplication* app = nullptr);
    ~CTasksEvents();
    CTasksEvents(const CTasksEvents&) = delete;
    CTasksEvents& operator=(const CTasksEvents&) = delete;

    void SetApplication(CApplication* app) { m_pApp = app; }
    void SetTreeCtrl(ITreeControl* treeCtrl) { m_pTreeCtrl = treeCtrl; }

    void OnTaskAdd(CTask* task) override;
    void OnTasksRefresh() override;
    void OnTaskDelete(CTask* task) override;
    void OnTaskDeletAll() override;
    void OnTaskMove(CTask* task) override;
    void OnTaskChange(CTask* task, TaskChangeCode code) override;
    void OnRedraw() override;
    // Gives a topic that still carries one of the default level captions the font, colours, alpha
    // and caption of the level it now stands on; a caption the user typed keeps its look.
    void OnApplyLevelStyle(CTask* task) override;
    void OnFireTaskDelete(CTask* task) override;
    void OnFireTaskNew(CTask* task) override;
    void OnFireTaskMove(CTask* task) override;
    void OnFireTaskUpdate(CTask* task) override;
    CTask* GetCurrentTask() override;
    void OnShowTask(CTask* task) override;

private:
    // CApplication's fan-out for `task`'s id, when the application object has a tree control.
    void Report(CTask* task, void (CApplication::*fire)(LONG));
    // The ink caption of a new or updated topic is measured before anyone is told of it.
    void MeasureInkCaption(CTask* task);
    // Whether `task` is the control's current topic (compared by id, as the control keeps rows by id).
    bool IsCurrent(CTask* task);
    void RefreshTree();
    // A change of the current topic that the window does not report itself (one made through the
    // automation or by an add-in) is reported once the event under way is done, unless by then the
    // window has reported it (its modify mask is spent) or its caption editor is still open.
    void ReportCurrentLater(CTask* task);

    ITreeControl* m_pTreeCtrl; // the view's control; not owned
    CApplication* m_pApp;      // not owned
    // Owns the pending reports: they go with this object.
    std::unique_ptr<QObject> m_laterReports = std::make_unique<QObject>();
    // The topics whose reports wait, in the order they changed.
    std::vector<bn::com::CComPtr<CTask>> m_pendingReports;
};
