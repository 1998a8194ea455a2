/*
 * Checks the ZIP writer behind ZipCreateOnHandle, ZipAddEntry, ZipGetMemory and ZipClose on three
 * targets: a named file, a POSIX descriptor and a memory block. The bytes it produces are parsed
 * with readLayout and readLocal, then read back through ZipReader. The calls go in a fixed order:
 * create, add entries, then ZipGetMemory or ZipClose; once ZipGetMemory has run, or after a write
 * or memory-size failure, further additions are refused. Entries come from memory, disk files,
 * descriptors and folders, and the checks cover headers, data descriptors, offsets, timestamps,
 * attributes, result codes and their message texts. ZipTime's DOS and Unix conversions and their
 * clamping are checked last.
 */
#include "Addapters/xml/ZipArchive.h"
#include "Addapters/xml/ZipTime.h"
#include "ZipLayout.h"

#include "platform/com/Bstr.h"
#include "platform/zip/ZipReader.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kLocalSig = 0x04034B50, kCentralSig = 0x02014B50, kEndSig = 0x06054B50, kDescSig = 0x08074B50;
constexpr uint32_t kMemoryAttributes = 0x80000000, kFolderAttributes = 0x41C00010;

std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), long(bytes.size()));
}

// CRLF-terminated XML lines that differ only in their number, so the text deflates well.
std::vector<char> textOf(size_t lines)
{
    std::string s;
    for (size_t i = 0; i < lines; ++i)
        s += "\t\t<task name=\"Topic " + std::to_string(i) + "\" priority=\"0\"/>\r\n";
    return std::vector<char>(s.begin(), s.end());
}

// Deterministic pseudo-random bytes from a linear congruential generator seeded with 12345,
// keeping bits 16 to 23 of each state; the same n always gives the same bytes.
std::vector<char> binaryOf(size_t n)
{
    std::vector<char> v(n);
    uint32_t x = 12345;
    for (char& c : v) {
        x = x * 214013 + 2531011;
        c = static_cast<char>(x >> 16);
    }
    return v;
}

// zlib's CRC-32, the checksum that the ZIP headers and descriptors carry.
uint32_t crcOf(const std::vector<char>& v) { return uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(v.data()), v.size())); }

