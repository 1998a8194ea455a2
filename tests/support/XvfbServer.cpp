#include "support/XvfbServer.h"

#include "support/Processes.h"
#include "support/TempEnv.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace bn::test
{

using namespace std::chrono_literals;

std::string onPath(const std::string& name)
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

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::stop()
{
    m_env.reset();
    // Asked to end, the X server removes its lock file.
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        waitOrKill(m_server, 5s);
    }
    m_server = -1;
}

std::string XvfbServer::start(const std::string& dir)
{
    const std::string xvfb = onPath("Xvfb");
    m_xdotool = onPath("xdotool");
    if (xvfb.empty() || m_xdotool.empty()) {
        m_missing = true;
        return "Xvfb and xdotool are needed (scripts/bootstrap installs them)";
    }
    // The server picks a free display itself and writes its number once it accepts clients: a
    // number chosen here by looking for lock files could be taken by a test running beside this
    // one, which would then share (and end) the other's server. -noreset: a server left by its last
    // client resets, and a client connecting meanwhile (a window manager after a probe) is refused.
    const std::string numberFile = dir + "/display";
    m_server =
        startProcess("/bin/sh", {"-c", "exec \"$0\" -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>\"$1\"",
                                 xvfb, numberFile});
    if (m_server <= 0) return "Xvfb does not start";
    if (!waitFor([&] {
            const std::string number = readFile(numberFile);
            if (number.empty() || number.back() != '\n') return false;
            m_display = ":" + number.substr(0, number.size() - 1);
            return true;
        }))
        return "Xvfb does not start";
    m_env = std::make_unique<EnvGuard>();
    m_env->set("DISPLAY", m_display);
    m_env->unset("QT_QPA_PLATFORM");
    if (xdotool({"getdisplaygeometry"}).empty()) return "Xvfb does not answer on " + m_display;
    return {};
}

std::string XvfbServer::xdotool(const std::vector<std::string>& args) const
{
    return runProcess(m_xdotool, args, 10s).out;
}

std::string XvfbServer::shownWindow(const std::string& name) const
{
    const std::string found = xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"});
    return found.substr(0, found.find('\n'));
}

} // namespace bn::test
