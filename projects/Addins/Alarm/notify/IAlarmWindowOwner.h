#pragma once

class CAlarmWindow;

// What a pop-up asks of the window that made it.
class IAlarmWindowOwner
{
  public:
    // The user dragged it out of the stack.
    virtual void OnAlarmWindowMoved(CAlarmWindow* window) = 0;
    // The user clicked its clock.
    virtual void OnOpenTopic(CAlarmWindow* window) = 0;
    // Its close button or its own timer.
    virtual void OnAlarmWindowClose(CAlarmWindow* window) = 0;

  protected:
    ~IAlarmWindowOwner() = default;
};
