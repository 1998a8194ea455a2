// What one connection of the notifier's socket says, read as it arrives: lines holding "reload" or
// "replay" (NotifierLink). Anything else (an unknown word, a line longer than NotifierLink::MaxLine)
// ends the connection; nothing of it is acted on past that point.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class NotifierMessage
{
  public:
    enum class Word { Reload, Replay };
    enum class State { More, Drop };

    // Takes the next bytes; each complete line's word is appended to `words`. Drop once the
    // connection said something it may not; every later call then drops too.
    State Feed(std::string_view bytes, std::vector<Word>& words);

  private:
    std::string m_line;
    bool m_dropped = false;
};
