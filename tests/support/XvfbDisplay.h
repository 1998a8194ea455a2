// An X display of a test's own (Xvfb, started with the display number it picks itself) and xdotool
// to drive the windows on it as a user would. A test that has no Xvfb or xdotool skips, saying so.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bn::test
{

// The path of `name` found through PATH, empty when there is none.
std::string findOnPath(const std::string& name);
// Calls `done` every 100 ms until it is true or `limit` passed; its last answer.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15));

class XvfbDisplay
{
  public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { Stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Why the display cannot be had here (Xvfb or xdotool missing), empty when it can.
    static std::string Missing();
    // Starts the server with a screen of `size` ("1280x900x24"), writing its number into a file of
    // `folder`; false when it does not start or answer.
    bool Start(const std::string& folder, const std::string& size = "1280x900x24");
    // Asks the server to end and waits for it.
    void Stop();
    // ":N"
    const std::string& Name() const { return m_name; }
    // Runs xdotool with `args` on this display (DISPLAY must name it in the environment); its output.
    std::string Xdotool(const std::vector<std::string>& args) const;

  private:
    std::string m_name;
    pid_t m_server = -1;
};

} // namespace bn::test
