// What the topic-properties dispatcher needs of the program around it: the topic tree control's
// selection, current topic and rows, and the automation object's events. The main view binds the
// real tree control and application object; tests give a fake.
#pragma once
#include "Brennic/core/CTask.h"
#include "platform/com/ComPtr.h"

#include <vector>

class ITaskInfoHost
{
  public:
    // The selected rows' topics, in the order of selection.
    virtual std::vector<bn::com::CComPtr<CTask>> GetSelectedTasks() = 0;
    // The topic of the focused row, or null.
    virtual CTask* GetCurrentTask() = 0;
    // Expands every topic and answers all rows' topics in display order.
    virtual std::vector<bn::com::CComPtr<CTask>> ExpandAll() = 0;
    // Rebuilds the rows from the map and repaints.
    virtual void RefreshTree() = 0;
    // Commits the current topic's pending pane edits (the tree's SaveCurrentTask).
    virtual void SaveCurrentTask() = 0;
    // The automation object's events to the connected adapter and the add-ins.
    virtual void FireTaskUpdate(LONG taskID) = 0;
    virtual void FireBeginTaskEdit(LONG taskID) = 0;
    // Whether the map is kept in step with a host application: the panes' edits then go into the
    // topic (and so to the host) after a short pause in typing too, not only when the user leaves
    // the pane, so that the other program shows them while the user looks there.
    virtual bool KeepsHostInStep() { return false; }
    // Makes the panes that are not made yet (a window may make hidden panes late); the dispatcher
    // asks before a request that needs a pane. Nothing to do where the panes are always there.
    virtual void BuildPanes() {}

  protected:
    ~ITaskInfoHost() = default;
};
