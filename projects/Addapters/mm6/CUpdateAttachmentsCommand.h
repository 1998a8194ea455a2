// The task's file attachments into a topic written whole. A task in step holds only records of its
// topic's attachments, which stay MindManager's: an update of some groups leaves them alone.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

class CUpdateAttachmentsCommand final : public CUpdateCommand
{
  public:
    using CUpdateCommand::CUpdateCommand;

  protected:
    bool Run(unsigned int mask) override;
};
