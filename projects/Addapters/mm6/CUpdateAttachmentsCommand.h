// The task's file attachments, which replace the topic's; it runs for every mask.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

class CUpdateAttachmentsCommand final : public CUpdateCommand
{
  public:
    using CUpdateCommand::CUpdateCommand;

  protected:
    bool Run(unsigned int mask) override;
};
