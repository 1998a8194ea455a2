// What the automation object needs of the topic tree control. The control implements it and is
// handed to CApplication::SetDocument when the main view creates it (null when it is destroyed).
#pragma once
#include "Brennic/core/Colorref.h"

#include <string_view>

class CTask;
class CTaskTree;
struct IBNDrawColumnHandler;
struct IMMAttachmentEvents;

class ITreeControl
{
  public:
    // The task tree of the open document; the control keeps it for as long as it lives.
    virtual CTaskTree* GetTaskTree() = 0;
    // Repaints and shows the current topic in the panes again.
    virtual void RefreshCurrentTaskPanes() = 0;
    // Appends a column; `handler` may be null, `cookie` (may be null) receives the column's cookie.
    virtual void AddTreeColumn(std::u16string_view caption, LONG width, bool isTree, COLORREF colour,
                               IBNDrawColumnHandler* handler, DWORD* cookie) = 0;
    // Removes the column of the cookie; an unknown cookie does nothing.
    virtual void RemoveTreeColumn(DWORD cookie) = 0;
    // Expands the topic's ancestors and selects it; an unknown id does nothing.
    virtual void ShowTask(LONG taskID) = 0;
    // While set, rows are neither rebuilt nor painted.
    virtual void SetRedrawDisabled(bool disabled) = 0;
    // Rebuilds every row from the task tree and repaints.
    virtual void RefreshTree() = 0;
    // Attachments come from the host's map (synchronisation) instead of the topics.
    virtual void SetMMAttachmentMode(bool on) = 0;
    // Keeps the host adapter's attachment events (one reference; null drops them).
    virtual void SetMMAttachmentEvents(IMMAttachmentEvents* events) = 0;

    // What the model's event sink (CTasksEvents) needs besides the members above.
    // The current topic (the row with the focus frame), or null.
    virtual CTask* GetCurrentTask() = 0;
    // Forgets the current topic (it is going away) without touching the selection or the panes.
    virtual void ClearCurrentTask() = 0;
    virtual bool IsRedrawDisabled() = 0;
    // Whether the caption editor (text or ink) is open: the topic's change is the user's, reported
    // when it is committed.
    virtual bool IsEditorOpen() = 0;
    // Selects the row that shows `task` (nothing when it has none); `flag` is passed on to the panes.
    virtual void SelectTask(CTask* task, bool flag) = 0;
    // Moves a visible caption editor (text or ink) to the current row.
    virtual void PositionEditors() = 0;
    // Loads the topic's ink caption, takes its fore colour from the first stroke, renders and rebuilds.
    virtual void MeasureTabletCaption(CTask* task) = 0;
    // Reloads the topic's ink caption with its colours, stores it back, renders and rebuilds.
    virtual void ReloadTabletCaption(CTask* task) = 0;
    // Repaints the control without rebuilding the rows.
    virtual void Invalidate() = 0;
    // Writes what the caption editor and the panes still hold into the topic, as leaving them
    // would: an edit typed just before the program lets go of a host reaches it.
    virtual void CommitEdits() = 0;

  protected:
    ~ITreeControl() = default;
};
