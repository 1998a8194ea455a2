// bench_attachments [ATTACHMENTS] [BYTES] [RUNS]: builds a map with ATTACHMENTS topics (10,000 by
// default), each holding one attachment of about BYTES bytes (2,000 by default), saves it through the
// registered BNXmlAdapter.so as .bnp and opens it again. Opening reads every attachment entry of the
// archive; the goal is an open in about the time the map takes to build. Save and open run RUNS times
// (5 by default, at least 5); their times are the median run.
//
// bench_attachments --boundary: the largest attachment a document holds, 200 MiB, saved and read
// back, and one byte more refused by the save; and a map whose XML is blank beyond what a reader
// believes of so small a file, which is not saved (it could not be opened again). Needs about 1 GB
// of memory for a few seconds, which is why it is a benchmark and not a test.
#include "BenchMedian.h"
#include "BenchSupport.h"

#include "Addapters/xml/CDocumentFile.h"
#include "platform/com/ComBstr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

CComPtr<ITask> addTopic(HeadlessDocumentData* host, const std::u16string& name)
{
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    CComPtr<ITask> task;
    check(roots->Add(-1, CComBSTR(name), &task), "adding a topic");
    return task;
}

HRESULT attach(ITask* task, const std::u16string& name, const BYTE* bytes, size_t size)
{
    CComPtr<IAttachments> attachments;
    check(task->get_Attachments(&attachments), "getting the attachments");
    CComPtr<IAttachment> attachment;
    check(attachments->Add(&attachment), "adding an attachment");
    attachment->put_FileName(CComBSTR(name));
    attachment->put_TimeModified(38718.5);
    return attachment->AttachMemBuffer(const_cast<BYTE*>(bytes), UINT(size));
}

// Attachment sizes of the topics in the map, in order; -1 for a topic without an attachment.
std::vector<long long> attachmentSizes(HeadlessDocumentData* host)
{
    CComPtr<ITaskList> roots;
    host->Tree()->get_RootTasks(&roots);
    LONG count = 0;
    roots->get_Count(&count);
    std::vector<long long> sizes;
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> task;
        roots->get_Tasks(i, &task);
        CComPtr<IAttachments> attachments;
        task->get_Attachments(&attachments);
        LONG n = 0;
        attachments->Count(&n);
        CComPtr<IAttachment> attachment;
        LONG size = -1;
        if (n > 0 && SUCCEEDED(attachments->Item(0, &attachment))) attachment->FileSize(&size);
        sizes.push_back(size);
    }
    return sizes;
}

int scale(int count, size_t bytes, int runs)
{
    const fs::path dir = prepareAdapter("bench_attachments");
    const std::string bnp = (dir / "attachments.bnp").string();
    std::vector<BYTE> content(bytes + 64);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = BYTE("Lines of a small text file, as attachments often are.\n"[i % 54]);
    Measure build, save;
    {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        build = measure([&] {
            for (int i = 0; i < count; ++i) {
                const std::u16string name = u"file " + bn::com::utf8ToUtf16(std::to_string(i)) + u".txt";
                // Sizes differ a little, so the entries do not all compress alike.
                check(attach(addTopic(host, name), name, content.data() + i % 64, bytes), "attaching");
            }
        });
        save = median(runs, [&] { check(adapter->FileSaveAs(CComBSTR(bnp)), "saving"); });
        adapter->Disconnect();
    }
    Measure open;
    std::vector<double> openTimes;
    for (int run = 0; run < runs; ++run) {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        const Measure m = measure([&] { check(adapter->FileOpen(0, CComBSTR(bnp), nullptr), "opening"); }, run == 0);
        openTimes.push_back(m.ms);
        if (run == 0) open.peakKb = m.peakKb, open.growthKb = m.growthKb;
        const std::vector<long long> sizes = attachmentSizes(host);
        if (sizes.size() != size_t(count)) die("the map read back has " + std::to_string(sizes.size()) + " topics");
        for (long long size : sizes)
            if (size != (long long)bytes) die("an attachment was read back with " + std::to_string(size) + " bytes");
        adapter->Disconnect();
    }
    open.ms = bench::Median(openTimes);
    // The archive alone: Document.xml parsed and every attachment entry inflated, without the model.
    const Measure archive = median(runs, [&] {
        CDocumentFile file;
        if (!file.Open(bn::com::utf8ToUtf16(bnp))) die("cannot read the archive");
        bn::zip::Bytes content;
        for (const pugi::xpath_node& node : file.Document().select_nodes("//attachment"))
            if (file.ReadAttachment(bn::com::utf8ToUtf16(node.node().attribute("file_name").value()), content) !=
                CDocumentFile::Entry::Found)
                die("an attachment entry cannot be read");
    });
    std::printf("%d attachments of %zu bytes; .bnp %.1f MB\n", count, bytes, fs::file_size(bnp) / 1048576.0);
    std::printf("%-34s %9.1f ms %9.1f MB growth\n", "build the map (model calls)", build.ms, build.growthKb / 1024.0);
    std::printf("%-34s %9.1f ms %9.1f MB growth\n", "save .bnp", save.ms, save.growthKb / 1024.0);
    std::printf("%-34s %9.1f ms %9.1f MB growth   %.2fx the build\n", "open .bnp", open.ms, open.growthKb / 1024.0,
                open.ms / build.ms);
    std::printf("%-34s %9.1f ms %9.1f MB growth\n", "  the archive alone, no model", archive.ms,
                archive.growthKb / 1024.0);
    finish(dir);
    return 0;
}

