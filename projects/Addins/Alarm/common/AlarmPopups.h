#pragma once
#include "Addins/Alarm/common/AlarmTopicEntry.h"

#include <memory>
#include <string>

// One reminder on the screen, as the replay sees it: the topic it shows and whether it is still up.
// The replay owns it and drops it once it is closed; a window behind it is best let go with
// deleteLater, as the drop may come from within one of the window's own events.
class AlarmPopup
{
  public:
    virtual ~AlarmPopup() = default;
    virtual const std::u16string& Path() const = 0;
    virtual LONG TopicId() const = 0;
    virtual DATE DueDate() const = 0;
    virtual void SetDueDate(DATE due) = 0;
    // The user closed it, or it closed itself.
    virtual bool IsClosed() const = 0;
    virtual void Close() = 0;
};

// Makes the reminders: the notifier's pop-up windows, or a recording fake in tests.
class AlarmPopups
{
  public:
    virtual std::unique_ptr<AlarmPopup> Create(const AlarmTopicEntry& topic) = 0;

  protected:
    ~AlarmPopups() = default;
};
