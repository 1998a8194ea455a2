// What the formatting bar needs of the topic commands: the report of a changed current topic and
// the face and size chosen in its boxes, given to the selected topics.
#pragma once
#include "platform/com/Types.h"

#include <string_view>

class ITopicFontCommands
{
  public:
    virtual void NotifyTaskUpdated() = 0;
    virtual void ApplyToolbarFont(std::u16string_view face, LONG size) = 0;

  protected:
    ~ITopicFontCommands() = default;
};
