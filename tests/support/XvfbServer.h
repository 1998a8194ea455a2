// An X server of the test's own (Xvfb) for programs that must show real windows, and xdotool to
// find and drive them. While it runs, DISPLAY names it and QT_QPA_PLATFORM is unset, so that the
// programs a test starts show their windows there.
#pragma once
#include "support/EnvGuard.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bn::test
{

// The program `name` as found on PATH; empty when it is not there.
std::string onPath(const std::string& name);

// Asks `done` every 100 ms until it answers true or `limit` has passed; its last answer.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15));

class XvfbServer
{
  public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server (its display number file in `dir`): empty when it answers, else why not.
    // Missing programs are named as such, for the test to skip.
    std::string start(const std::string& dir);
    // Puts the environment back and ends the server (the destructor does it too).
    void stop();
    // Whether start failed only because Xvfb or xdotool is not installed.
    bool missing() const { return m_missing; }
    const std::string& display() const { return m_display; }
    // xdotool's standard output for `args`.
    std::string xdotool(const std::vector<std::string>& args) const;
    // The first shown window whose name is exactly `name`; empty when there is none.
    std::string shownWindow(const std::string& name) const;

  private:
    std::string m_xdotool, m_display;
    pid_t m_server = -1;
    bool m_missing = false;
    std::unique_ptr<EnvGuard> m_env;
};

} // namespace bn::test
