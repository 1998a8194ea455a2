// bench_window [RUNS] [TOPICS]: starts <program folder>/Brennic RUNS times (5 by default) in a
// registry and settings folder of its own (the start screen switched off through its setting) and
// prints for each run the time from the process start to the first paint of the main window once
// the start is over, and the program's peak memory by then. The window paints on the display of the
// environment, or offscreen when there is none.
//
// Without TOPICS the program starts with an empty map; goal: under 1 s and 100 MB. With TOPICS it is
// given a map of that many topics on the command line (three levels, a caption and a short note
// each, built with bndoc through the native adapter), and the time is set against a floor measured
// in the same run: inflating the map's Document.xml and parsing it with pugixml. Goals: within 3x
// the floor and under 140 MB.
#include "platform/registry/Key.h"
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

// Runs a program of the program folder to its end; its exit status, or -1 when it cannot start.
int runTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A map of `topics` topics in bndoc's JSON form: 30 top-level topics, 10 below each, the rest below those.
void writeMapJson(const fs::path& path, int topics)
{
    std::ofstream json(path);
    const char* note = R"({"rtf": "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A short note of the topic.\\par}"})";
    const int roots = std::min(30, topics), middles = std::min(roots * 10, topics - roots);
    const int leaves = topics - roots - middles;
    int made = 0;
    auto topic = [&](int n) { return "{\"name\": \"Topic " + std::to_string(n) + "\", \"note\": " + note; };
    json << "{\"properties\": {\"name\": \"Big map\"}, \"tasks\": [";
    for (int r = 0; r < roots; ++r) {
        json << (r ? ", " : "") << topic(made++) << ", \"subtasks\": [";
        const int myMiddles = middles / roots + (r < middles % roots ? 1 : 0);
        for (int m = 0; m < myMiddles; ++m) {
            const int index = r + m * roots; // the middle topic's place among all of them
            json << (m ? ", " : "") << topic(made++) << ", \"subtasks\": [";
            const int myLeaves = middles ? leaves / middles + (index < leaves % middles ? 1 : 0) : 0;
            for (int l = 0; l < myLeaves; ++l)
                json << (l ? ", " : "") << topic(made++) << "}";
            json << "]}";
        }
        json << "]}";
    }
    json << "]}\n";
}

// The floor: Document.xml of the map inflated and parsed, the fastest of `runs`.
double parseFloorMs(const fs::path& map, int runs)
{
    double best = 0;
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
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int topics = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path program = folder / "Brennic";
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
    // Nothing may wait for a user: no start screen, and the plug-in keys exist.
    bn::reg::Key key;
    for (const char16_t* path : {u"SOFTWARE\\BN\\Brennic\\Adapters", u"SOFTWARE\\BN\\Brennic\\Addins"})
        key.create(HKEY_LOCAL_MACHINE, path);
    key.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Settings");
    key.setString(u"DontShowStartScreen", u"TRUE");

    std::vector<std::string> command = {program.string()};
    double floorMs = 0;
    if (topics > 0) {
        const fs::path json = root / "map.json", map = root / "map.bnp";
        writeMapJson(json, topics);
        if (runTool({(folder / "bnregsvr").string(), (folder / "BNXmlAdapter.so").string()}) != 0 ||
            runTool({(folder / "bndoc").string(), "build", json.string(), map.string()}) != 0) {
            std::fprintf(stderr, "cannot build the map of %d topics\n", topics);
            return 1;
        }
        floorMs = parseFloorMs(map, 3);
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
    const double best = *std::min_element(times.begin(), times.end());
    const double peakMb = *std::max_element(peaks.begin(), peaks.end()) / 1024.0;
    std::printf("best %.1f ms, worst %.1f ms; peak memory %.1f to %.1f MB\n", best,
                *std::max_element(times.begin(), times.end()), *std::min_element(peaks.begin(), peaks.end()) / 1024.0,
                peakMb);
    if (topics > 0) {
        const double ratio = best / floorMs;
        std::printf("map of %d topics: floor (inflate + parse) %.1f ms; to the map shown %.2fx the floor "
                    "(goal 3x: %s); peak %.1f MB (goal 140 MB: %s)\n",
                    topics, floorMs, ratio, ratio <= 3 ? "met" : "MISSED", peakMb, peakMb < 140 ? "met" : "MISSED");
    } else {
        std::printf("without a map: goal under 1000 ms (%s) and 100 MB (%s)\n", best < 1000 ? "met" : "MISSED",
                    peakMb < 100 ? "met" : "MISSED");
    }
    fs::remove_all(root);
    return 0;
}
