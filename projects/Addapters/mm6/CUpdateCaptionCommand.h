// The caption, and with the font switch on its font and colours.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

class CUpdateCaptionCommand final : public CUpdateCommand
{
  public:
    using CUpdateCommand::CUpdateCommand;

  protected:
    bool Run(unsigned int mask) override;
};
