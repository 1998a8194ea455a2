// Figures of the running process as the system keeps them: its peak memory and its processor time.
// Header only, so that a measuring program can take them without linking the platform library.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace bn::win
{

// The largest resident size the process (`pid`, this one by default) has had, in kB; -1 when the
// system does not tell.
inline long peakMemoryKb(const std::string& pid = "self")
{
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The processor time of the process so far, all its threads, user and system, in microseconds.
inline long long processorMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

} // namespace bn::win
