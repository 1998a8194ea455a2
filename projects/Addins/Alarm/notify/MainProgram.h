// A main program the notifier started to show a map, as the notifier uses it. BrennicProgram
// reaches the real one through its automation object; tests put their own in its place.
#pragma once
#include "platform/com/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainProgram
{
  public:
    virtual ~MainProgram() = default;
    // Still running and answering.
    virtual bool IsAlive() = 0;
    // Opens the map; a failure when it was not opened, with the program's reason in `why` (empty
    // when it gave none).
    virtual HRESULT FileOpen(const std::u16string& path, std::u16string& why) = 0;
    virtual HRESULT ShowWindow() = 0;
    // Selects the topic at `place` (AlarmTopicEntry::place) of the map it shows; `id`, the id the
    // map stored, when no topic stands there.
    virtual HRESULT ShowTask(LONG id, const std::vector<LONG>& place) = 0;
    // Ends the program (it was started for a map it could not open).
    virtual HRESULT Quit() = 0;
};

// Starts a new main program with its window open; null when none could be started.
using MainProgramStarter = std::function<std::shared_ptr<MainProgram>()>;