// Raw deflate (negative windowBits, so no zlib header or trailer) at level 8 with a full window
// and memLevel 8; the writer's deflated data must match these bytes exactly.
std::vector<char> rawDeflate8(const std::vector<char>& data)
{
    z_stream zs{};
    deflateInit2(&zs, 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for one-shot compression, so a single Z_FINISH must end the stream.
    std::vector<char> out(deflateBound(&zs, data.size()));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::vector<char> bytesAt(const std::vector<char>& b, size_t at, size_t n)
{
    return std::vector<char>(b.begin() + long(at), b.begin() + long(at + n));
}

// The current local time packed as date<<16 | time, so a plain integer comparison orders two
// stamps in time.
uint32_t dosNow()
{
    const time_t t = time(nullptr);
    std::tm fields{};
    localtime_r(&t, &fields);
    uint16_t date, time;
    ZipDosDateTime(fields, date, time);
    return uint32_t(date) << 16 | time;
}

std::u16string u16(const std::string& s) { return bn::com::utf8ToUtf16(s); }

// Extracts one entry with a 1 GiB size limit; on failure the entry name is reported.
std::vector<char> extract(bn::zip::ZipReader& r, const std::string& name)
{
    std::vector<char> out;
    EXPECT_EQ(r.extract(name, 1 << 30, out), bn::zip::Error::None) << name;
    return out;
}

// Message text of a result code; comparing texts lets the checks match ZR_RECENT, which they use
// for the most recent result, against an explicit code.
std::string formatted(ZRESULT code)
{
    char buf[128];
    ZipFormatMessage(code, buf, sizeof buf);
    return buf;
}

// One entry of the file archive test: the name given to ZipAddEntry, the name expected in the
// archive, the source bytes and kind, and the method and attributes the central entry must show.
struct Entry {
    const char16_t* name;
    std::string stored; // the name as it lands in the archive
    std::vector<char> data;
    uint32_t kind;
    uint16_t method;
    uint16_t internal;
    uint32_t external;
};

} // namespace

// A file target can seek, so each local header is rewritten with its final CRC and sizes, and no
// data descriptor follows the data.
TEST(ZipArchive, FileArchiveHasFinalHeadersAndNoDescriptors)
{
    const std::string path = bn::test::makeTempDir("zipw") + "/doc.bnp";
    const std::vector<char> text = textOf(2000), binary = binaryOf(3000);
    // The method follows the name: .ZIP and .gz entries are stored even when they hold text, while
    // .zipx, .xml and the extensionless attachment are deflated; backslashes become slashes and a
    // folder gains a trailing slash.
    const std::vector<Entry> entries = {
        {u"bn_attachments\\{0AB1C2D3-0000-4000-8000-00000000000F}", "bn_attachments/{0AB1C2D3-0000-4000-8000-00000000000F}",
         binary, ZIP_MEMORY, 8, 0, kMemoryAttributes},
        {u"pack.ZIP", "pack.ZIP", binary, ZIP_MEMORY, 0, 0, kMemoryAttributes},
        {u"a.tar.gz", "a.tar.gz", text, ZIP_MEMORY, 0, 0, kMemoryAttributes},
        {u"b.zipx", "b.zipx", binary, ZIP_MEMORY, 8, 0, kMemoryAttributes},
        {u"dir", "dir/", {}, ZIP_FOLDER, 0, 0, kFolderAttributes},
        {u"Document.xml", "Document.xml", text, ZIP_MEMORY, 8, 1, kMemoryAttributes},
    };
    // The DOS stamp of every entry must fall between these two readings of the clock.
    const uint32_t before = dosNow();
    HZIP hz = ZipCreateOnHandle(u16(path).c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(hz, nullptr);
    for (const Entry& e : entries)
        ASSERT_EQ(ZipAddEntry(hz, e.name, e.data.data(), uint32_t(e.data.size()), e.kind), ZR_OK) << e.stored;
    ASSERT_EQ(ZipClose(hz), ZR_OK);
    const uint32_t after = dosNow();

    const std::vector<char> bytes = readFile(path);
    const ZipLayout layout = readLayout(bytes);
    EXPECT_EQ(layout.end.signature, kEndSig);
    EXPECT_EQ(layout.end.disk, 0);
    EXPECT_EQ(layout.end.centralDisk, 0);
    EXPECT_EQ(layout.end.entriesOnDisk, entries.size());
    EXPECT_EQ(layout.end.entries, entries.size());
    EXPECT_EQ(layout.end.commentLength, 0);
    // The central directory ends exactly where the end record starts.
    EXPECT_EQ(layout.end.centralOffset + layout.end.centralSize, layout.end.offset);
    ASSERT_EQ(layout.central.size(), entries.size());

    size_t next = 0; // each local header follows the previous entry's data directly
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const ZipCentralRecord& c = layout.central[i];
        SCOPED_TRACE(e.stored);
        EXPECT_EQ(c.signature, kCentralSig);
        // Both version fields hold the same values for every entry, stored or deflated.
        EXPECT_EQ(c.versionMadeBy, 0x0B17);
        EXPECT_EQ(c.versionNeeded, 20);
        // Deflated entries carry flag 2 and stored ones carry none; in particular there is no bit
        // 3 (8), because no data descriptor is written.
        EXPECT_EQ(c.flags, e.method == 8 ? 2 : 0);
        EXPECT_EQ(c.method, e.method);
        EXPECT_EQ(c.crc, crcOf(e.data));
        EXPECT_EQ(c.uncompressedSize, e.data.size());
        EXPECT_EQ(c.name, e.stored);
        // Central extra field: 'UT', a two-byte length of 5, flags 7 and the modification time
        // alone, so 4 + 1 + 4 = 9 bytes.
        EXPECT_EQ(c.extraLength, 9);
        EXPECT_EQ(c.commentLength, 0);
        EXPECT_EQ(c.diskStart, 0);
        // Only Document.xml expects internal attribute 1; a.tar.gz holds the same text but is
        // stored and expects 0.
        EXPECT_EQ(c.internalAttributes, e.internal);
        EXPECT_EQ(c.externalAttributes, e.external);
        EXPECT_EQ(c.localHeaderOffset, next);
        const uint32_t dos = uint32_t(c.dosDate) << 16 | c.dosTime;
        EXPECT_GE(dos, before);
        EXPECT_LE(dos, after);

        const ZipLocalRecord l = readLocal(bytes, c.localHeaderOffset);
        EXPECT_EQ(l.signature, kLocalSig);
        EXPECT_EQ(l.versionNeeded, 20);
        EXPECT_EQ(l.flags, c.flags);
        EXPECT_EQ(l.method, c.method);
        EXPECT_EQ(l.dosTime, c.dosTime);
        EXPECT_EQ(l.dosDate, c.dosDate);
        EXPECT_EQ(l.crc, c.crc);
        EXPECT_EQ(l.compressedSize, c.compressedSize);
        EXPECT_EQ(l.uncompressedSize, c.uncompressedSize);
        EXPECT_EQ(l.name, e.stored);
        // Local extra field: 4 header bytes, the flag byte and three 4-byte times, so 4 + 1 + 12 =
        // 17.
        ASSERT_EQ(l.extraLength, 17);
        // Extended timestamp: "UT", data length, flags 7, then modification, access and creation.
        const std::vector<unsigned char> utLocal = {'U', 'T', 13, 0, 7};
        EXPECT_TRUE(std::equal(utLocal.begin(), utLocal.end(), l.extra.begin()));
        const std::vector<unsigned char> mtime(l.extra.begin() + 5, l.extra.begin() + 9);
        // The access and creation times repeat the modification time byte for byte.
        EXPECT_EQ(std::vector<unsigned char>(l.extra.begin() + 9, l.extra.begin() + 13), mtime);
        EXPECT_EQ(std::vector<unsigned char>(l.extra.begin() + 13, l.extra.begin() + 17), mtime);
        std::vector<unsigned char> utCentral = {'U', 'T', 5, 0, 7};
        utCentral.insert(utCentral.end(), mtime.begin(), mtime.end());
        EXPECT_EQ(c.extra, utCentral);

        const std::vector<char> data = bytesAt(bytes, l.dataOffset, c.compressedSize);
        // Deflated data must equal zlib's level-8 raw deflate of the same input byte for byte;
        // stored data is the input itself.
        EXPECT_EQ(data, e.method == 8 ? rawDeflate8(e.data) : e.data);
        // The next entry's local header must start right after this entry's data.
        next = l.dataOffset + c.compressedSize;
    }
    // The central directory comes right after the last entry's data.
    EXPECT_EQ(layout.end.centralOffset, next);

    // Reading back with ZipReader confirms the names, methods and contents in the order they were
    // added.
    bn::zip::ZipReader reader;
    ASSERT_EQ(reader.open(path), bn::zip::Error::None);
    std::vector<bn::zip::EntryInfo> listed;
    ASSERT_EQ(reader.list(listed), bn::zip::Error::None);
    ASSERT_EQ(listed.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(listed[i].name, entries[i].stored);
        EXPECT_EQ(listed[i].method, entries[i].method);
        EXPECT_EQ(extract(reader, entries[i].stored), entries[i].data);
    }
}

// A pipe cannot seek, so every entry gets flag bit 3 and a data descriptor after its data, while
// its local header keeps placeholder values.
TEST(ZipArchive, PipeOutputKeepsDescriptorsAndRefusesUnsizedStoredStream)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::vector<char> sink;
    // Drains the pipe on another thread so the writer never blocks on a full pipe; sink collects
    // the archive bytes until EOF.
    std::thread drain([&] {
        char buf[65536];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0)
            sink.insert(sink.end(), buf, buf + n);
    });
    // A stream source: the bytes wait in a pipe whose writing end is closed.
    auto streamOf = [](const std::vector<char>& data) {
        int p[2];
        EXPECT_EQ(pipe(p), 0);
        EXPECT_EQ(write(p[1], data.data(), data.size()), ssize_t(data.size()));
        close(p[1]);
        return p[0];
    };
    const std::vector<char> text = textOf(300), binary = binaryOf(500), small = binaryOf(40);

    HZIP hz = ZipCreateOnHandle(&out[1], 0, ZIP_HANDLE);
    close(out[1]); // the writer holds its own duplicate
    ASSERT_NE(hz, nullptr);
    ASSERT_EQ(ZipAddEntry(hz, u"Document.xml", text.data(), uint32_t(text.size()), ZIP_MEMORY), ZR_OK);
    ASSERT_EQ(ZipAddEntry(hz, u"x.zip", binary.data(), uint32_t(binary.size()), ZIP_MEMORY), ZR_OK);
    ASSERT_EQ(ZipAddEntry(hz, u"f", nullptr, 0, ZIP_FOLDER), ZR_OK);
    int known = streamOf(small);
    // A descriptor source with a given size; .gz is stored, which needs the size before the data
    // goes out.
    ASSERT_EQ(ZipAddEntry(hz, u"known.gz", &known, uint32_t(small.size()), ZIP_HANDLE), ZR_OK);
    int unknown = streamOf(small);
    // The same stored source without a size is refused with ZR_NOCHANGE, and the archive carries
    // on: the next entry succeeds and the directory lists five entries, not six.
    EXPECT_EQ(ZipAddEntry(hz, u"unknown.gz", &unknown, 0, ZIP_HANDLE), ZR_NOCHANGE);
    int deflated = streamOf(text);
    // A deflated stream needs no size in advance; its local header shows 0xFFFFFFFF for the
    // unknown uncompressed size, as the table below expects.
    ASSERT_EQ(ZipAddEntry(hz, u"stream.txt", &deflated, 0, ZIP_HANDLE), ZR_OK);
    // The read ends can be closed before ZipClose because the writer has already read them; the
    // archive still holds their data.
    close(known);
    close(unknown);
    close(deflated);
    ASSERT_EQ(ZipClose(hz), ZR_OK);
    // The test closed its write end earlier, so the drain thread reaches EOF only once ZipClose
    // has closed the writer's duplicate.
    drain.join();
    close(out[0]);

    // Per entry: the name in the archive, the source data, the method, and the sizes the local
    // header shows before the descriptor; a local compressed size of 0 marks a deflated entry.
    const struct {
        std::string name;
        const std::vector<char>* data;
        uint16_t method;
        uint32_t localCompressed, localUncompressed;
    } expected[] = {
        {"Document.xml", &text, 8, 0, uint32_t(text.size())},
        {"x.zip", &binary, 0, uint32_t(binary.size()), uint32_t(binary.size())},
        {"f/", nullptr, 0, 0, 0},
        {"known.gz", &small, 0, uint32_t(small.size()), uint32_t(small.size())},
        {"stream.txt", &text, 8, 0, 0xFFFFFFFF},
    };
    const ZipLayout layout = readLayout(sink);
    ASSERT_EQ(layout.central.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& x = expected[i];
        const ZipCentralRecord& c = layout.central[i];
        SCOPED_TRACE(x.name);
        EXPECT_EQ(c.name, x.name);
        // Flags 10 = 8 + 2: the descriptor bit on every entry, plus the 2 that deflated entries
        // carry.
        EXPECT_EQ(c.flags, x.method == 8 ? 10 : 8);
        const ZipLocalRecord l = readLocal(sink, c.localHeaderOffset);
        EXPECT_EQ(l.signature, kLocalSig);
        EXPECT_EQ(l.flags, c.flags);
        // The CRC is not known when the header is written, so the local header keeps 0 and the
        // real value is in the descriptor.
        EXPECT_EQ(l.crc, 0u);
        EXPECT_EQ(l.compressedSize, x.localCompressed);
        EXPECT_EQ(l.uncompressedSize, x.localUncompressed);
        // The descriptor follows the data: signature, CRC, compressed size and uncompressed size,
        // 4 bytes each, matching the central entry.
        const size_t d = l.dataOffset + c.compressedSize;
        EXPECT_EQ(le32(sink, d), kDescSig);
        EXPECT_EQ(le32(sink, d + 4), c.crc);
        EXPECT_EQ(le32(sink, d + 8), c.compressedSize);
        EXPECT_EQ(le32(sink, d + 12), c.uncompressedSize);
        EXPECT_EQ(c.uncompressedSize, x.data ? x.data->size() : 0);
    }

    const std::string path = bn::test::makeTempDir("zipp") + "/piped.bnp";
    // ZipReader opens a path, so the piped bytes are saved to a file first; the folder entry
    // extracts as nothing.
    writeFile(path, sink);
    bn::zip::ZipReader reader;
    ASSERT_EQ(reader.open(path), bn::zip::Error::None);
    for (const auto& x : expected)
        EXPECT_EQ(extract(reader, x.name), x.data ? *x.data : std::vector<char>()) << x.name;
}

