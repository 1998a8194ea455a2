/*
 * Checks ZipReader against archives that the zip writer builds in memory; some are saved to a
 * temporary file, so both open and openMemory are covered. The tests patch header fields at fixed
 * ZIP offsets so that entries lie about their sizes, flip or overwrite packed bytes, or cut
 * archives short, and then expect a specific Error from open, find, list, extract or readStored.
 * Extraction is checked both into a vector and through a callback sink, and both paths apply the
 * same limit, CRC-32 and size checks. Zip64 archives and archives behind a prefix come from the
 * test support helpers.
 */
#include "platform/zip/ZipReader.h"

#include "Addapters/xml/ZipArchive.h"
#include "support/TempEnv.h"
#include "support/Zip64Archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

using bn::zip::EntryInfo;
using bn::zip::Error;
using bn::zip::ZipReader;

namespace {

// The name is a raw pointer, so the string it points into must outlive the archiveOf call.
struct Source {
    const char16_t* name;
    std::vector<char> data;
};

// Adds entries to an in-memory archive in the order given, then copies the finished block into a
// vector before closing; 64 MiB bounds the archive, which the 50 MiB of zeros in the bomb test
// easily fits once deflated.
std::vector<char> archiveOf(const std::vector<Source>& sources)
{
    HZIP hz = ZipCreateOnHandle(nullptr, 64u << 20, ZIP_MEMORY);
    EXPECT_NE(hz, nullptr);
    for (const Source& s : sources)
        EXPECT_EQ(ZipAddEntry(hz, s.name, s.data.data(), uint32_t(s.data.size()), ZIP_MEMORY), ZR_OK);
    void* block = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(ZipGetMemory(hz, &block, &length), ZR_OK);
    std::vector<char> bytes(static_cast<char*>(block), static_cast<char*>(block) + length);
    EXPECT_EQ(ZipClose(hz), ZR_OK);
    return bytes;
}

std::vector<char> bytesOf(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// Writes the bytes to a new file in a fresh temporary folder and returns its path, for tests that
// go through open rather than openMemory.
std::string saved(const std::vector<char>& bytes, const std::string& name)
{
    const std::string path = bn::test::makeTempDir("zipread") + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), long(bytes.size()));
    return path;
}

// Reads a little-endian 32-bit value by folding in bytes from the highest address down; for
// example, bytes 10 00 00 00 give 16.
uint32_t le32(const std::vector<char>& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + size_t(i)]);
    return v;
}

void putLe32(std::vector<char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = static_cast<char>(v >> (8 * i));
}

// Offsets of the first entry's records in a one-entry archive from our writer.
size_t centralOffset(const std::vector<char>& b) { return le32(b, b.size() - 22 + 16); }

// 3000 equal bytes plus a short tail deflate to far less than their size, which the listing test
// checks through compressedSize.
const std::vector<char> kDocument = bytesOf("<project name=\"x\"/>");
const std::vector<char> kAttachment = bytesOf(std::string(3000, 'a') + "tail");

} // namespace

// Both readers see the same bytes, one through a saved file and one from memory, and every lookup
// runs on each.
TEST(ZipReader, FindsEntriesWithoutRegardToCase)
{
    const std::vector<char> bytes = archiveOf({{u"bn_attachments/{AB}", kAttachment}, {u"Document.xml", kDocument}});
    ZipReader fromFile, fromMemory;
    ASSERT_EQ(fromFile.open(saved(bytes, "a.bnp")), Error::None);
    ASSERT_EQ(fromMemory.openMemory(bytes.data(), bytes.size()), Error::None);
    for (ZipReader* r : {&fromFile, &fromMemory}) {
        std::vector<EntryInfo> entries;
        ASSERT_EQ(r->list(entries), Error::None);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].name, "bn_attachments/{AB}");
        EXPECT_EQ(entries[1].name, "Document.xml");
        EXPECT_EQ(entries[0].uncompressedSize, kAttachment.size());
        EXPECT_LT(entries[0].compressedSize, entries[0].uncompressedSize);

        EntryInfo info;
        ASSERT_EQ(r->find("DOCUMENT.XML", info), Error::None);
        EXPECT_EQ(info.name, "Document.xml");
        std::vector<char> out;
        EXPECT_EQ(r->extract("document.XML", 1000, out), Error::None);
        EXPECT_EQ(out, kDocument);
        EXPECT_EQ(r->extract("BN_ATTACHMENTS/{ab}", 1 << 20, out), Error::None);
        EXPECT_EQ(out, kAttachment);

        // Filling out first shows that a failed extract empties the vector rather than leaving the
        // old contents.
        out = {'x'};
        EXPECT_EQ(r->extract("bn_attachments/{CD}", 1 << 20, out), Error::NotFound);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(r->find(std::string(300, 'n'), info), Error::NotFound);
    }
    // After close, lookups report NotOpen rather than NotFound.
    fromFile.close();
    EntryInfo info;
    EXPECT_EQ(fromFile.find("Document.xml", info), Error::NotOpen);
}

