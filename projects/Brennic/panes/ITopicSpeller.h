// The spelling engine as the spelling pass over topic names uses it: the notes editor's operations
// (silent check, the interactive question with its action code, learning a word) and opening the
// dictionary at the start of a pass. The program uses the shared engine; tests script it.
#pragma once
#include "Brennic/notes/INotesSpeller.h"

class ITopicSpeller : public INotesSpeller
{
  public:
    virtual void Open(const QString& dictionaryName) = 0;
};
