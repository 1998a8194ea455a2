// bench_docs [TOPICS] [RUNS]: builds a map (30,000 topics by default) with notes, attributes and fonts,
// saves it through the registered BNXmlAdapter.so as .bnp and .bn, opens both again, and prints
// time and peak memory of each step next to floors measured in the same run on the same Document.xml:
//   open floor: inflate the entry and parse it with pugixml, nothing else;
//   save floor: deflate the same bytes at level 8 and write them to a file, nothing else.
// Each step runs RUNS times (5 by default, at least 5): memory is taken from the first run, which
// starts from a trimmed heap, and time is the median run. The goal: open + save of the .bnp within
// 1.3x of the two floors together.
#include "BenchMedian.h"
#include "BenchSupport.h"
#include "bndoc/HeadlessDocumentData.h"

#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// The map: 50 top-level topics with 20 subtopics each, and the rest spread below those.
void buildMap(HeadlessDocumentData* host, int topics)
{
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    const std::u16string note =
        u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A note of a topic, long enough to be "
        u"typical: the plan, what was agreed, who does what and by when.\\par Second line.\\par}";
    // made numbers each topic in the order added, and fill varies every value with it: for topic
    // 401 the priority is 1, the start 38719.5, the end 38721, the duration 5.0, 98 percent
    // complete, owner Team L, code X-1 and Alarm 1.
    int made = 0;
    auto fill = [&](ITask* task, int n) {
        task->put_Priority(BNPriority(n % 10));
        task->put_StartDate(38718 + n % 400 + 0.5);
        task->put_EndDate(38720 + n % 400);
        task->put_Duration(n % 17 * 0.5);
        task->put_PercentComplete(n % 101);
        task->put_Resources(CComBSTR(u"Ann, Bob"));
        task->SetFontConverted(CComBSTR(u"Arial"), 10, 0xFFFFFF, n % 0xFFFFFF, VARIANT_FALSE, VARIANT_FALSE,
                               VARIANT_FALSE, 255);
        CComPtr<ITaskNote> taskNote;
        task->get_Note(&taskNote);
        taskNote->put_Notes(CComBSTR(note));
        CComPtr<ITaskAttributes> attributes;
        task->get_Attributes(&attributes);
        attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(n % 2 ? u"1" : u"0"));
        attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Team " + std::u16string(1, char16_t(u'A' + n % 26))));
        attributes->SetAttribute(CComBSTR(u"Code"), CComBSTR(u"X-" + std::u16string(1, char16_t(u'0' + n % 10))));
    };
    auto add = [&](ITaskList* list, ITask** out) {
        const std::u16string name = u"Topic " + bn::com::utf8ToUtf16(std::to_string(made));
        check(list->Add(-1, CComBSTR(name), out), "adding a topic");
        fill(*out, made++);
    };
    std::vector<CComPtr<ITaskList>> parents;
    // Each of up to 50 top-level topics takes up to 20 children; both loops stop as soon as
    // `topics` are made, so a map under 1,050 topics has no deeper level, and the children's
    // subtopic lists are kept in parents.
    for (int r = 0; r < 50 && made < topics; ++r) {
        CComPtr<ITask> root;
        add(roots, &root);
        CComPtr<ITaskList> children;
        root->get_Subtasks(&children);
        for (int c = 0; c < 20 && made < topics; ++c) {
            CComPtr<ITask> child;
            add(children, &child);
            CComPtr<ITaskList> grandchildren;
            child->get_Subtasks(&grandchildren);
            parents.push_back(grandchildren);
        }
    }
    // The rest are dealt to the children in turn: at 30,000 topics, 1,050 are made above, and the
    // 28,950 leaves give the first 950 children 29 each and the last 50 children 28. With one
    // topic parents stays empty, but the condition fails before the first modulo is taken.
    for (size_t i = 0; made < topics; i = (i + 1) % parents.size()) {
        CComPtr<ITask> leaf;
        add(parents[i], &leaf);
    }
    // The undo record of the adds is cleared before any save is measured.
    host->Tree()->ClearUndo();
}

// The save floor: the entry's bytes deflated raw at level 8, written to `path` and flushed to disk.
size_t deflateToFile(const std::vector<char>& in, const std::string& path)
{
    z_stream z{};
    // Negative window bits make a raw deflate stream with no zlib header or checksum, the form a
    // zip entry holds; level 8 is the level the floor is defined at.
    if (deflateInit2(&z, 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) die("deflateInit2");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) die("cannot create " + path);
    std::vector<unsigned char> out(1 << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    int rc = Z_OK;
    // deflate is called with Z_FINISH and a fresh 64 KiB buffer until the stream ends, each filled
    // part written out at once.
    while (rc != Z_STREAM_END) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = deflate(&z, Z_FINISH);
        if (rc == Z_STREAM_ERROR) die("deflate");
        const size_t produced = out.size() - z.avail_out;
        if (::write(fd, out.data(), produced) != ssize_t(produced)) die("cannot write " + path);
    }
    // total_out is the compressed size, printed as the deflated figure beside the sizes of the
    // .bnp and .bn files.
    const size_t written = z.total_out;
    deflateEnd(&z);
    ::fsync(fd);
    ::close(fd);
    return written;
}

