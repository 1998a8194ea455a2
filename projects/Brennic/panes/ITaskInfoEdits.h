// What the properties pane reports when the user edits a value: the topic-properties dispatcher
// writes it into the selected topics (TaskInfoDispatcher implements it; tests record the calls).
#pragma once
#include "platform/com/Types.h"

#include <string>

class ITaskInfoEdits
{
  public:
    virtual void ChangeTaskStartDate(DATE date) = 0;
    virtual void ChangeTaskEndDate(DATE date) = 0;
    // In the unit shown: hours while the unit is hours, else days.
    virtual void ChangeDuration(double value) = 0;
    virtual void ChangeDurationUnit(LONG unit) = 0;
    virtual void ChangePriority(LONG priority) = 0;
    // -5 for none, else 0 to 100.
    virtual void ChangePercentComplete(LONG percent) = 0;
    virtual void ChangeResources(const std::u16string& text) = 0;
    virtual void ChangeCategories(const std::u16string& text) = 0;
    // The user typed in the resources or categories edit (the text is stored when it loses focus).
    virtual void ResourcesTyped() = 0;
    virtual void CategoriesTyped() = 0;

  protected:
    ~ITaskInfoEdits() = default;
};
