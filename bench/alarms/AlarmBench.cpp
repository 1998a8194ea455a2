// bench_alarms [RUNS]: the notifier's reload of its watched maps (the list and every map read for its
// marked topics, as its reader does it away from the window) against opening the same maps with
// CDocumentFile alone, at two sizes: 50 maps of 1,000 topics and 20 maps of 30,000 topics, one topic
// in 20 marked for alarms. Each step runs RUNS times (7 by default, at least 5), the two taking turns;
// times are medians, memory from the first run from a trimmed heap.
// Goals: the reload within 1.2 times the opening alone at both sizes; at the larger size its peak
// memory above the idle process at most 3 times the largest Document.xml (at the smaller, the topics
// the reload hands back, 2,500 of them, outweigh a map of 0.6 MB: the figure is shown, not judged).
#include "Addapters/xml/CDocumentFile.h"
#include "Addins/Alarm/common/AlarmClock.h"
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "BenchMedian.h"
#include "BenchSupport.h"
#include "platform/com/Bstr.h"

#include <zip.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kMarkedEvery = 20;

struct Size {
    int maps;
    int topics;
};
constexpr Size kSizes[] = {{50, 1000}, {20, 30000}};

// One topic as the native format writes it, with a few text attributes and a note.
void AppendTask(std::u16string& xml, int n, bool open)
{
    const std::u16string id = bn::com::utf8ToUtf16(std::to_string(n + 1));
    const std::u16string day = bn::com::utf8ToUtf16(std::to_string(1 + n % 28) + "/" + std::to_string(1 + n % 12) + "/2026");
    xml += u"\t<task id=\"" + id + u"\" name=\"Topic " + id + u"\" priority=\"" + std::u16string(1, char16_t(u'0' + n % 10)) +
           u"\" complete=\"" + bn::com::utf8ToUtf16(std::to_string(n % 101)) + u"\" start=\"" + day + u"\" end=\"" +
           day + (n % 3 ? u".4" : u"") + u"\" resources=\"Ann, Bob\" font=\"Arial\" back=\"16777215\">\r\n";
    xml += u"\t\t<notes>{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 The plan, what was agreed and by when.\\par}</notes>\r\n";
    xml += u"\t\t<attributes name=\"Owner\" value=\"Team " + std::u16string(1, char16_t(u'A' + n % 26)) + u"\"/>\r\n";
    if (n % kMarkedEvery == 0) xml += u"\t\t<attributes name=\"Alarm\" value=\"TRUE\"/>\r\n";
    if (!open) xml += u"\t</task>\r\n";
}

