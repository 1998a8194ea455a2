// bench_alarms [RUNS]: writes 20 maps of 30,000 topics, 1,500 of them marked for alarms, lists them
// as watched, and measures the notifier's full reload (the settings, the list and every map read for
// its marked topics) against opening the same maps with CDocumentFile alone. Each step runs RUNS
// times (5 by default, at least 5): memory from the first run, from a trimmed heap; time from the
// median run.
// Goals: the reload within 1.2 times the opening alone; its peak memory above the idle process at
// most 3 times the largest Document.xml.
#include "Addapters/xml/CDocumentFile.h"
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "BenchMedian.h"
#include "BenchSupport.h"
#include "platform/com/Bstr.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kMaps = 20;
constexpr int kTopics = 30000;
constexpr int kMarkedEvery = 20; // 1,500 of 30,000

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

// Document.xml of one map: 50 top-level topics, 20 children each, the rest below those.
std::string DocumentXml(int map)
{
    std::u16string xml = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<project name=\"Map " +
                         bn::com::utf8ToUtf16(std::to_string(map)) + u"\">\r\n<tasks name=\"Map\">\r\n";
    const int perChild = (kTopics - 50 - 1000) / 1000;
    int n = 0;
    for (int r = 0; r < 50; ++r) {
        AppendTask(xml, n++, true);
        for (int c = 0; c < 20; ++c) {
            AppendTask(xml, n++, true);
            const int grandchildren = (r == 49 && c == 19) ? kTopics - n : perChild;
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

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(bench::kMinRuns, std::atoi(argv[1])) : bench::kMinRuns;
    const fs::path dir = fs::temp_directory_path() / ("bench_alarms-" + std::to_string(getpid()));
    fs::create_directories(dir / "registry");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("BN_REGISTRY_DIR", (dir / "registry").c_str(), 1);

    std::vector<std::u16string> paths;
    size_t largest = 0;
    for (int m = 0; m < kMaps; ++m) {
        const std::string document = DocumentXml(m);
        largest = std::max(largest, document.size());
        const fs::path path = dir / ("Map " + std::to_string(m) + ".bnp");
        WriteMap(path, document);
        paths.push_back(bn::com::utf8ToUtf16(path.string()));
    }
    if (AlarmFileList::Write(AlarmFileList::FilePath(), paths) != 0) die("cannot write the list");

    CAlarmConfig config(CAlarmConfig::Form::Notifier);
    if (config.FileList().size() != size_t(kMaps) || config.AlarmTopics().size() != size_t(kMaps * kTopics / kMarkedEvery))
        die("the maps were not read as written");
    config = CAlarmConfig(CAlarmConfig::Form::AddIn); // nothing held while measuring

    const Measure open = median(runs, [&] {
        for (const std::u16string& path : paths) {
            CDocumentFile file;
            if (!file.Open(path)) die("cannot open a map");
        }
    });
    const Measure reload = median(runs, [&] {
        CAlarmConfig reloaded(CAlarmConfig::Form::Notifier);
    });

    const double ratio = reload.ms / open.ms;
    const double memory = double(reload.growthKb) * 1024 / double(largest);
    std::printf("bench_alarms: %d maps of %d topics, %d marked each; largest Document.xml %.1f MB\n", kMaps, kTopics,
                kTopics / kMarkedEvery, double(largest) / (1 << 20));
    std::printf("  open alone (floor): %8.1f ms   peak +%ld KB\n", open.ms, open.growthKb);
    std::printf("  full reload:        %8.1f ms   peak +%ld KB\n", reload.ms, reload.growthKb);
    std::printf("  reload / open: %.2f (goal <= 1.20) %s\n", ratio, ratio <= 1.2 ? "met" : "MISSED");
    std::printf("  reload peak / largest Document.xml: %.2f (goal <= 3.00) %s\n", memory, memory <= 3 ? "met" : "MISSED");
    fs::remove_all(dir);
    return 0;
}
