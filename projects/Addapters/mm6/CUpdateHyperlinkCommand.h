// The link's address and arguments.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

class CUpdateHyperlinkCommand final : public CUpdateCommand
{
  public:
    using CUpdateCommand::CUpdateCommand;

  protected:
    bool Run(unsigned int mask) override;
};