TEST(ZipReader, RefusesWhatIsNotAnArchive)
{
    const std::vector<char> bytes = archiveOf({{u"Document.xml", kDocument}});
    ZipReader r;
    // r is reused: a missing file, a copy 10 bytes short (which cuts into the 22-byte end record),
    // half an archive and plain XML must all fail to open, from a file or from memory.
    EXPECT_EQ(r.open(bn::test::makeTempDir("zipread") + "/missing.bnp"), Error::OpenFailed);
    EXPECT_FALSE(r.isOpen());
    const std::vector<char> truncated(bytes.begin(), bytes.end() - 10);
    EXPECT_EQ(r.open(saved(truncated, "truncated.bnp")), Error::OpenFailed);
    EXPECT_EQ(r.openMemory(truncated.data(), truncated.size()), Error::OpenFailed);
    const std::vector<char> half(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    EXPECT_EQ(r.openMemory(half.data(), half.size()), Error::OpenFailed);
    const std::vector<char> text = bytesOf("<?xml version=\"1.0\"?><project/>");
    EXPECT_EQ(r.open(saved(text, "plain.bnp")), Error::OpenFailed);
}

TEST(ZipReader, DamagedDataFailsItsChecks)
{
    // "data.zip" is stored, so one flipped byte changes the data and nothing else.
    const std::vector<char> stored = archiveOf({{u"data.zip", kAttachment}});
    std::vector<char> flipped = stored;
    // The index lands 100 bytes into the stored data, past the entry's local header, so the
    // headers still parse and only the CRC-32 can notice the change.
    flipped[30 + 8 + 17 + 100] ^= 0x01;
    ZipReader r;
    ASSERT_EQ(r.openMemory(flipped.data(), flipped.size()), Error::None);
    std::vector<char> out;
    EXPECT_EQ(r.extract("data.zip", 1 << 20, out), Error::CrcMismatch);
    EXPECT_TRUE(out.empty());

    // A damaged deflate stream cannot be inflated to what the headers promise.
    const std::vector<char> deflated = archiveOf({{u"data.txt", kAttachment}});
    std::vector<char> broken = deflated;
    // Overwrites everything from the packed data up to the central directory with 0xFF, which
    // leaves the directory readable, so the open succeeds and only inflation can fail.
    for (size_t i = 30 + 8 + 17; i < centralOffset(deflated); ++i)
        broken[i] = static_cast<char>(0xFF);
    ASSERT_EQ(r.openMemory(broken.data(), broken.size()), Error::None);
    EXPECT_NE(r.extract("data.txt", 1 << 20, out), Error::None);
    EXPECT_TRUE(out.empty());
}

TEST(ZipReader, SizeLimits)
{
    const std::vector<char> bytes = archiveOf({{u"Document.xml", kAttachment}});
    ZipReader r;
    ASSERT_EQ(r.openMemory(bytes.data(), bytes.size()), Error::None);
    std::vector<char> out;
    // The limit is inclusive: an entry exactly the limit's size is extracted, and a limit one byte
    // smaller refuses it with TooLarge.
    EXPECT_EQ(r.extract("Document.xml", kAttachment.size() - 1, out), Error::TooLarge);
    EXPECT_EQ(r.extract("Document.xml", kAttachment.size(), out), Error::None);
    EXPECT_EQ(out, kAttachment);
}

TEST(ZipReader, ZipBombIsRefused)
{
    // 50 MiB of zeros deflate to under 1 MiB, so the entry's packed size gives no hint of its
    // inflated size.
    const std::vector<char> zeros(50u << 20, '\0');
    std::vector<char> bomb = archiveOf({{u"Document.xml", zeros}});
    ASSERT_LT(bomb.size(), 1u << 20);
    ZipReader r;
    ASSERT_EQ(r.openMemory(bomb.data(), bomb.size()), Error::None);
    std::vector<char> out;
    EXPECT_EQ(r.extract("Document.xml", 1u << 20, out), Error::TooLarge);
    EXPECT_TRUE(out.empty());

    // The same bomb understating its size in both headers: never inflated past what it claims.
    const size_t central = centralOffset(bomb);
    // Offset 22 of the local header (here the only entry's, at offset 0) and offset 24 of the
    // central record hold the uncompressed size; setting both to 1000 makes the entry claim 1000
    // bytes.
    putLe32(bomb, 22, 1000);
    putLe32(bomb, central + 24, 1000);
    ASSERT_EQ(r.openMemory(bomb.data(), bomb.size()), Error::None);
    EntryInfo info;
    ASSERT_EQ(r.find("Document.xml", info), Error::None);
    EXPECT_EQ(info.uncompressedSize, 1000u);
    // Inflation stops at the claimed 1000 bytes, whose CRC-32 cannot match the one stored for all
    // 50 MiB, so the result is CrcMismatch and nothing is returned.
    EXPECT_EQ(r.extract("Document.xml", 1u << 20, out), Error::CrcMismatch);
    EXPECT_TRUE(out.empty());
}

TEST(ZipReader, MemoryComesWithTheDataNotWithTheClaim)
{
    // A small entry that claims 200 MiB: the data runs out long before, and no memory is taken for
    // what never arrives. Run where the address space cannot hold the claim.
    std::vector<char> bytes = archiveOf({{u"Document.xml", kAttachment}});
    const size_t central = centralOffset(bytes);
    // Claims 200 MiB in both headers, while the packed data holds only the attachment's few
    // thousand bytes.
    putLe32(bytes, 22, 200u << 20);
    putLe32(bytes, central + 24, 200u << 20);
    // The address-space limit is set in a child process so it cannot affect the rest of the run;
    // the child reports its Error value as its exit status.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        long vmKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) vmKb = std::strtol(line.c_str() + 7, nullptr, 10);
        // VmSize in /proc/self/status is the current address space in kB; the limit allows 64 MiB
        // more, far below the 200 MiB claim.
        const rlimit limit{rlim_t(vmKb + 64 * 1024) * 1024, rlim_t(vmKb + 64 * 1024) * 1024};
        setrlimit(RLIMIT_AS, &limit);
        ZipReader r;
        std::vector<char> out;
        // The 1 GiB limit passed to extract is above the claim, so only the memory taken could
        // stop a reader that reserves space for the claim.
        const Error e = r.openMemory(bytes.data(), bytes.size()) == Error::None
                            ? r.extract("Document.xml", 1u << 30, out)
                            : Error::OpenFailed;
        _exit(static_cast<int>(e));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // SizeMismatch means the data ran out before the claimed size was reached; a reader that tried
    // to reserve 200 MiB under this limit would have ended with NoMemory instead.
    EXPECT_EQ(static_cast<int>(Error::SizeMismatch), WEXITSTATUS(status)) << "not NoMemory";
}

TEST(ZipReader, FindsEachOfManyEntries)
{
    std::vector<Source> sources;
    for (int i = 0; i < 500; ++i)
        sources.push_back({nullptr, bytesOf("entry " + std::to_string(i))});
    // Names live in their own vector, and pointers to them are taken only after it is complete,
    // because push_back can reallocate and move the strings that the raw name pointers would refer
    // to.
    std::vector<std::u16string> names;
    for (int i = 0; i < 500; ++i) {
        const std::string number = std::to_string(i);
        // Gives names such as "bn_attachments/{A0}", "{B1}" and "{F499}", each unique even without
        // regard to case.
        names.push_back(u"bn_attachments/{" + std::u16string(1, char16_t(u'A' + i % 26)) +
                        std::u16string(number.begin(), number.end()) + u"}");
    }
    for (size_t i = 0; i < sources.size(); ++i)
        sources[i].name = names[i].c_str();
    // Two entries of one name: the first in the directory is the one found, as minizip finds it.
    sources.push_back({u"BN_ATTACHMENTS/{A0}", bytesOf("second of the name")});
    const std::vector<char> bytes = archiveOf(sources);
    ZipReader r;
    ASSERT_EQ(r.open(saved(bytes, "many.bnp")), Error::None);
    std::vector<char> out;
    // Looks up entries in a scattered order that includes the first and the last, so a search that
    // works only near one end would fail.
    for (int i : {499, 0, 250, 7}) {
        ASSERT_EQ(r.extract(std::string(names[size_t(i)].begin(), names[size_t(i)].end()), 100, out), Error::None);
        EXPECT_EQ(out, bytesOf("entry " + std::to_string(i)));
    }
    // The lowercase name matches both entry 0 and the entry added last, and returns the bytes of
    // entry 0, which was added first.
    ASSERT_EQ(r.extract("bn_attachments/{a0}", 100, out), Error::None);
    EXPECT_EQ(out, bytesOf("entry 0"));
}

TEST(ZipReader, StreamsAnEntryInPiecesWithTheSameChecks)
{
    // A 300 KiB pattern with period 251 is large enough that the streaming extract delivers it in
    // more than one piece.
    std::vector<char> big(300 * 1024);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    std::vector<char> bytes = archiveOf({{u"Document.xml", big}, {u"data.zip", kAttachment}});
    ZipReader r;
    ASSERT_EQ(r.openMemory(bytes.data(), bytes.size()), Error::None);
    std::vector<char> streamed;
    int pieces = 0;
    // The sink appends each piece and counts the calls; returning true asks for more.
    const auto collect = [&](const char* data, size_t size) {
        streamed.insert(streamed.end(), data, data + size);
        ++pieces;
        return true;
    };
    EXPECT_EQ(r.extract("document.XML", 1u << 20, collect), Error::None);
    EXPECT_EQ(streamed, big);
    EXPECT_GT(pieces, 1);
    // The size limit still applies when streaming: a limit one byte under the entry's size gives
    // TooLarge.
    EXPECT_EQ(r.extract("Document.xml", big.size() - 1, collect), Error::TooLarge);
    EXPECT_EQ(r.extract("missing", 1u << 20, collect), Error::NotFound);
    // A sink that cannot take more stops the reading.
    EXPECT_EQ(r.extract("Document.xml", 1u << 20, [](const char*, size_t) { return false; }), Error::NoMemory);

    // The CRC-32 and the size are still judged after the last piece.
    std::vector<char> flipped = archiveOf({{u"data.zip", kAttachment}});
    flipped[30 + 8 + 17 + 100] ^= 0x01;
    ASSERT_EQ(r.openMemory(flipped.data(), flipped.size()), Error::None);
    EXPECT_EQ(r.extract("data.zip", 1u << 20, collect), Error::CrcMismatch);
    // The first central record and the local header at offset 0 belong to Document.xml, the first
    // entry; claiming 10 bytes more than its data gives SizeMismatch after the last piece.
    const size_t central = centralOffset(bytes);
    putLe32(bytes, 22, uint32_t(big.size() + 10));
    putLe32(bytes, central + 24, uint32_t(big.size() + 10));
    ASSERT_EQ(r.openMemory(bytes.data(), bytes.size()), Error::None);
    EXPECT_EQ(r.extract("Document.xml", 1u << 20, collect), Error::SizeMismatch);
}

// An entry whose sizes only its zip64 field gives has those sizes, and its data is read and kept as
// stored by them, its CRC-32 checked; before, it claimed 4 GiB - 1 of both and could not be read.
TEST(ZipReader, TakesTheSizesOfAZip64Field)
{
    using bn::test::Zip64Entry;
    const std::string data(kAttachment.begin(), kAttachment.end());
    // Runs once with the large entry stored and once deflated, so its compressedSize must equal
    // the data size in one case and the raw deflate size in the other.
    for (const bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        const std::string packed = deflate ? bn::test::deflatedRaw(data) : data;
        const std::string bytes = bn::test::zip64Archive({{"Document.xml", "<map/>"}, {"bin/BIG.bin", data, deflate}});
        ZipReader r;
        ASSERT_EQ(r.open(saved(std::vector<char>(bytes.begin(), bytes.end()), "zip64.mmap")), Error::None);
        std::vector<EntryInfo> entries;
        ASSERT_EQ(r.list(entries), Error::None);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1].uncompressedSize, data.size());
        EXPECT_EQ(entries[1].compressedSize, packed.size());
        std::vector<char> out;
        EXPECT_EQ(r.extract("bin/BIG.bin", 1u << 20, out), Error::None);
        EXPECT_EQ(out, kAttachment);
        EXPECT_EQ(r.extract("Document.xml", 100, out), Error::None);
        EXPECT_EQ(std::string(out.begin(), out.end()), "<map/>");
        bn::zip::StoredEntry stored;
        // readStored takes the entry's index (1, bin/BIG.bin) and returns its packed bytes as they
        // are, without inflating them.
        ASSERT_EQ(r.readStored(1, 1u << 20, stored), Error::None);
        EXPECT_EQ(stored.packed, packed);

        // The entry built with a trailing 1 must fail the CRC-32 check both into a vector and into
        // a sink.
        const std::string damaged = bn::test::zip64Archive({{"bin/BIG.bin", data, deflate, 1}});
        ASSERT_EQ(r.openMemory(damaged.data(), damaged.size()), Error::None);
        EXPECT_EQ(r.extract("bin/BIG.bin", 1u << 20, out), Error::CrcMismatch);
        EXPECT_EQ(r.extract("bin/BIG.bin", 1u << 20, [](const char*, size_t) { return true; }), Error::CrcMismatch);
    }
}

