// What the topic-properties dispatcher asks of the properties pane (CTaskInfo implements it).
// Filling the pane is no edit: none of these setters reports back through ITaskInfoEdits.
#pragma once
#include "platform/com/Types.h"

#include <string>
#include <string_view>

class ITaskInfoPane
{
  public:
    // A date of 0 (none) shows today.
    virtual void SetStartDate(DATE date) = 0;
    virtual void SetEndDate(DATE date) = 0;
    // 0 hours, 1 days; any other unit changes nothing.
    virtual void SetDurationUnit(LONG unit) = 0;
    // In the unit shown; the pane shows it cut to an integer.
    virtual void SetDuration(double value) = 0;
    virtual void SetPriority(LONG priority) = 0;
    virtual void SetPercentComplete(LONG percent) = 0;
    virtual void SetResources(std::u16string_view text) = 0;
    virtual void SetCategories(std::u16string_view text) = 0;
    // The ten value controls.
    virtual void EnableControls() = 0;
    virtual void DisableControls() = 0;
    // The pane window as a whole.
    virtual void SetPaneEnabled(bool enabled) = 0;
    // Focuses the edit and selects `length` characters from `start`.
    virtual void SelectInResources(LONG start, LONG length) = 0;
    virtual void SelectInCategories(LONG start, LONG length) = 0;
    // Reports what the user typed into a box that has not reported it yet (it still has the focus).
    virtual void ReportTypedValues() {}

  protected:
    ~ITaskInfoPane() = default;
};
