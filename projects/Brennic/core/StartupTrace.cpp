#include "Brennic/core/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

namespace
{

std::FILE* TraceFile()
{
    static std::FILE* file = [] {
        const char* path = std::getenv("BN_TRACE_START");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        if (c < 0x80)
            out += char(c);
        else
            out += '?'; // names of steps are plain; nothing is lost that a reader needs
    return out;
}

} // namespace

void TraceStart(std::string_view step)
{
    TraceStart(step, {});
}

void TraceStart(std::string_view step, std::u16string_view detail)
{
    std::FILE* file = TraceFile();
    if (!file) return;
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const std::string more = detail.empty() ? std::string() : " " + Utf8(detail);
    std::fprintf(file, "%lld %.1f %.*s%s\n", now, cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, int(step.size()), step.data(),
                 more.c_str());
    std::fflush(file);
}
