// The spelling engine as topic captions use it: the spelling pass over topic names (the notes
// editor's operations: silent check, the interactive question with its action code, learning a
// word; and opening the dictionary at the start of a pass), and the tree's marks and spelling menu
// (suggestions, ignoring a word and replacing it for the rest of the session). The program uses the
// shared engine; tests script it.
#pragma once
#include "Brennic/notes/INotesSpeller.h"

#include <QStringList>

#include <functional>

class ITopicSpeller : public INotesSpeller
{
  public:
    // Opens the dictionary, unless it is the one open now.
    virtual void Open(const QString& dictionaryName) = 0;
    virtual QStringList Suggest(const QString& word) = 0;
    virtual void IgnoreAll(const QString& word) = 0;
    virtual void ChangeAll(const QString& word, const QString& replacement) = 0;
    // False when the dictionary can answer at once. True while it is still being read: `loaded` is
    // then called on this thread, from the event loop, once it can.
    virtual bool WhenLoaded(std::function<void()> loaded)
    {
        (void)loaded;
        return false;
    }
};