// The descriptor is already at offset 100 after the prefix; offsets in the archive count from the
// file's start, not from where the archive begins.
TEST(ZipArchive, OffsetsIncludeTheHandlesStartingPosition)
{
    const std::string path = bn::test::makeTempDir("zipo") + "/prefixed.bnp";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string prefix(100, 'P');
    ASSERT_EQ(write(fd, prefix.data(), prefix.size()), 100);
    const std::vector<char> text = textOf(50);
    HZIP hz = ZipCreateOnHandle(&fd, 0, ZIP_HANDLE);
    ASSERT_NE(hz, nullptr);
    ASSERT_EQ(ZipAddEntry(hz, u"Document.xml", text.data(), uint32_t(text.size()), ZIP_MEMORY), ZR_OK);
    ASSERT_EQ(ZipClose(hz), ZR_OK);
    close(fd);

    const std::vector<char> bytes = readFile(path);
    const std::vector<char> archive(bytes.begin() + 100, bytes.end());
    const ZipLayout layout = readLayout(archive, 100);
    ASSERT_EQ(layout.central.size(), 1u);
    EXPECT_EQ(layout.central[0].localHeaderOffset, 100u);
    EXPECT_EQ(le32(bytes, 100), kLocalSig);
    // The 100-byte prefix + the 30-byte fixed local header + 12 for "Document.xml" + 17 for the
    // extra field + the compressed data.
    EXPECT_EQ(layout.end.centralOffset, 100 + 30 + 12 + 17 + layout.central[0].compressedSize);

    bn::zip::ZipReader reader;
    ASSERT_EQ(reader.open(path), bn::zip::Error::None);
    EXPECT_EQ(extract(reader, "Document.xml"), text);
}

