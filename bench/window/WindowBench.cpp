// bench_window [RUNS] [TOPICS]: the start of the Brennic program as a user sees it, from the command
// to the first paint of the main window with its map, against floors measured in the same run.
// bench_window trace [TOPICS]: one start of the program with each map (after one not counted), with
// the time of each step of the start from the command on (BN_TRACE_START), and what the dynamic
// loader reports of its own work.
// bench_window pair FOLDER [ROUNDS]: the map of one topic started by this build and by the build whose
// programs are in FOLDER (each in a registry and settings folder of its own), each start after a bare
// window, in turn, the first of the two alternating by round (20 rounds by default); prints each
// build's median ratio to the bare window and the median of their difference over the rounds.
//
// The program runs in a registry and settings folder of its own, registered as an installation
// registers it (the program, every document adapter and add-in beside it, the office stand-ins), with
// the start screen switched off through its setting; it paints on the display of the environment, or
// offscreen when there is none. Every run is a new process, spawned once a local display server
// is idle: the time runs from its spawn to its report of the first paint once its start is over
// (BN_REPORT_FIRST_PAINT), with its peak memory by then. Each round (RUNS of them, 9 by default, at
// least 5, after one round not counted) times, in turn:
//   - the bare window: bench_bare_window, a Qt main window with a tree view, shown and painted;
//   - the program with a map of one topic;
//   - the floor of the large map: its Document.xml inflated and parsed with pugixml, in this process;
//   - the program with a map of TOPICS topics (30,000 by default; three levels, a caption and a short
//     note each).
// The goals are ratios, each taken within a round and judged on their median over the rounds, so
// that a machine shared with others (whose load comes and goes) weighs on both sides alike:
//   - the map of one topic within 1.5 times the bare window;
//   - the large map within 2 times the bare window plus the parse, with a peak memory under 140 MB.
// Where the display is a local X server, its processor time from each spawn to the first paint is
// shown too (and in the trace, per step): the server serves the windows' requests on one thread.
#include "BenchMap.h"
#include "BenchMedian.h"
#include "XServerClock.h"

#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

constexpr double kOneTopicGoal = 1.5; // times the bare window
constexpr double kLargeMapGoal = 2.0; // times the bare window plus the parse
constexpr double kLargeMapMemoryGoalMb = 140;

