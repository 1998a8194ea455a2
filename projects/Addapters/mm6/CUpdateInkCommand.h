// The caption ink in the topic's XML text and, with the note bit, the note's ink and drawing in
// the custom attributes; the ties of the task's subtree are made again afterwards.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

class CUpdateInkCommand final : public CUpdateCommand
{
  public:
    using CUpdateCommand::CUpdateCommand;

  protected:
    bool Run(unsigned int mask) override;
};
