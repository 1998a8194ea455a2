// Small map files made to take gigabytes: one attachment entry named by a hundred attachments, a
// note that shows one large picture a thousand times, and Document.xml of tens of millions of empty
// elements or of one element nested millions deep. Each is built here, opened in a child process
// whose peak memory is measured: the entry is unpacked once, the picture drawn once, and the
// elements are refused, with the reason, before any tree is built.
#include "NotePictureFixtures.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "standins/mindmanager/CMmAttachments.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MapState.h"
#include "standins/mindmanager/MmapFile.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr long kSlack = 4; // the sanitizer's allocator keeps freed memory and adds its own
#else
constexpr long kSlack = 1;
#endif

// An archive whose one entry is `head`, then `unit` `count` times, then `tail`, written as it is
// made: the entry is never whole in memory.
bool writeRepeated(zipFile zip, const std::string& name, const std::string& head, const std::string& unit, size_t count,
                   const std::string& tail)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0) != ZIP_OK)
        return false;
    bool ok = zipWriteInFileInZip(zip, head.data(), unsigned(head.size())) == ZIP_OK;
    std::string block;
    for (size_t i = 0; i < 4096; ++i)
        block += unit;
    for (size_t done = 0; ok && done < count;) {
        const size_t n = std::min<size_t>(4096, count - done);
        ok = zipWriteInFileInZip(zip, block.data(), unsigned(n * unit.size())) == ZIP_OK;
        done += n;
    }
    ok = ok && zipWriteInFileInZip(zip, tail.data(), unsigned(tail.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// A map whose central topic has `count` attachments, "a0.bin" on, each in an entry of its own
// ("bin/A0.bin" on) that `write` adds to the archive, given the entry's name and the number.
bool writeAttachmentsMap(const std::string& path, int count,
                         const std::function<bool(zipFile zip, const std::string& entry, int i)>& write)
{
    std::string attachments;
    for (int i = 0; i < count; ++i)
        attachments += "<ap:AttachmentData Index=\"" + std::to_string(i) + "\" FileName=\"a" + std::to_string(i) +
                       ".bin\"><cor:Uri xsi:nil=\"false\">mmarch://bin/A" + std::to_string(i) +
                       ".bin</cor:Uri></ap:AttachmentData>";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    bool ok = zip && writeRepeated(zip, "Document.xml",
                                   mapXml(centralXml("<ap:AttachmentGroup>" + attachments + "</ap:AttachmentGroup>")),
                                   "", 0, "");
    for (int i = 0; ok && i < count; ++i)
        ok = write(zip, "bin/A" + std::to_string(i) + ".bin", i);
    return zip && zipClose(zip, nullptr) == ZIP_OK && ok;
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Outcome {
    bool opened = false;
    std::string error; // or, when opened, what the check found
    long growthMb = 0; // peak resident memory of the open beyond what the process held before
};

// Opens the map in a child process; `check` tells what the opened map holds (given the map, or the
// state its objects are made over).
template <class Check> Outcome openInChild(const std::string& path, Check check)
{
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const long before = residentKb();
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        const auto state = std::make_shared<MapState>();
        std::string error;
        const bool opened = readMmap(path, state->doc, error);
        std::string report = opened ? std::string("1") : "0" + error;
        if constexpr (std::is_invocable_v<Check, const std::shared_ptr<MapState>&>) {
            if (opened) report += check(state);
        } else {
            if (opened) report += check(state->doc);
        }
        [[maybe_unused]] const ssize_t n = ::write(pipe[1], report.data(), report.size());
        _exit(0);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    ::close(pipe[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Outcome out;
    out.opened = !report.empty() && report[0] == '1';
    out.error = report.empty() ? "the child died" : report.substr(1);
    out.growthMb = (usage.ru_maxrss - before) / 1024;
    return out;
}

TEST(HostileMaps, AnAttachmentEntryNamedByManyAttachmentsIsUnpackedOnce)
{
    const std::string path = bn::test::makeTempDir("hostile") + "/shared.mmap";
    constexpr size_t kEntryMb = 48;
    std::string attachments;
    for (int i = 0; i < 100; ++i)
        attachments += "<ap:AttachmentData Index=\"" + std::to_string(i) + "\" FileName=\"big" + std::to_string(i) +
                       ".bin\"><cor:Uri xsi:nil=\"false\">mmarch://bin/BIG.bin</cor:Uri></ap:AttachmentData>";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    ASSERT_TRUE(writeRepeated(zip, "Document.xml",
                              mapXml(centralXml("<ap:AttachmentGroup>" + attachments + "</ap:AttachmentGroup>")), "", 0,
                              ""));
    ASSERT_TRUE(writeRepeated(zip, "bin/BIG.bin", "", std::string(1024, 'x'), kEntryMb * 1024, ""));
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    const std::string saved = path + ".saved.mmap";
    const Outcome out = openInChild(path, [&](const MapDocument& map) {
        const auto& list = map.central().attachments;
        bool shared = list.size() == 100;
        for (const MapAttachment& a : list)
            shared = shared && a.bytes.shares(list[0].bytes) && a.bytes.size() == kEntryMb << 20;
        std::string error;
        const bool written = writeMmap(saved, map, error);
        return std::string(shared ? "shared" : "copied") + (written ? "" : " " + error);
    });
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_EQ(out.error, "shared") << "one unpacked copy for the hundred attachments";
    EXPECT_LT(out.growthMb, long(4 * kEntryMb) * kSlack) << "not a hundred copies (4.8 GB)";

    std::vector<bn::zip::EntryInfo> entries;
    bn::zip::ZipReader reader;
    ASSERT_EQ(reader.open(saved), bn::zip::Error::None);
    reader.list(entries);
    EXPECT_EQ(entries.size(), 2u) << "saved once too";
}

// A map of some hundred KB whose twelve attachments each unpack to 64 MiB of zeros, in entries of
// their own: each is within what one entry may unpack to, together they are not (beyond 200 times
// the file), and the map is refused naming the entry beyond, before any is unpacked whole. Before, it opened at 757 MB, and a
// file of 4 MB could take 4 GB.
TEST(HostileMaps, AttachmentsOfBlankDataAddUpOnlyAsOneEntryMay)
{
    const std::string path = bn::test::makeTempDir("hostile") + "/blank.mmap";
    ASSERT_TRUE(writeAttachmentsMap(path, 12, [](zipFile zip, const std::string& entry, int i) {
        // Each its own bytes: no two are the same.
        return writeRepeated(zip, entry, std::string(1, char(i + 1)), std::string(1024, '\0'), 64 * 1024 - 1,
                             std::string(1023, '\0'));
    }));
    ASSERT_LT(std::filesystem::file_size(path), 1u << 20);

    const Outcome out = openInChild(path, [](const MapDocument&) { return std::string(); });
    EXPECT_FALSE(out.opened);
    EXPECT_NE(out.error.find("its attachment \"bin/A2.bin\" would take its attachments and pictures to 201.3 MB "
                             "unpacked from a file of 0.8 MB"),
              std::string::npos)
        << out.error;
    EXPECT_LT(out.growthMb, 100 * kSlack) << "before, 757 MB";
}

// Attachments stay packed in the entries the map keeps as stored, and are unpacked as they are
// saved to a file: a map of 48 MiB of attachments that do not pack opens within about the size of
// its file (44 MB), and its attachment saves whole. Before, each was held unpacked beside its packed
// bytes, with a copy more while it unpacked (85 MB).
TEST(HostileMaps, AttachmentsTakeTheMemoryOfTheirEntriesAndAreSavedPieceByPiece)
{
    const std::string dir = bn::test::makeTempDir("hostile");
    const std::string path = dir + "/packed.mmap";
    constexpr size_t kMb = 24;
    std::string noise(kMb << 20, '\0');
    uint32_t x = 1;
    for (char& c : noise) // bytes that do not pack
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(writeAttachmentsMap(path, 2, [&](zipFile zip, const std::string& entry, int i) {
        return writeRepeated(zip, entry, char(i) + noise, "", 0, "");
    }));
    noise.clear();
    noise.shrink_to_fit();

    const std::string saved = dir + "/a1.bin";
    const Outcome out = openInChild(path, [&](const std::shared_ptr<MapState>& map) {
        bn::com::CComPtr<CMmAttachments> attachments;
        bn::com::CComPtr<IMmAttachment> second;
        if (bn::com::createObject(&attachments, map, map->doc.central().guid) != S_OK ||
            attachments->get_Item(2, &second) != S_OK || second->SaveAs(bn::com::CComBSTR(saved)) != S_OK)
            return std::string("not saved");
        return std::string();
    });
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_EQ(out.error, "");
    EXPECT_LT(out.growthMb, long(3 * kMb) * kSlack) << "the packed bytes and little more; before, 85 MB";
    std::ifstream file(saved, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), (kMb << 20) + 1);
    x = 1;
    bool same = bytes[0] == char(1);
    for (size_t i = 1; same && i < bytes.size(); ++i)
        same = bytes[i] == char((x = x * 1664525u + 1013904223u) >> 24);
    EXPECT_TRUE(same) << "saved whole";
}

TEST(HostileMaps, APictureANoteShowsAThousandTimesIsDrawnOnce)
{
    bn::test::qtApp();
    const std::string path = bn::test::makeTempDir("hostile") + "/pictures.mmap";
    const std::string picture = pictureFile("PNG", 2000, 2000, Qt::red); // 16 MB drawn, a few KB packed
    std::string shown;
    for (int i = 0; i < 1000; ++i)
        shown += "<img src=\"mmnotes://0.png\"/>";
    const std::string notes = "<ap:NotesGroup><ap:NotesXhtmlData><html xmlns=\"http://www.w3.org/1999/xhtml\"><p>" +
                              shown + "</p></html></ap:NotesXhtmlData><ap:NotesData ImageUri=\"mmnotes://0.png\">"
                              "<cor:Uri>mmarch://bin/BIG.bin</cor:Uri></ap:NotesData></ap:NotesGroup>";
    ASSERT_TRUE(writeZip(path, {{"Document.xml", mapXml(centralXml(captionXml("Pictures") + notes))},
                                {"bin/BIG.bin", picture}}));
    const Outcome out = openInChild(path, [&](const MapDocument& map) {
        const std::vector<std::string> carried = rtfPictures(notesRtfOf(map.central()));
        return std::to_string(carried.size()) + (carried.size() == 1 && carried[0] == picture ? " same" : "");
    });
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_EQ(out.error, "1 same") << "the RTF carries the picture once";
    EXPECT_LT(out.growthMb, 400 * kSlack) << "not a thousand drawn copies (16 GB)";
}

TEST(HostileMaps, MillionsOfElementsOrOneNestedMillionsDeepAreRefusedBeforeTheTreeIsBuilt)
{
    const std::string dir = bn::test::makeTempDir("hostile");
    const std::string start = "<?xml version=\"1.0\"?><ap:Map " + std::string(kDeclarations) + ">" + centralXml("");
    struct Case {
        const char* what;
        std::string unit, close;
        size_t count;
        const char* reason;
    } cases[] = {
        // 240 MB of text from a few hundred KB: refused before it is unpacked.
        {"60 million empty elements", "<a/>", "", 60000000, "would unpack to"},
        // Within what a small archive may unpack, but ten million elements: refused while it unpacks.
        {"ten million empty elements", "<a/>", "", 10000000, "more than 4000000 elements"},
        {"an unknown element nested 5 million deep", "<a>", "</a>", 5000000, "more than 2100 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/elements.mmap";
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        // The closing tags of the nesting case come after the refusal: never read.
        ASSERT_TRUE(writeRepeated(zip, "Document.xml", start, c.unit, c.count, c.close.empty() ? "</ap:Map>" : ""));
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
        const Outcome out = openInChild(path, [](const MapDocument&) { return std::string(); });
        EXPECT_FALSE(out.opened);
        EXPECT_NE(out.error.find(c.reason), std::string::npos) << out.error;
        EXPECT_NE(out.error.find(path), std::string::npos) << out.error;
        EXPECT_LT(out.growthMb, 100 * kSlack) << "before, 4.26 GB and 448 MB";
    }
}

TEST(HostileMaps, ANoteTableOfAMillionCellsIsShownAsItsText)
{
    bn::test::qtApp();
    const std::string path = bn::test::makeTempDir("hostile") + "/table.mmap";
    std::string row = "<tr>";
    for (int i = 0; i < 1000; ++i)
        row += "<td><p/></td>";
    row += "</tr>";
    const std::string notes = mapXml(centralXml(captionXml("Table") +
                                                "<ap:NotesGroup><ap:NotesXhtmlData><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                                                "<p>Before</p><table><tr><td>first</td><td>second</td></tr>"));
    const std::string head = notes.substr(0, notes.find("</ap:Topic>"));
    const std::string tail = "</table><p>After</p></html></ap:NotesXhtmlData></ap:NotesGroup>" +
                             notes.substr(notes.find("</ap:Topic>"));
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    ASSERT_TRUE(writeRepeated(zip, "Document.xml", head, row, 999, tail));
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    const Outcome out = openInChild(path, [](const MapDocument& map) {
        QTextDocument shown;
        bn::richtext::readRtf(bn::richtext::rtfBytes(QString::fromStdU16String(notesRtfOf(map.central()))), shown);
        return shown.toPlainText().toStdString();
    });
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_NE(out.error.find("Before\n[A table of 1000 rows and 1000 columns is too large to show"), std::string::npos)
        << out.error.substr(0, 300);
    EXPECT_NE(out.error.find("\nfirst\tsecond\nAfter"), std::string::npos) << out.error.substr(0, 300);
    EXPECT_LT(out.growthMb, 400 * kSlack) << "before, 1.3-1.6 GB";
}

} // namespace