// O_APPEND sends every write to the end of the file, so the writer cannot go back and rewrite a
// header.
TEST(ZipArchive, AppendingHandleStartsAtTheEndAndCannotRewrite)
{
    const std::string path = bn::test::makeTempDir("zipa") + "/appended.bnp";
    const std::string prefix(64, 'P');
    std::ofstream(path, std::ios::binary) << prefix;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const std::vector<char> text = textOf(50);
    HZIP hz = ZipCreateOnHandle(&fd, 0, ZIP_HANDLE);
    ASSERT_NE(hz, nullptr);
    ASSERT_EQ(ZipAddEntry(hz, u"Document.xml", text.data(), uint32_t(text.size()), ZIP_MEMORY), ZR_OK);
    ASSERT_EQ(ZipClose(hz), ZR_OK);
    close(fd);

    const std::vector<char> bytes = readFile(path);
    const ZipLayout layout = readLayout(std::vector<char>(bytes.begin() + 64, bytes.end()), 64);
    ASSERT_EQ(layout.central.size(), 1u);
    EXPECT_EQ(layout.central[0].localHeaderOffset, 64u);
    EXPECT_EQ(layout.central[0].flags, 10); // a data descriptor in place of a rewritten header
    bn::zip::ZipReader reader;
    ASSERT_EQ(reader.open(path), bn::zip::Error::None);
    EXPECT_EQ(extract(reader, "Document.xml"), text);
}