void print(const char* step, const Measure& m, const Measure* floor = nullptr, double goal = 0)
{
    std::printf("%-34s %9.1f ms %9.1f MB peak %9.1f MB growth", step, m.ms, m.peakKb / 1024.0, m.growthKb / 1024.0);
    if (floor) {
        // A step of 150 ms over a floor of 100 ms prints 1.50x; a verdict is printed only when a
        // goal is given.
        const double ratio = m.ms / floor->ms;
        std::printf("   %5.2fx floor", ratio);
        if (goal > 0) std::printf(" (goal %.1fx: %s)", goal, ratio <= goal ? "met" : "MISSED");
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    const int topics = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int runs = argc > 2 ? std::max(bench::kMinRuns, std::atoi(argv[2])) : bench::kMinRuns;
    // A non-numeric TOPICS reads as 0 through atoi and so stops here with the usage line.
    if (topics <= 0) die("usage: bench_docs [TOPICS] [RUNS]");
    const fs::path dir = prepareAdapter("bench_docs");

    const std::string bnp = (dir / "map.bnp").string(), bn = (dir / "map.bn").string();
    Measure build, saveBnp, saveBn, openBnp, openBn;
    {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        build = measure([&] { buildMap(host, topics); });
        // Each save run writes the same file again from the one map built above.
        saveBnp = median(runs, [&] { check(adapter->FileSaveAs(CComBSTR(bnp)), "saving .bnp"); });
        saveBn = median(runs, [&] { check(adapter->FileSaveAs(CComBSTR(bn)), "saving .bn"); });
        adapter->Disconnect();
    }
    // Each open gets a new host and adapter, made outside the timed step, so no run starts from a
    // loaded tree; the topic count read back must equal `topics` or the benchmark stops.
    auto openOnce = [&](const std::string& path, bool fromTrimmedHeap) {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        Measure m = measure([&] { check(adapter->FileOpen(0, CComBSTR(path), nullptr), "opening"); }, fromTrimmedHeap);
        LONG count = 0;
        host->Tree()->get_CountTasks(&count);
        if (count != topics) die("the document read back has " + std::to_string(count) + " topics");
        adapter->Disconnect();
        return m;
    };
    auto open = [&](const std::string& path) {
        Measure result = openOnce(path, true);
        std::vector<double> times{result.ms};
        for (int i = 1; i < runs; ++i)
            times.push_back(openOnce(path, false).ms);
        result.ms = bench::Median(times);
        return result;
    };
    openBnp = open(bnp);
    openBn = open(bn);

    // The floors, on the Document.xml just written.
    size_t documentBytes = 0;
    // parsed lives outside the step so each run's parse replaces the last, and it is reset once
    // the floor is measured so its memory does not weigh on the save floor.
    pugi::xml_document parsed;
    const Measure openFloor = median(runs, [&] {
        bn::zip::ZipReader zip;
        std::vector<char> bytes;
        if (zip.open(bnp) != bn::zip::Error::None ||
            zip.extract("Document.xml", uint64_t(1) << 30, bytes) != bn::zip::Error::None)
            die("cannot read Document.xml");
        documentBytes = bytes.size();
        // The first two bytes are the UTF-16 LE byte-order mark; the rest is parsed in place in
        // the extracted buffer, without a copy.
        if (!parsed.load_buffer_inplace(bytes.data() + 2, bytes.size() - 2,
                                        pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf16_le))
            die("cannot parse Document.xml");
    });
    parsed.reset();
    // The entry is read again outside any timed step, so the save floor covers only deflate and
    // write.
    std::vector<char> entry;
    {
        bn::zip::ZipReader zip;
        if (zip.open(bnp) != bn::zip::Error::None ||
            zip.extract("Document.xml", uint64_t(1) << 30, entry) != bn::zip::Error::None)
            die("cannot read Document.xml back");
    }
    const std::string floorFile = (dir / "floor.deflated").string();
    size_t deflated = 0;
    const Measure saveFloor = median(runs, [&] { deflated = deflateToFile(entry, floorFile); });
    // Swapping with an empty vector frees the entry's buffer.
    std::vector<char>().swap(entry);

    // The two steps run one after the other, so their times add while memory is the larger of the
    // two figures.
    Measure openSave = openBnp, openSaveFloor = openFloor;
    openSave.ms += saveBnp.ms;
    openSave.peakKb = std::max(openBnp.peakKb, saveBnp.peakKb);
    openSave.growthKb = std::max(openBnp.growthKb, saveBnp.growthKb);
    openSaveFloor.ms += saveFloor.ms;
    openSaveFloor.peakKb = std::max(openFloor.peakKb, saveFloor.peakKb);
    openSaveFloor.growthKb = std::max(openFloor.growthKb, saveFloor.growthKb);

    std::printf("map of %d topics; Document.xml %.1f MB, deflated %.1f MB; .bnp %.1f MB, .bn %.1f MB\n", topics,
                documentBytes / 1048576.0, deflated / 1048576.0, fs::file_size(bnp) / 1048576.0,
                fs::file_size(bn) / 1048576.0);
    print("build the map (model calls)", build);
    print("floor open: inflate + parse", openFloor);
    print("floor save: deflate + write", saveFloor);
    print("open .bnp", openBnp, &openFloor);
    print("save .bnp", saveBnp, &saveFloor);
    // Only the combined row is judged, against the goal of 1.3 times the floors.
    print("open + save .bnp", openSave, &openSaveFloor, 1.3);
    print("open .bn", openBn, &openFloor);
    print("save .bn", saveBn, &saveFloor);

    finish(dir);
    return 0;
}
