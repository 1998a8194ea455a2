// What a view would do for the tree in the demo: topic commands on the model and a sink that keeps
// the rows in step with it.
#pragma once
#include "Brennic/core/ITaskEvents.h"
#include "Brennic/treeview/ITreeHost.h"

class CTreeExtendedCtrl;

class DemoHost final : public ITreeHost, public ITaskEvents
{
  public:
    explicit DemoHost(CTreeExtendedCtrl& tree) : m_tree(tree) {}

    // ITreeHost
    void NotifyTaskUpdated() override {}
    void NotifyTaskMoved() override {}
    void NotifyBeginTaskEdit() override {}
    void UpdateFontControls() override {}
    void OnCheck() override;
    void OnDeleteTopic() override;
    void OnFontBold() override {}
    void OnFontItalic() override {}
    void OnFontUnderline() override {}
    void SendCommand(UINT id) override;
    void FireBeginTaskEdit(LONG) override {}
    void FireTaskUpdate(LONG) override {}
    void OpenHyperlink(CTask*) override {}
    void ShowAttachments(CTask*, IMMAttachmentEvents*) override {}
    bool HasNotesBar() override { return false; }
    bool IsNotesBarAutoHidden() override { return false; }
    void SetNotesBarAutoHidden(bool) override {}
    void CancelNotesBarMode() override {}

    // ITaskEvents
    void OnTaskAdd(CTask*) override;
    void OnTasksRefresh() override;
    void OnTaskDelete(CTask* task) override;
    void OnTaskDeletAll() override;
    void OnTaskMove(CTask*) override;
    void OnTaskChange(CTask* task, TaskChangeCode code) override;
    void OnRedraw() override;
    void OnApplyLevelStyle(CTask*) override {}
    void OnFireTaskDelete(CTask*) override {}
    void OnFireTaskNew(CTask*) override {}
    void OnFireTaskMove(CTask*) override {}
    void OnFireTaskUpdate(CTask*) override {}
    CTask* GetCurrentTask() override;
    void OnShowTask(CTask* task) override;

  private:
    CTreeExtendedCtrl& m_tree;
};