TEST(ZipArchive, MemoryArchive)
{
    const std::vector<char> text = textOf(40), binary = binaryOf(700);
    // A null block with a size: the writer provides a block of 1 MiB itself.
    HZIP hz = ZipCreateOnHandle(nullptr, 1 << 20, ZIP_MEMORY);
    ASSERT_NE(hz, nullptr);
    ASSERT_EQ(ZipAddEntry(hz, u"bn_attachments/{A}", binary.data(), uint32_t(binary.size()), ZIP_MEMORY), ZR_OK);
    ASSERT_EQ(ZipAddEntry(hz, u"Document.xml", text.data(), uint32_t(text.size()), ZIP_MEMORY), ZR_OK);
    void* block = nullptr;
    uint32_t length = 0;
    // ZipGetMemory ends the archive: it writes the directory and hands back the block and the used
    // length; entries added afterwards get ZR_ENDED.
    ASSERT_EQ(ZipGetMemory(hz, &block, &length), ZR_OK);
    ASSERT_NE(block, nullptr);
    // The bytes are copied before ZipClose, and the reader below works only on the copy.
    const std::vector<char> copy(static_cast<char*>(block), static_cast<char*>(block) + length);
    EXPECT_EQ(readLayout(copy).end.entries, 2);
    EXPECT_EQ(ZipAddEntry(hz, u"late.txt", text.data(), uint32_t(text.size()), ZIP_MEMORY), ZR_ENDED);
    void* again = nullptr;
    uint32_t againLength = 0;
    // Asking again returns the same block and the same length.
    EXPECT_EQ(ZipGetMemory(hz, &again, &againLength), ZR_OK);
    EXPECT_EQ(again, block);
    EXPECT_EQ(againLength, length);
    EXPECT_EQ(ZipClose(hz), ZR_OK);

    bn::zip::ZipReader reader;
    ASSERT_EQ(reader.openMemory(copy.data(), copy.size()), bn::zip::Error::None);
    EXPECT_EQ(extract(reader, "bn_attachments/{A}"), binary);
    EXPECT_EQ(extract(reader, "Document.xml"), text);
}

// A first build into a writer-provided 64 KiB block measures the archive; a block of exactly that
// size then fails with ZR_MEMSIZE, and one byte more succeeds.
TEST(ZipArchive, MemoryBlockMustExceedTheArchive)
{
    const std::vector<char> text = textOf(30);
    auto build = [&](void* block, uint32_t size, uint32_t& length) {
        HZIP hz = ZipCreateOnHandle(block, size, ZIP_MEMORY);
        EXPECT_NE(hz, nullptr);
        EXPECT_EQ(ZipAddEntry(hz, u"Document.xml", text.data(), uint32_t(text.size()), ZIP_MEMORY), ZR_OK);
        void* got = nullptr;
        const ZRESULT memory = ZipGetMemory(hz, &got, &length);
        if (block) {
            EXPECT_EQ(got, block);
        }
        const ZRESULT closed = ZipClose(hz);
        // ZipClose reports the same result as ZipGetMemory, whether success or ZR_MEMSIZE.
        EXPECT_EQ(closed, memory);
        return memory;
    };
    uint32_t archiveSize = 0;
    ASSERT_EQ(build(nullptr, 1 << 16, archiveSize), ZR_OK);

    std::vector<char> exact(archiveSize);
    uint32_t length = 0;
    EXPECT_EQ(build(exact.data(), archiveSize, length), ZR_MEMSIZE); // the last write must stay below the end
    std::vector<char> roomy(archiveSize + 1);
    EXPECT_EQ(build(roomy.data(), archiveSize + 1, length), ZR_OK);
    // The reported length is the archive's, not the block's: archiveSize, not archiveSize + 1.
    EXPECT_EQ(length, archiveSize);
}

