// bench_window [RUNS] [TOPICS]: starts <program folder>/Brennic RUNS times (5 by default, at least 5) in a
// registry and settings folder of its own (the start screen switched off through its setting) and
// prints for each run the time from the process start to the first paint of the main window once
// the start is over, and the program's peak memory by then. The window paints on the display of the
// environment, or offscreen when there is none.
//
// Without TOPICS the program starts with an empty map; goal: under 1 s and 100 MB. With TOPICS it is
// given a map of that many topics on the command line (three levels, a caption and a short note
// each, built with bndoc through the native adapter), and the time is set against a floor measured
// in the same run: inflating the map's Document.xml and parsing it with pugixml. Goals: within 3x
// the floor and under 140 MB. Times are judged on the median run (the floor's too), memory on the
// highest peak.
#include "BenchMap.h"
#include "BenchMedian.h"

#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>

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

namespace
{

// The floor: Document.xml of the map inflated and parsed, the median of `runs`.
double parseFloorMs(const fs::path& map, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        bn::zip::ZipReader zip;
        std::vector<char> bytes;
        pugi::xml_document parsed;
        if (zip.open(map.string()) != bn::zip::Error::None ||
            zip.extract("Document.xml", uint64_t(1) << 30, bytes) != bn::zip::Error::None || bytes.size() < 2 ||
            !parsed.load_buffer_inplace(bytes.data() + 2, bytes.size() - 2,
                                        pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf16_le))
            return -1;
        times.push_back(bench::MsSince(start));
    }
    return bench::Median(times);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(bench::kMinRuns, std::atoi(argv[1])) : bench::kMinRuns;
    const int topics = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path program = folder / "Brennic";
    const fs::path root = MakePrivateEnvironment("bench_window");
    if (root.empty()) return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::vector<std::string> command = {program.string()};
    double floorMs = 0;
    if (topics > 0) {
        const fs::path map = BuildBenchMap(folder, root, topics);
        if (map.empty()) {
            std::fprintf(stderr, "cannot build the map of %d topics\n", topics);
            return 1;
        }
        floorMs = parseFloorMs(map, runs);
        if (floorMs <= 0) {
            std::fprintf(stderr, "cannot parse the map's Document.xml\n");
            return 1;
        }
        command.push_back(map.string());
    }

    const fs::path report = root / "first-paint";
    setenv("BN_REPORT_FIRST_PAINT", report.c_str(), 1);
    std::vector<double> times;
    std::vector<long> peaks;
    std::printf("run  first paint (ms)  peak memory (MB)\n");
    for (int run = 0; run < runs; ++run) {
        fs::remove(report);
        std::vector<char*> args;
        for (const std::string& a : command)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const auto start = std::chrono::system_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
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
    const double median = bench::Median(times);
    const double peakMb = *std::max_element(peaks.begin(), peaks.end()) / 1024.0;
    std::printf("median %.1f ms (best %.1f ms, worst %.1f ms); peak memory %.1f to %.1f MB\n", median,
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                *std::min_element(peaks.begin(), peaks.end()) / 1024.0, peakMb);
    if (topics > 0) {
        const double ratio = median / floorMs;
        std::printf("map of %d topics: floor (inflate + parse) %.1f ms; to the map shown %.2fx the floor "
                    "(goal 3x: %s); peak %.1f MB (goal 140 MB: %s)\n",
                    topics, floorMs, ratio, ratio <= 3 ? "met" : "MISSED", peakMb, peakMb < 140 ? "met" : "MISSED");
    } else {
        std::printf("without a map: goal under 1000 ms (%s) and 100 MB (%s)\n", median < 1000 ? "met" : "MISSED",
                    peakMb < 100 ? "met" : "MISSED");
    }
    fs::remove_all(root);
    return 0;
}