int boundary()
{
    const fs::path dir = prepareAdapter("bench_attachments");
    const size_t limit = size_t(CDocumentFile::MaxAttachmentSize);
    // Zero pages of an anonymous mapping: the source costs no memory until it is copied.
    void* zeros = mmap(nullptr, limit + 1, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (zeros == MAP_FAILED) die("cannot map the attachment's bytes");
    const auto* bytes = static_cast<const BYTE*>(zeros);
    const std::string fits = (dir / "fits.bnp").string(), over = (dir / "over.bnp").string();
    HRESULT overSaved = E_FAIL;
    Measure save = {}, open = {};
    {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        check(attach(addTopic(host, u"fits"), u"fits.bin", bytes, limit), "attaching 200 MiB");
        save = measure([&] { check(adapter->FileSaveAs(CComBSTR(fits)), "saving 200 MiB"); });
        host->DeleteContents();
        check(attach(addTopic(host, u"over"), u"over.bin", bytes, limit + 1), "attaching 200 MiB + 1");
        overSaved = adapter->FileSaveAs(CComBSTR(over));
        adapter->Disconnect();
    }
    std::vector<long long> sizes;
    {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        open = measure([&] { check(adapter->FileOpen(0, CComBSTR(fits), nullptr), "opening 200 MiB"); });
        sizes = attachmentSizes(host);
        adapter->Disconnect();
    }
    munmap(zeros, limit + 1);
    // A note of blanks: its XML deflates far beyond what a reader believes of the file's size.
    HRESULT blankSaved = S_OK;
    std::string blankReason;
    {
        CComPtr<HeadlessDocumentData> host;
        CComPtr<IBNAdapter> adapter;
        connectAdapter(host, adapter);
        CComPtr<ITaskNote> note;
        addTopic(host, u"blank")->get_Note(&note);
        note->put_Notes(CComBSTR(std::u16string(size_t(CDocumentFile::FreeInflation) / 2 + 1024, u' ')));
        blankSaved = adapter->FileSaveAs(CComBSTR((dir / "blank.bnp").string()));
        CComPtr<IErrorInfo> info;
        CComBSTR description;
        if (GetErrorInfo(0, &info) == S_OK && info && SUCCEEDED(info->GetDescription(&description)))
            blankReason = description.toUtf8();
        adapter->Disconnect();
    }
    const bool fitsKept = sizes.size() == 1 && sizes[0] == (long long)limit;
    std::printf("200 MiB attachment: saved in %.0f ms, read back in %.0f ms (%.0f MB peak): %s\n", save.ms, open.ms,
                open.peakKb / 1024.0, fitsKept ? "kept whole" : "LOST");
    std::printf("200 MiB + 1 byte: save %s\n", FAILED(overSaved) ? "refused" : "ACCEPTED");
    std::printf("64 MiB of blank XML: save %s%s\n", FAILED(blankSaved) ? "refused: " : "ACCEPTED",
                blankReason.c_str());
    const bool blankRefused = FAILED(blankSaved) && !fs::exists(dir / "blank.bnp");
    finish(dir);
    return fitsKept && FAILED(overSaved) && blankRefused ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--boundary") == 0) return boundary();
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const long long bytes = argc > 2 ? std::atoll(argv[2]) : 2000;
    const int runs = argc > 3 ? std::max(bench::kMinRuns, std::atoi(argv[3])) : bench::kMinRuns;
    if (count <= 0 || bytes <= 0) die("usage: bench_attachments [ATTACHMENTS] [BYTES] [RUNS] | --boundary");
    return scale(count, size_t(bytes), runs);
}
