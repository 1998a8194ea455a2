// The topic panes in the main window: the properties pane in the docking bar 130 and the notes pane
// in the bar 32770, the dispatcher that binds them to the view's topic tree control, and the
// spelling and dictionary commands (32876, 32877, 223) at the end of the frame's command route.
// It implements what the dispatcher and the notes pane's ink control need of the window.
//
// The panes are made when first needed: a pane whose bar is on screen when the window shows is made
// then, the others after the window's first paint, or before that when their bar comes on screen
// or a request needs them (the accessors make them too). A pane shows the current topic as it comes.
//
// Lifetime: a child of the frame, made once the frame has its view and the automation object; it
// installs the dispatcher for the model and removes it again when it goes.
#pragma once
#include "Brennic/notes/IInkControlHost.h"
#include "Brennic/panes/ITaskInfoHost.h"
#include "Brennic/panes/TaskInfoDispatcher.h"
#include "platform/ui/CommandTarget.h"

#include <QObject>
#include <QPointer>

class CApplication;
class CMainFrame;
class CTaskInfo;
class CTopicNotes;

class CFramePanes final : public QObject, public ITaskInfoHost, public IInkControlHost, public bn::ui::CommandTarget
{
  public:
    // The link of the frame's command route that the panes' commands take (after the application).
    static constexpr size_t RouteLink = 3;

    CFramePanes(CMainFrame& frame, CApplication* app);
    ~CFramePanes() override;

    TaskInfoDispatcher& Dispatcher() { return m_dispatcher; }
    // The panes, made first if they are still due.
    CTaskInfo* TaskInfo();
    CTopicNotes* Notes();
    // True once the pane is made.
    bool HasTaskInfo() const { return !m_pTaskInfo.isNull(); }
    bool HasNotes() const { return !m_pNotes.isNull(); }

    // ITaskInfoHost
    std::vector<bn::com::CComPtr<CTask>> GetSelectedTasks() override;
    CTask* GetCurrentTask() override;
    std::vector<bn::com::CComPtr<CTask>> ExpandAll() override;
    void RefreshTree() override;
    void SaveCurrentTask() override;
    void FireTaskUpdate(LONG taskID) override;
    void FireBeginTaskEdit(LONG taskID) override;
    void BuildPanes() override;
    bool KeepsHostInStep() override;

    // IInkControlHost (GetCurrentTask, SaveCurrentTask and FireTaskUpdate as above)
    void ChangeInkNotes() override { m_dispatcher.ChangeInkNotes(); }
    void EndCaptionEditing() override {}
    void RepaintTree() override;
    void ShowPrintPreview() override;
    QWidget* GetMainWindow() override;

    // CommandTarget
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

  private:
    QWidget* MakeTaskInfo();
    QWidget* MakeNotes();

    CMainFrame& m_frame;
    CApplication* m_pApplication;
    TaskInfoDispatcher m_dispatcher;
    QPointer<CTaskInfo> m_pTaskInfo;
    QPointer<CTopicNotes> m_pNotes;
};
