// bench_shared_entry [RUNS]: `bndoc dump` of a map of MindManager whose 40 attachments name one entry
// of 100 MiB, against the floor of the same map with one attachment, read through the MindManager 6
// adapter and the stand-in it starts (both registered into a registry of the benchmark's own). Each
// runs RUNS times (5 by default, at least 5), the median counts. Goal: the 40 attachments within 3
// times the one: the entry is unpacked once, not once an attachment (it took 28 times as long: 78.7 s
// against 2.8 s). Later its unpacked copy was copied and flushed into each attachment's temporary
// file and read into a block of its own before it was found equal (7.25 times: 15.9 s against
// 2.2 s); now those files are read-only links to that copy, and a file of bytes held already is
// compared as it is read (1.51 times: 3.5 s against 2.3 s).
#include "BenchMedian.h"
#include "BenchSupport.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace
{

constexpr int kShared = 40;
constexpr size_t kEntryMb = 100;

// A map whose central topic has `attachments` attachments, all naming bin/BIG.bin: 100 MiB of
// decimal digits, which pack to about 40 %.
void writeMap(const fs::path& path, int attachments)
{
    std::string list;
    for (int i = 0; i < attachments; ++i)
        list += "<ap:AttachmentData Index=\"" + std::to_string(i) + "\" FileName=\"big" + std::to_string(i) +
                ".bin\"><cor:Uri xsi:nil=\"false\">mmarch://bin/BIG.bin</cor:Uri></ap:AttachmentData>";
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><ap:Map Dirty=\"0000000000000001\" "
        "OId=\"BwcHBwcHBwcHBwcHBwcHBw==\" Gen=\"0000000000000000\" "
        "xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
        "xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><ap:OneTopic><ap:Topic Dirty=\"0000000000000001\" "
        "OId=\"AQEBAQEBAQEBAQEBAQEBAQ==\" Gen=\"0000000000000000\"><ap:AttachmentGroup>" +
        list + "</ap:AttachmentGroup></ap:Topic></ap:OneTopic></ap:Map>";
    std::string digits(1u << 20, '0');
    uint32_t x = 1;
    for (char& c : digits)
        c = char('0' + ((x = x * 1664525u + 1013904223u) >> 24) % 10);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    bool ok = zip && zipOpenNewFileInZip64(zip, "Document.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                           Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
              zipWriteInFileInZip(zip, xml.data(), unsigned(xml.size())) == ZIP_OK && zipCloseFileInZip(zip) == ZIP_OK;
    ok = ok && zipOpenNewFileInZip64(zip, "bin/BIG.bin", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    for (size_t i = 0; ok && i < kEntryMb; ++i)
        ok = zipWriteInFileInZip(zip, digits.data(), unsigned(digits.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    if (!zip || zipClose(zip, nullptr) != ZIP_OK || !ok) die("cannot write " + path.string());
}

void run(const std::string& command, const char* what)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) die(what);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = std::max(bench::kMinRuns, argc > 1 ? std::atoi(argv[1]) : bench::kMinRuns);
    const fs::path dir = prepareAdapter("bench-shared-entry");
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    run("'" + (bin / "bnregsvr").string() + "' '" + (bin / "BNMM6Adapter.so").string() + "'", "registering the adapter");
    run("'" + (bin / "bnmindmanager").string() + "' -RegServer", "registering the stand-in");
    const fs::path one = dir / "one.mmap", shared = dir / "shared.mmap";
    writeMap(one, 1);
    writeMap(shared, kShared);
    const auto dump = [&](const fs::path& map) {
        return [&bin, map] { run("'" + (bin / "bndoc").string() + "' dump '" + map.string() + "'", "dumping a map"); };
    };
    const double floorMs = bench::MedianMs(runs, dump(one));
    const double sharedMs = bench::MedianMs(runs, dump(shared));
    const double ratio = sharedMs / floorMs;
    std::printf("bndoc dump, one attachment of an entry of %zu MiB: %.0f ms (floor)\n", kEntryMb, floorMs);
    std::printf("bndoc dump, %d attachments of that entry: %.0f ms, %.2f x the floor (goal <= 3): %s\n", kShared,
                sharedMs, ratio, bench::Verdict(ratio <= 3));
    finish(dir);
    return 0;
}
