// What the formatting bar works on: the main view's topic tree control (its current topic and the
// selected topics) and the topic commands that report a changed topic and apply a font. The main
// view implements it.
#pragma once
#include "platform/com/Types.h"

#include <string_view>
#include <vector>

class CTask;

class IFormattingTarget
{
  public:
    // The current topic (the row with the focus frame), or null.
    virtual CTask* GetCurrentTask() = 0;
    // The selected topics in selection order.
    virtual std::vector<CTask*> GetSelectedTasks() = 0;
    // Rebuilds the rows after a font change (row heights follow fonts).
    virtual void RefreshTree() = 0;
    // Repaints the tree after a colour change.
    virtual void InvalidateTree() = 0;
    // Reports the current topic's change to the connected adapter and the add-ins.
    virtual void NotifyTaskUpdated() = 0;
    // Gives the selected topics the face and size chosen in the formatting bar's boxes.
    virtual void ApplyToolbarFont(std::u16string_view face, LONG size) = 0;

  protected:
    ~IFormattingTarget() = default;
};