// Entries come from a path, an open descriptor and an empty file; their attributes and timestamps
// are taken from the files on disk.
TEST(ZipArchive, EntriesFromDiskFiles)
{
    const std::string dir = bn::test::makeTempDir("zipd");
    const std::vector<char> content = textOf(20), readOnly = binaryOf(100);
    writeFile(dir + "/plain.txt", content);
    writeFile(dir + "/ro.bin", readOnly);
    writeFile(dir + "/empty.txt", {});
    ASSERT_EQ(chmod((dir + "/ro.bin").c_str(), 0444), 0);
    // 15 March 2006 18:00:10 UTC: the DOS timestamp keeps the UTC fields.
    const timespec times[2] = {{1142445610, 0}, {1142445610, 0}};
    // Sets the access and modification times of plain.txt, which become the entry's DOS stamp.
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/plain.txt").c_str(), times, 0), 0);
    const int fd = open((dir + "/ro.bin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 50, SEEK_SET), 50); // a disk file is read from its start whatever its position

    const std::string path = dir + "/files.bnp";
    HZIP hz = ZipCreateOnHandle(u16(path).c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(hz, nullptr);
    ASSERT_EQ(ZipAddEntry(hz, u"plain.txt", u16(dir + "/plain.txt").c_str(), 0, ZIP_FILENAME), ZR_OK);
    // A size of 0 with a disk descriptor still yields the whole file, as the extract below shows.
    ASSERT_EQ(ZipAddEntry(hz, u"ro.bin", &fd, 0, ZIP_HANDLE), ZR_OK);
    ASSERT_EQ(ZipAddEntry(hz, u"empty.txt", u16(dir + "/empty.txt").c_str(), 0, ZIP_FILENAME), ZR_OK);
    ASSERT_EQ(ZipClose(hz), ZR_OK);
    close(fd);

    const std::vector<char> bytes = readFile(path);
    const ZipLayout layout = readLayout(bytes);
    ASSERT_EQ(layout.central.size(), 3u);
    EXPECT_EQ(layout.central[0].externalAttributes, 0x81800000u); // regular, owner read and write
    EXPECT_EQ(layout.central[1].externalAttributes, 0x81000001u); // read-only
    // DOS date: years since 1980 in bits 9 to 15 (2006 → 26), the month in bits 5 to 8 and the day
    // in bits 0 to 4.
    EXPECT_EQ(layout.central[0].dosDate, (26 << 9) | (3 << 5) | 15);
    // DOS time: the hour in bits 11 to 15, the minute in bits 5 to 10 and the seconds halved in
    // bits 0 to 4, so 10 s → 5.
    EXPECT_EQ(layout.central[0].dosTime, (18 << 11) | (0 << 5) | 5);
    // The empty file gives an entry of size 0, unlike empty memory, which ZipAddEntry refuses.
    EXPECT_EQ(layout.central[2].uncompressedSize, 0u);

    bn::zip::ZipReader reader;
    ASSERT_EQ(reader.open(path), bn::zip::Error::None);
    EXPECT_EQ(extract(reader, "plain.txt"), content);
    EXPECT_EQ(extract(reader, "ro.bin"), readOnly);
    EXPECT_EQ(extract(reader, "empty.txt"), std::vector<char>());
}

// Each refused call records its code as the most recent result, and ZR_RECENT's message then shows
// that code's text.
TEST(ZipArchive, ResultCodes)
{
    const std::vector<char> data = binaryOf(1000);
    const std::string dir = bn::test::makeTempDir("zipr");

    // Starting an archive.
    const int badFd = -1;
    // Failed starts: kind 7 is no accepted kind, a memory archive needs a size, descriptor -1
    // cannot be duplicated, and a file in a missing folder cannot be created; each call returns
    // null.
    const struct {
        const void* target;
        uint32_t size, kind;
        ZRESULT expected;
    } starts[] = {
        {nullptr, 100, 7, ZR_ARGS},
        {nullptr, 0, ZIP_MEMORY, ZR_MEMSIZE},
        {&badFd, 0, ZIP_HANDLE, ZR_NODUPH},
        {u"/nonexistent-folder/x.bnp", 0, ZIP_FILENAME, ZR_NOFILE},
    };
    for (const auto& s : starts) {
        EXPECT_EQ(ZipCreateOnHandle(s.target, s.size, s.kind), nullptr);
        EXPECT_EQ(formatted(ZR_RECENT), formatted(s.expected));
    }

    // Handles that are not writers.
    ZipHandle reader{ZIP_HANDLE_READER, nullptr};
    // block and length start non-null and non-zero so the checks can see ZipGetMemory clear them
    // for a null handle.
    void* block = &reader;
    uint32_t length = 7;
    EXPECT_EQ(ZipAddEntry(nullptr, u"a", data.data(), 10, ZIP_MEMORY), ZR_ARGS);
    EXPECT_EQ(ZipClose(nullptr), ZR_ARGS);
    EXPECT_EQ(ZipGetMemory(nullptr, &block, &length), ZR_ARGS);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(ZipAddEntry(&reader, u"a", data.data(), 10, ZIP_MEMORY), ZR_ZMODE);
    EXPECT_EQ(ZipClose(&reader), ZR_ZMODE);
    EXPECT_EQ(ZipGetMemory(&reader, &block, &length), ZR_ZMODE);
    EXPECT_TRUE(IsZipHandle(nullptr));
    EXPECT_FALSE(IsZipHandle(&reader));

    // Entries refused on a working archive.
    HZIP hz = ZipCreateOnHandle(nullptr, 1 << 20, ZIP_MEMORY);
    ASSERT_NE(hz, nullptr);
    EXPECT_TRUE(IsZipHandle(hz));
    const int invalid = -1;
    // Names are measured in bytes and must stay below 260: 259 passes, 260 fails, and a 259-byte
    // folder name fails because the appended slash makes it 260.
    const std::u16string name259(259, u'n'), name260(260, u'n'), folder259(259, u'd');
    const std::u16string loneSurrogate = std::u16string(u"a") + char16_t(0xD800) + u".txt";
    const struct {
        const char* what;
        const char16_t* name;
        const void* source;
        uint32_t size, kind;
        ZRESULT expected;
    } adds[] = {
        {"empty name", u"", data.data(), 10, ZIP_MEMORY, ZR_ARGS},
        {"null name", nullptr, data.data(), 10, ZIP_MEMORY, ZR_ARGS},
        {"name of 260 bytes", name260.c_str(), data.data(), 10, ZIP_MEMORY, ZR_ARGS},
        {"folder growing to 260 bytes", folder259.c_str(), nullptr, 0, ZIP_FOLDER, ZR_ARGS},
        {"null memory", u"a", nullptr, 10, ZIP_MEMORY, ZR_ARGS},
        {"empty memory", u"a", data.data(), 0, ZIP_MEMORY, ZR_ARGS},
        {"unknown source kind", u"a", data.data(), 10, 9, ZR_ARGS},
        {"missing file", u"a", u"/nonexistent-folder/a.txt", 0, ZIP_FILENAME, ZR_NOFILE},
        {"invalid handle", u"a", &invalid, 0, ZIP_HANDLE, ZR_ARGS},
        {"null handle", u"a", nullptr, 0, ZIP_HANDLE, ZR_ARGS},
        {"name of 259 bytes", name259.c_str(), data.data(), 10, ZIP_MEMORY, ZR_OK},
    };
    // None of these refusals spoils the archive: the 259-byte name that comes after them still
    // succeeds, and ZipClose returns ZR_OK.
    for (const auto& a : adds) {
        EXPECT_EQ(ZipAddEntry(hz, a.name, a.source, a.size, a.kind), a.expected) << a.what;
        EXPECT_EQ(formatted(ZR_RECENT), formatted(a.expected)) << a.what;
    }
    // A name without a narrow form is refused without becoming the last result.
    EXPECT_EQ(ZipAddEntry(hz, loneSurrogate.c_str(), data.data(), 10, ZIP_MEMORY), ZR_ARGS);
    // The last recorded result is still the successful 259-byte addition.
    EXPECT_EQ(formatted(ZR_RECENT), "Success");
    EXPECT_EQ(ZipClose(hz), ZR_OK);

    // Memory of an archive on a file; additions after its directory was written.
    hz = ZipCreateOnHandle(u16(dir + "/f.bnp").c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipGetMemory(hz, &block, &length), ZR_NOTMMAP);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 22u);
    EXPECT_EQ(ZipAddEntry(hz, u"a", data.data(), 10, ZIP_MEMORY), ZR_ENDED);
    EXPECT_EQ(ZipClose(hz), ZR_OK);

    // A block too small for the data: that failure refuses further entries and fails the close.
    hz = ZipCreateOnHandle(nullptr, 100, ZIP_MEMORY);
    ASSERT_NE(hz, nullptr);
    // 1000 bytes stored under a .zip name cannot fit in 100 bytes; later entries get ZR_FAILED
    // even when small, and ZipClose repeats the first failure.
    EXPECT_EQ(ZipAddEntry(hz, u"x.zip", data.data(), uint32_t(data.size()), ZIP_MEMORY), ZR_MEMSIZE);
    EXPECT_EQ(ZipAddEntry(hz, u"y.zip", data.data(), 5, ZIP_MEMORY), ZR_FAILED);
    EXPECT_EQ(ZipClose(hz), ZR_MEMSIZE);
}

// /dev/full opens for writing but fails every write, so the first data written for the archive
// fails.
TEST(ZipArchive, WriteFailuresAreReported)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const std::vector<char> data = binaryOf(100);
    HZIP hz = ZipCreateOnHandle(u"/dev/full", 0, ZIP_FILENAME);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipAddEntry(hz, u"a.txt", data.data(), uint32_t(data.size()), ZIP_MEMORY), ZR_WRITE);
    EXPECT_EQ(ZipAddEntry(hz, u"b.txt", data.data(), uint32_t(data.size()), ZIP_MEMORY), ZR_FAILED);
    // ZipClose reports the original ZR_WRITE, not ZR_FAILED, and that stays the recent result.
    EXPECT_EQ(ZipClose(hz), ZR_WRITE);
    EXPECT_EQ(formatted(ZR_RECENT), "Error writing to file");

    // A failure writing only the directory still fails the archive.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // An archive with no entries still writes its end record at ZipClose, and that write alone
    // fails here.
    hz = ZipCreateOnHandle(&full, 0, ZIP_HANDLE);
    // The writer keeps its own duplicate, so the test's descriptor can be closed at once.
    close(full);
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(ZipClose(hz), ZR_WRITE);
}