// Document.xml of one map of `topics` (at least 100) topics: 50 top-level topics, up to 20 children
// each, the rest below those.
std::string DocumentXml(int map, int topics)
{
    std::u16string xml = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<project name=\"Map " +
                         bn::com::utf8ToUtf16(std::to_string(map)) + u"\">\r\n<tasks name=\"Map\">\r\n";
    const int children = std::min(20, (topics - 50) / 50);
    const int perChild = (topics - 50 - 50 * children) / (50 * children);
    int n = 0;
    for (int r = 0; r < 50; ++r) {
        AppendTask(xml, n++, true);
        for (int c = 0; c < children; ++c) {
            AppendTask(xml, n++, true);
            const int grandchildren = (r == 49 && c == children - 1) ? topics - n : perChild;
            for (int g = 0; g < grandchildren; ++g)
                AppendTask(xml, n++, false);
            xml += u"\t</task>\r\n";
        }
        xml += u"\t</task>\r\n";
    }
    xml += u"</tasks>\r\n</project>\r\n";
    std::string bytes("\xFF\xFE", 2);
    bytes.reserve(2 + xml.size() * 2);
    for (char16_t c : xml) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

void WriteMap(const fs::path& path, const std::string& document)
{
    zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    if (!z || zipOpenNewFileInZip(z, "Document.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) != ZIP_OK ||
        zipWriteInFileInZip(z, document.data(), unsigned(document.size())) != ZIP_OK || zipCloseFileInZip(z) != ZIP_OK ||
        zipClose(z, nullptr) != ZIP_OK)
        die("cannot write " + path.string());
}

// One size: its maps written and listed, both steps measured, the figures printed.
void Run(const fs::path& dir, const Size& size, int runs)
{
    std::vector<std::u16string> paths;
    size_t largest = 0;
    int topics = 0;
    for (int m = 0; m < size.maps; ++m) {
        const std::string document = DocumentXml(m, size.topics);
        largest = std::max(largest, document.size());
        const fs::path path = dir / ("Map " + std::to_string(size.topics) + "-" + std::to_string(m) + ".bnp");
        WriteMap(path, document);
        paths.push_back(bn::com::utf8ToUtf16(path.string()));
    }
    const fs::path list = AlarmFileList::FilePath();
    if (AlarmFileList::Write(list, paths) != 0) die("cannot write the list");
    const DATE today = AlarmClock::Today();
    {
        CAlarmConfig read(CAlarmConfig::Form::Notifier, CAlarmConfig::Start::Empty);
        read.ReadWatchedMaps(list, today);
        for (const AlarmFileEntry& entry : read.FileList())
            topics += entry.alarmTopicCount;
        if (read.FileList().size() != size_t(size.maps) || read.AlarmTopics().size() != size_t(topics) ||
            topics != size.maps * ((size.topics + kMarkedEvery - 1) / kMarkedEvery))
            die("the maps were not read as written");
    }

    const auto openAlone = [&] {
        for (const std::u16string& path : paths) {
            CDocumentFile file;
            if (!file.Open(path)) die("cannot open a map");
        }
    };
    const auto reloadAll = [&] {
        CAlarmConfig read(CAlarmConfig::Form::Notifier, CAlarmConfig::Start::Empty);
        read.ReadWatchedMaps(list, today);
    };
    // What the reload does besides opening the maps and reading their topics: the list file, and
    // whether each listed file is there.
    const auto listAlone = [&] {
        for (const std::u16string& path : AlarmFileList::Load(list).paths)
            if (!fs::exists(bn::com::utf16ToUtf8(path))) die("a listed map is missing");
    };
    // The steps take turns, so that what else the machine does weighs on them alike.
    Measure open = measure(openAlone);
    Measure reload = measure(reloadAll);
    std::vector<double> openTimes{open.ms}, reloadTimes{reload.ms}, listTimes{measure(listAlone).ms};
    for (int i = 1; i < runs; ++i) {
        openTimes.push_back(measure(openAlone, false).ms);
        reloadTimes.push_back(measure(reloadAll, false).ms);
        listTimes.push_back(measure(listAlone, false).ms);
    }
    open.ms = bench::Median(openTimes);
    reload.ms = bench::Median(reloadTimes);
    const double listMs = bench::Median(listTimes);

    const double ratio = reload.ms / open.ms;
    const double memory = double(reload.growthKb) * 1024 / double(largest);
    std::printf("bench_alarms: %d maps of %d topics, %d marked in all; largest Document.xml %.1f MB; median of %d runs\n",
                size.maps, size.topics, topics, double(largest) / (1 << 20), runs);
    std::printf("  open alone (floor): %8.1f ms   peak +%ld KB\n", open.ms, open.growthKb);
    std::printf("  full reload:        %8.1f ms   peak +%ld KB\n", reload.ms, reload.growthKb);
    // Where the reload's time beyond the floor goes.
    std::printf("    of which the list file and the files' checks: %.1f ms; reading the marked topics out of the\n"
                "    opened maps (%d topics, %d entries made): %.1f ms\n",
                listMs, size.maps * size.topics, topics, reload.ms - open.ms - listMs);
    std::printf("  reload / open: %.2f (goal <= 1.20) %s\n", ratio, ratio <= 1.2 ? "met" : "MISSED");
    if (size.topics >= 10000)
        std::printf("  reload peak / largest Document.xml: %.2f (goal <= 3.00) %s\n", memory, memory <= 3 ? "met" : "MISSED");
    else
        std::printf("  reload peak / largest Document.xml: %.2f (not judged at this size)\n", memory);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(bench::kMinRuns, std::atoi(argv[1])) : 7;
    const fs::path dir = fs::temp_directory_path() / ("bench_alarms-" + std::to_string(getpid()));
    fs::create_directories(dir / "registry");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("BN_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    for (const Size& size : kSizes)
        Run(dir, size, runs);
    fs::remove_all(dir);
    return 0;
}
