#include "XServerClock.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{

long long WallNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The display number of ":N", ":N.S" or "unix:N"; empty for a display on another host.
std::string DisplayNumber(const char* display)
{
    if (!display) return {};
    const std::string text = display;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return {};
    const std::string host = text.substr(0, colon);
    if (!host.empty() && host != "unix" && host != "localhost") return {};
    const std::string number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
    return number;
}

// Whether the command line of process `pid` is an X server's with the argument ":<number>".
bool IsServerOf(const std::string& pid, const std::string& number)
{
    std::ifstream file("/proc/" + pid + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(file, arg, '\0');)
        args.push_back(arg);
    if (args.empty()) return false;
    const std::string program = args[0].substr(args[0].rfind('/') + 1);
    if (program != "Xvfb" && program != "Xorg" && program != "X" && program != "Xvnc" && program != "Xephyr")
        return false;
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == ":" + number) return true;
    return false;
}

} // namespace

XServerClock::XServerClock(const char* display)
{
    const std::string number = DisplayNumber(display);
    if (number.empty()) return;
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!IsServerOf(name, number)) continue;
        m_pid = std::atoi(name.c_str());
        m_schedstat = "/proc/" + name + "/schedstat";
        m_stat = "/proc/" + name + "/stat";
        m_wchan = "/proc/" + name + "/wchan";
        break;
    }
    closedir(proc);
    if (m_pid > 0 && CpuMs() < 0) m_pid = -1;
}

XServerClock::~XServerClock()
{
    Stop();
}

double XServerClock::CpuMs() const
{
    // Nanoseconds on the processor, where the kernel keeps them; else the clock ticks of stat.
    if (std::ifstream schedstat(m_schedstat); schedstat) {
        long long ns = 0;
        if (schedstat >> ns) return ns / 1e6;
    }
    std::ifstream stat(m_stat);
    std::string line;
    if (!std::getline(stat, line)) return -1;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skipped;
    for (int field = 3; field < 14; ++field) // from the state to the field before utime
        fields >> skipped;
    long long user = 0, system = 0;
    if (!(fields >> user >> system)) return -1;
    return (user + system) * 1000.0 / sysconf(_SC_CLK_TCK);
}

bool XServerClock::WaitUntilIdle(int maxMs) const
{
    if (!Found()) return true;
    constexpr int kQuietMs = 5;
    double last = CpuMs();
    int quiet = 0;
    for (int waited = 0; waited < maxMs; ++waited) {
        usleep(1000);
        const double cpu = CpuMs();
        std::string where;
        std::ifstream(m_wchan) >> where;
        // Asleep in its event loop, not waiting for the keymap compiler it runs while it resets.
        quiet = cpu - last < 0.01 && where == "do_epoll_wait" ? quiet + 1 : 0;
        last = cpu;
        if (quiet >= kQuietMs) return true;
    }
    return false;
}

void XServerClock::Start()
{
    if (!Found()) return;
    Stop();
    {
        // The first sample before the start, so that every time after it falls on a sample.
        const std::lock_guard<std::mutex> hold(m_lock);
        m_samples.clear();
        m_samples.emplace_back(WallNs(), CpuMs());
    }
    m_stop = false;
    m_sampler = std::thread([this] {
        while (!m_stop) {
            const double cpu = CpuMs();
            const long long at = WallNs();
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                m_samples.emplace_back(at, cpu);
            }
            usleep(1000);
        }
    });
}

void XServerClock::Stop()
{
    m_stop = true;
    if (m_sampler.joinable()) m_sampler.join();
}

double XServerClock::CpuMsAt(long long wallNs) const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // A time just before the first sample (the spawn, taken by the caller before Start) counts as it.
    double cpu = m_samples.empty() || m_samples.front().first - wallNs > 50'000'000 ? -1 : m_samples.front().second;
    for (const auto& [at, ms] : m_samples) {
        if (at > wallNs) break;
        cpu = ms;
    }
    return cpu;
}

double XServerClock::CpuMsBetween(long long fromNs, long long toNs) const
{
    const double from = CpuMsAt(fromNs), to = CpuMsAt(toNs);
    return from < 0 || to < 0 ? -1 : to - from;
}