TEST(ZipArchive, FormatMessage)
{
    const struct {
        ZRESULT code;
        const char* text;
    } texts[] = {
        {ZR_OK, "Success"},
        {ZR_NODUPH, "Culdn't duplicate handle"},
        {ZR_NOFILE, "Couldn't create/open file"},
        {ZR_NOALLOC, "Failed to allocate memory"},
        {ZR_WRITE, "Error writing to file"},
        {ZR_NOTFOUND, "File not found in the zipfile"},
        {ZR_MORE, "Still more data to unzip"},
        {ZR_CORRUPT, "Zipfile is corrupt or not a zipfile"},
        {ZR_READ, "Error reading file"},
        {ZR_ARGS, "Caller: faulty arguments"},
        {ZR_NOTMMAP, "Caller: can only get memory of a memory zipfile"},
        {ZR_MEMSIZE, "Caller: not enough space allocated for memory zipfile"},
        {ZR_FAILED, "Caller: there was a previous error"},
        {ZR_ENDED, "Caller: additions to the zip have already been ended"},
        {ZR_MISSIZE, "Zip-bug: the anticipated size turned out wrong"},
        {ZR_PARTIALUNZ, "Caller: the file had already been partially unzipped"},
        {ZR_ZMODE, "Caller: mixing creation and opening of zip"},
        {ZR_NOTINITED, "Zip-bug: internal initialisation not completed"},
        {ZR_SEEK, "Zip-bug: trying to seek the unseekable"},
        {ZR_NOCHANGE, "Zip-bug: tried to change mind, but not allowed"},
        {ZR_FLATE, "Zip-bug: an internal error during flation"},
        {0x12345, "unknown zip result code"},
    };
    // The return value is the full message length, whatever fits in the buffer.
    for (const auto& t : texts) {
        char buf[80];
        EXPECT_EQ(ZipFormatMessage(t.code, buf, sizeof buf), std::strlen(t.text));
        EXPECT_STREQ(buf, t.text);
    }
    char small[8] = "xxxxxxx";
    // A 5-byte buffer takes four characters and the terminator; the return is still 7, the length
    // of "Success", and small[5] is left untouched.
    EXPECT_EQ(ZipFormatMessage(ZR_OK, small, 5), 7u);
    EXPECT_STREQ(small, "Succ");
    EXPECT_EQ(small[5], 'x');
    // A size of 0 writes nothing, so the text from the previous call remains.
    EXPECT_EQ(ZipFormatMessage(ZR_OK, small, 0), 7u);
    EXPECT_STREQ(small, "Succ");
    // A null buffer only measures the message.
    EXPECT_EQ(ZipFormatMessage(ZR_OK, nullptr, 80), 7u);
}

