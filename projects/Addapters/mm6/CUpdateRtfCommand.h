// The note's rich text.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

class CUpdateRtfCommand final : public CUpdateCommand
{
  public:
    using CUpdateCommand::CUpdateCommand;

  protected:
    // Returns false, changing nothing, unless the mask holds BNUpdateRTF and the topic's notes are
    // readable.
    bool Run(unsigned int mask) override;
};
