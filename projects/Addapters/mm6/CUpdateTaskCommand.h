// The task information (dates, duration, priority, percent, categories, resources), the named
// attributes and the link's display name.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

class CUpdateTaskCommand final : public CUpdateCommand
{
  public:
    using CUpdateCommand::CUpdateCommand;

  protected:
    bool Run(unsigned int mask) override;
};
