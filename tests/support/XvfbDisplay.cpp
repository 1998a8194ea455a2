#include "support/XvfbDisplay.h"

#include "support/Processes.h"
#include "support/TempEnv.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace bn::test
{

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

std::string XvfbDisplay::Missing()
{
    if (findOnPath("Xvfb").empty() || findOnPath("xdotool").empty())
        return "Xvfb and xdotool are needed (scripts/bootstrap installs them)";
    return {};
}

bool XvfbDisplay::Start(const std::string& folder, const std::string& size)
{
    // The server picks a free display itself and writes its number once it accepts clients: a
    // number chosen here by looking for lock files could be taken by a test running beside this
    // one, which would then share (and end) the other's server.
    const std::string numberFile = folder + "/display";
    m_server = startProcess("/bin/sh", {"-c", "exec \"$0\" -displayfd 3 -screen 0 \"$2\" -nolisten tcp 3>\"$1\"",
                                        findOnPath("Xvfb"), numberFile, size});
    if (m_server <= 0) return false;
    return waitUntil([&] {
        const std::string number = readFile(numberFile);
        if (number.empty() || number.back() != '\n') return false;
        m_name = ":" + number.substr(0, number.size() - 1);
        return true;
    });
}

void XvfbDisplay::Stop()
{
    // Asked to end, the X server removes its lock file.
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        waitOrKill(m_server, std::chrono::seconds(5));
    }
    m_server = -1;
}

std::string XvfbDisplay::Xdotool(const std::vector<std::string>& args) const
{
    return runProcess(findOnPath("xdotool"), args, std::chrono::seconds(10)).out;
}

} // namespace bn::test