// ZipDosDateTime packs std::tm fields into DOS date and time, and ZipUnixTime turns them into a
// Unix time; both clamp dates outside their ranges.
TEST(ZipTime, ConversionsClampToTheirRanges)
{
    auto fields = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return t;
    };
    const struct {
        std::tm in;
        uint16_t date, time;
    } dos[] = {
        {fields(2006, 3, 15, 18, 0, 11), (26 << 9) | (3 << 5) | 15, (18 << 11) | 5},
        {fields(1980, 1, 1, 0, 0, 0), (1 << 5) | 1, 0},
        {fields(1975, 6, 1, 12, 0, 0), (1 << 5) | 1, 0},
        {fields(2200, 1, 1, 0, 0, 0), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const auto& d : dos) {
        uint16_t date = 0, time = 0;
        ZipDosDateTime(d.in, date, time);
        EXPECT_EQ(date, d.date);
        EXPECT_EQ(time, d.time);
    }
    // Years before 1970 clamp to 1 January 1970 and years after 2037 to 31 December 2037, in both
    // cases keeping the time of day.
    EXPECT_EQ(ZipUnixTime(fields(1960, 5, 5, 10, 0, 0)), ZipUnixTime(fields(1970, 1, 1, 10, 0, 0)));
    EXPECT_EQ(ZipUnixTime(fields(2090, 5, 5, 10, 0, 0)), ZipUnixTime(fields(2037, 12, 31, 10, 0, 0)));
    // Within the range the result is exact to the second.
    EXPECT_LT(ZipUnixTime(fields(2006, 3, 15, 18, 0, 0)), ZipUnixTime(fields(2006, 3, 15, 18, 0, 1)));
}
