// What the ink control needs of the program around it: the topic tree's current topic (read at
// every operation), the pane binding that records a changed note, the commit of pane edits, the
// automation events, the tree's caption editing and the main window. The main view implements it;
// without a host the control has no current topic.
#pragma once
#include "platform/com/Types.h"

class CTask;
class QWidget;

class IInkControlHost
{
  public:
    virtual CTask* GetCurrentTask() = 0;
    // The shown topic's note (ink or drawing) was changed by the user.
    virtual void ChangeInkNotes() = 0;
    // The topic tree commits the current topic's pane edits.
    virtual void SaveCurrentTask() = 0;
    virtual void FireTaskUpdate(LONG taskID) = 0;
    // The in-place caption editing of the tree has ended.
    virtual void EndCaptionEditing() = 0;
    // The topic tree repaints (a caption's fill colour changed).
    virtual void RepaintTree() = 0;
    // The main view's print preview of the current topic.
    virtual void ShowPrintPreview() = 0;
    // The parent of the control's dialogs and message boxes; may be null.
    virtual QWidget* GetMainWindow() = 0;

  protected:
    ~IInkControlHost() = default;
};