// An archive after bytes that are not its own (a stub before it): an entry kept as stored has the
// local extra field and the packed bytes of its own header, not the bytes the stub's length before
// them. Before, the local field was read that far too early, and a map saved with it was damaged.
TEST(ZipReader, AnEntryAfterAStubIsStoredAsItsHeaderSays)
{
    using bn::test::Zip64Entry;
    const std::string data(kAttachment.begin(), kAttachment.end());
    const std::string archive = bn::test::zip64Archive({{"Document.xml", "<map/>"}, {"bin/BIG.bin", data, true}});
    // Searching from position 1 skips the first local header at offset 0, so this finds the one
    // for bin/BIG.bin.
    const size_t local = archive.find(std::string("PK\3\4", 4), 1); // the second entry's local header
    ASSERT_NE(local, std::string::npos);
    // The 20 bytes after the 30-byte fixed local header and the name are the local extra field
    // that readStored must return.
    const std::string extra = archive.substr(local + 30 + std::string("bin/BIG.bin").size(), 20);
    for (const std::string stub : {std::string(), std::string("#!stub\n")}) {
        SCOPED_TRACE(stub.size());
        // With the empty stub no offset moves, so that case gives the values the prefixed archive
        // must match.
        const std::string bytes = stub + archive;
        ZipReader r;
        ASSERT_EQ(r.openMemory(bytes.data(), bytes.size()), Error::None);
        bn::zip::StoredEntry stored;
        ASSERT_EQ(r.readStored(1, 1u << 20, stored), Error::None);
        EXPECT_EQ(stored.localExtra, extra);
        EXPECT_EQ(stored.packed, bn::test::deflatedRaw(data));
        std::vector<char> out;
        EXPECT_EQ(r.extract("bin/BIG.bin", 1u << 20, out), Error::None);
        EXPECT_EQ(out, kAttachment);
    }
}
