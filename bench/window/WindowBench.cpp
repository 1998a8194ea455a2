// bench_window [RUNS]: starts <program folder>/Brennic RUNS times (5 by default) as a desktop start
// with an empty map, in a registry and settings folder of its own (the start screen switched off),
// and prints for each run the time from the process start to the first painted main window and the
// program's peak memory by then, then the best and worst. The window paints on the display of the
// environment, or offscreen when there is none. Goal: under 1 s and under 100 MB.
#include "platform/registry/Key.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "Brennic";
    char scratch[] = "/tmp/bench_window-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const fs::path root = scratch;
    for (const char* dir : {"config", "data", "state", "runtime", "registry"})
        fs::create_directories(root / dir);
    fs::permissions(root / "runtime", fs::perms::owner_all);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("BN_REGISTRY_DIR", (root / "registry").c_str(), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Nothing may wait for a user: no start screen, and the plug-in keys exist (empty).
    bn::reg::Key key;
    for (const char16_t* path : {u"SOFTWARE\\BN\\Brennic\\Adapters", u"SOFTWARE\\BN\\Brennic\\Addins"})
        key.create(HKEY_LOCAL_MACHINE, path);
    key.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Settings");
    key.setString(u"DontShowStartScreen", u"TRUE");

    const fs::path report = root / "first-paint";
    setenv("BN_REPORT_FIRST_PAINT", report.c_str(), 1);
    std::vector<double> times;
    std::vector<long> peaks;
    std::printf("run  first paint (ms)  peak memory (MB)\n");
    for (int run = 0; run < runs; ++run) {
        fs::remove(report);
        const auto start = std::chrono::system_clock::now();
        pid_t pid = 0;
        char* args[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", program.c_str());
            return 1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        long long paintedNs = 0;
        long peakKb = 0;
        if (!(std::ifstream(report) >> paintedNs >> peakKb)) {
            std::fprintf(stderr, "run %d: no painted window (status %d)\n", run + 1, status);
            return 1;
        }
        const double ms =
            (paintedNs - std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count()) / 1e6;
        times.push_back(ms);
        peaks.push_back(peakKb);
        std::printf("%3d  %17.1f  %16.1f\n", run + 1, ms, peakKb / 1024.0);
    }
    std::printf("best %.1f ms, worst %.1f ms; peak memory %.1f to %.1f MB (goal: under 1000 ms and 100 MB)\n",
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                *std::min_element(peaks.begin(), peaks.end()) / 1024.0,
                *std::max_element(peaks.begin(), peaks.end()) / 1024.0);
    fs::remove_all(root);
    return 0;
}