struct Start {
    double ms = -1;
    double peakMb = -1;
    double cpuMs = -1; // processor time of all its threads by then
    double xCpuMs = -1; // the X server's processor time from the spawn to then
    long long spawnedNs = 0; // the spawn's wall-clock time, ns since the epoch
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Document.xml of the map inflated and parsed: the time it took, in ms, and the processor time in
// `cpuMs`; negative when it cannot be.
double ParseMs(const fs::path& map, double& cpuMs)
{
    const double cpuStart = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    bn::zip::ZipReader zip;
    std::vector<char> bytes;
    pugi::xml_document parsed;
    if (zip.open(map.string()) != bn::zip::Error::None ||
        zip.extract("Document.xml", uint64_t(1) << 30, bytes) != bn::zip::Error::None || bytes.size() < 2 ||
        !parsed.load_buffer_inplace(bytes.data() + 2, bytes.size() - 2,
                                    pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf16_le))
        return -1;
    cpuMs = ThreadCpuMs() - cpuStart;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Starts the command and waits for it; the time from the spawn to its report of the first paint.
// The X server's clock, when there is one, samples meanwhile.
Start TimeStart(const std::vector<std::string>& command, const fs::path& report, XServerClock& server)
{
    fs::remove(report);
    std::vector<char*> args;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Each start finds the display server idle, as a user's desktop is. A server that lost its last
    // client resets for 50-90 ms; without this wait, a start overlapped the reset after whichever
    // program ran before it, which depended on how that program ended, not on the one timed.
    server.WaitUntilIdle(2000);
    server.Start();
    const auto spawned = std::chrono::system_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        server.Stop();
        return {};
    }
    int status = 0;
    waitpid(pid, &status, 0);
    server.Stop();
    long long paintedNs = 0, cpuUs = 0;
    long peakKb = 0;
    if (!(std::ifstream(report) >> paintedNs >> peakKb >> cpuUs)) return {};
    const long long spawnedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(spawned.time_since_epoch()).count();
    return {(paintedNs - spawnedNs) / 1e6, peakKb / 1024.0, cpuUs / 1e3, server.CpuMsBetween(spawnedNs, paintedNs),
            spawnedNs};
}

// A figure of the X server, or "-" without one.
std::string XText(double ms)
{
    if (ms < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// One start with the steps of its trace, in ms from the spawn.
void PrintTrace(const char* title, const std::vector<std::string>& command, const fs::path& report,
                const fs::path& root, XServerClock& server)
{
    const fs::path trace = root / "trace", loader = root / "loader";
    for (int pass = 0; pass < 2; ++pass) {
        fs::remove(trace);
        for (const fs::directory_entry& entry : fs::directory_iterator(root))
            if (entry.path().filename().string().rfind("loader", 0) == 0) fs::remove(entry.path());
        setenv("BN_TRACE_START", trace.c_str(), 1);
        setenv("LD_DEBUG", "statistics", 1);
        setenv("LD_DEBUG_OUTPUT", loader.c_str(), 1);
        const Start start = TimeStart(command, report, server);
        unsetenv("BN_TRACE_START");
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");
        if (pass == 0) continue; // the caches warm up
        std::printf("%s: first paint %.1f ms, peak memory %.1f MB\n", title, start.ms, start.peakMb);
        const double spawnedNs = double(start.spawnedNs);
        std::ifstream lines(trace);
        double last = 0, lastCpu = 0;
        long long lastNs = start.spawnedNs;
        std::printf("  %8s  %8s  %8s  %10s  step\n", "at ms", "took ms", "cpu ms", "X cpu ms");
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            long long ns = 0;
            double cpu = 0;
            if (!(fields >> ns >> cpu)) continue;
            std::string step;
            std::getline(fields >> std::ws, step);
            const double at = (ns - spawnedNs) / 1e6;
            const double xCpu = start.xCpuMs < 0 ? -1 : server.CpuMsBetween(lastNs, ns);
            std::printf("  %8.1f  %8.1f  %8.1f  %10s  %s\n", at, at - last, cpu - lastCpu, XText(xCpu).c_str(),
                        step.c_str());
            last = at;
            lastCpu = cpu;
            lastNs = ns;
        }
        // The dynamic loader's own account (one file per process it ran in, by process id).
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            if (entry.path().filename().string().rfind("loader", 0) != 0) continue;
            std::ifstream text(entry.path());
            for (std::string line; std::getline(text, line);)
                if (line.find("total startup time") != std::string::npos ||
                    line.find("time needed for relocation") != std::string::npos ||
                    line.find("number of relocations") != std::string::npos ||
                    line.find("load time") != std::string::npos)
                    std::printf("  loader: %s\n", line.c_str() + line.find_first_not_of(" \t0123456789:"));
        }
    }
}

// The paired rounds of `bench_window pair`.
int Pair(const fs::path& folder, const fs::path& other, int rounds)
{
    struct Build {
        fs::path folder, root, map;
        std::vector<double> ratios;
    };
    Build builds[2] = {{folder, {}, {}, {}}, {other, {}, {}, {}}};
    for (Build& build : builds) {
        build.root = MakePrivateEnvironment("bench_window_pair");
        if (build.root.empty() || !RegisterAsInstalled(build.folder)) {
            std::fprintf(stderr, "cannot register %s\n", build.folder.c_str());
            return 1;
        }
        build.map = BuildBenchMap(build.folder, build.root, 1, MapShape::Tree, "one-topic");
        if (build.map.empty()) return 1;
    }
    XServerClock server(std::getenv("DISPLAY"));
    std::vector<double> differences, msDifferences;
    int thisFaster = 0;
    std::printf("round  bare  this  bare  other  this/bare  other/bare\n");
    for (int round = 0; round <= rounds; ++round) {
        Start bare[2], map[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int b = (round + turn) % 2;
            UsePrivateEnvironment(builds[b].root);
            const fs::path report = builds[b].root / "first-paint";
            setenv("BN_REPORT_FIRST_PAINT", report.c_str(), 1);
            bare[b] = TimeStart({(folder / "bench_bare_window").string()}, report, server);
            map[b] = TimeStart({(builds[b].folder / "Brennic").string(), builds[b].map.string()}, report, server);
            if (bare[b].ms < 0 || map[b].ms < 0) {
                std::fprintf(stderr, "round %d: a start did not report its first paint\n", round);
                return 1;
            }
        }
        const double r0 = map[0].ms / bare[0].ms, r1 = map[1].ms / bare[1].ms;
        std::printf("%5s  %4.0f  %4.0f  %4.0f  %5.0f  %9.3f  %10.3f\n",
                    round == 0 ? "warm" : std::to_string(round).c_str(), bare[0].ms, map[0].ms, bare[1].ms, map[1].ms,
                    r0, r1);
        if (round == 0) continue;
        builds[0].ratios.push_back(r0);
        builds[1].ratios.push_back(r1);
        differences.push_back(r0 - r1);
        msDifferences.push_back(map[0].ms - map[1].ms);
        thisFaster += r0 < r1 ? 1 : 0;
    }
    std::printf("median one/bare: this build %.3f, the other %.3f; median difference %+.3f (%+.1f ms a start); this "
                "build faster in %d of %d rounds\n",
                bench::Median(builds[0].ratios), bench::Median(builds[1].ratios), bench::Median(differences),
                bench::Median(msDifferences), thisFaster, rounds);
    for (const Build& build : builds)
        fs::remove_all(build.root);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "pair")
        return Pair(fs::canonical("/proc/self/exe").parent_path(), fs::path(argv[2]),
                    argc > 3 ? std::max(bench::kMinRuns, std::atoi(argv[3])) : 20);
    const bool trace = argc > 1 && std::string(argv[1]) == "trace";
    const int runs = argc > 1 && !trace ? std::max(bench::kMinRuns, std::atoi(argv[1])) : 9;
    const int topics = argc > 2 ? std::max(2, std::atoi(argv[2])) : 30000;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path program = folder / "Brennic";
    const fs::path bare = folder / "bench_bare_window";
    const fs::path root = MakePrivateEnvironment("bench_window");
    if (root.empty()) return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!RegisterAsInstalled(folder)) {
        std::fprintf(stderr, "cannot register the program and its components\n");
        return 1;
    }
    const fs::path oneTopic = BuildBenchMap(folder, root, 1, MapShape::Tree, "one-topic");
    const fs::path large = BuildBenchMap(folder, root, topics, MapShape::Tree, "large");
    if (oneTopic.empty() || large.empty()) {
        std::fprintf(stderr, "cannot build the maps\n");
        return 1;
    }
    const fs::path report = root / "first-paint";
    setenv("BN_REPORT_FIRST_PAINT", report.c_str(), 1);
    XServerClock server(std::getenv("DISPLAY"));
    if (trace) {
        PrintTrace("bare window", {bare.string()}, report, root, server);
        PrintTrace("map of one topic", {program.string(), oneTopic.string()}, report, root, server);
        PrintTrace(("map of " + std::to_string(topics) + " topics").c_str(), {program.string(), large.string()}, report,
                   root, server);
        fs::remove_all(root);
        return 0;
    }

    std::vector<double> bareMs, oneMs, parseMs, largeMs, oneRatio, largeRatio, onePeak, largePeak, oneCpuRatio,
        largeCpuRatio;
    std::printf("Times in ms from the spawn to the first paint; memory is the peak by then, in MB. The goals\n"
                "are on the times; the ratios of processor time (all threads, to the first paint) are shown\n"
                "as well, being less sensitive to the load of a shared machine.\n");
    if (server.Found())
        std::printf("The X server's processor time from each spawn to the first paint is shown last.\n");
    std::printf("round  bare window  one topic (MB)  parse  %d topics (MB)  one/bare  large/(bare+parse)   "
                "processor time: bare  one  large  one/bare  large/(bare+parse)%s\n",
                topics, server.Found() ? "   X server: bare  one  large" : "");
    std::vector<double> xBare, xOne, xLarge;
    for (int round = 0; round <= runs; ++round) {
        const Start b = TimeStart({bare.string()}, report, server);
        const Start o = TimeStart({program.string(), oneTopic.string()}, report, server);
        double pCpu = 0;
        const double p = ParseMs(large, pCpu);
        const Start l = TimeStart({program.string(), large.string()}, report, server);
        if (b.ms < 0 || o.ms < 0 || l.ms < 0 || p < 0) {
            std::fprintf(stderr, "round %d: a start did not report its first paint\n", round);
            return 1;
        }
        const double r1 = o.ms / b.ms, r2 = l.ms / (b.ms + p);
        const double c1 = o.cpuMs / b.cpuMs, c2 = l.cpuMs / (b.cpuMs + pCpu);
        std::printf(
            "%5s  %11.1f  %6.1f (%5.1f)  %5.1f  %7.1f (%5.1f)  %8.2f  %18.2f   %21.1f  %3.0f  %5.0f  %8.2f  %18.2f",
            round == 0 ? "warm" : std::to_string(round).c_str(), b.ms, o.ms, o.peakMb, p, l.ms, l.peakMb, r1, r2,
            b.cpuMs, o.cpuMs, l.cpuMs, c1, c2);
        if (server.Found())
            std::printf("   %15s  %5s  %5s", XText(b.xCpuMs).c_str(), XText(o.xCpuMs).c_str(), XText(l.xCpuMs).c_str());
        std::printf("\n");
        if (round == 0) continue; // the caches warm up
        for (auto [figure, values] : {std::pair{b.xCpuMs, &xBare}, {o.xCpuMs, &xOne}, {l.xCpuMs, &xLarge}})
            if (figure >= 0) values->push_back(figure);
        bareMs.push_back(b.ms);
        oneMs.push_back(o.ms);
        parseMs.push_back(p);
        largeMs.push_back(l.ms);
        oneRatio.push_back(r1);
        largeRatio.push_back(r2);
        onePeak.push_back(o.peakMb);
        largePeak.push_back(l.peakMb);
        oneCpuRatio.push_back(c1);
        largeCpuRatio.push_back(c2);
    }
    std::printf("median %9.1f  %6.1f (%5.1f)  %5.1f  %7.1f (%5.1f)  %8.2f  %18.2f\n", bench::Median(bareMs),
                bench::Median(oneMs), bench::Median(onePeak), bench::Median(parseMs), bench::Median(largeMs),
                bench::Median(largePeak), bench::Median(oneRatio), bench::Median(largeRatio));
    std::printf("processor time, median ratios: one topic %.2fx the bare window, %d topics %.2fx the bare window + "
                "parse\n",
                bench::Median(oneCpuRatio), topics, bench::Median(largeCpuRatio));
    if (!xBare.empty() && !xOne.empty() && !xLarge.empty())
        std::printf("X server processor time to the first paint, medians: bare window %.1f ms, one topic %.1f ms, %d "
                    "topics %.1f ms\n",
                    bench::Median(xBare), bench::Median(xOne), topics, bench::Median(xLarge));
    const double oneGoal = bench::Median(oneRatio), largeGoal = bench::Median(largeRatio),
                 peak = bench::Median(largePeak);
    std::printf("map of one topic: %.2fx the bare window (goal %.1fx: %s)\n", oneGoal, kOneTopicGoal,
                Verdict(oneGoal <= kOneTopicGoal));
    std::printf("map of %d topics: %.2fx the bare window + parse (goal %.1fx: %s); peak memory %.1f MB, "
                "%.1f to %.1f over the rounds (goal under %.0f MB: %s)\n",
                topics, largeGoal, kLargeMapGoal, Verdict(largeGoal <= kLargeMapGoal), peak,
                *std::min_element(largePeak.begin(), largePeak.end()),
                *std::max_element(largePeak.begin(), largePeak.end()), kLargeMapMemoryGoalMb,
                Verdict(peak < kLargeMapMemoryGoalMb));
    fs::remove_all(root);
    return 0;
}
