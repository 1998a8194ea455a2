// Damaged and hostile documents: a damaged or oversized Document.xml, a bomb of a Document.xml and a
// bare file that is empty, too large or no file at all are refused as a whole with their reason,
// before the map or the document properties change; a damaged attachment or one that would inflate
// beyond belief only loses its own content, and the user is told which.
#include "AdapterFixture.h"
#include "ZipLayout.h"
#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/ZipArchive.h"
#include "platform/win/SaveFile.h"
#include "platform/zip/ZipReader.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <unistd.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

// Field offsets inside the zip records.
constexpr size_t kLocalCrc = 14, kLocalUncompressed = 22;
constexpr size_t kCentralCrc = 16, kCentralUncompressed = 24, kCentralLocalOffset = 42;

void putLe32(std::vector<char>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i));
}

// Where the central record of entry `index` starts.
size_t centralRecordOffset(const std::vector<char>& bytes, size_t index)
{
    const ZipLayout layout = readLayout(bytes);
    size_t at = layout.end.centralOffset;
    for (size_t i = 0; i < index; ++i)
        at += 46 + le16(bytes, at + 28) + le16(bytes, at + 30) + le16(bytes, at + 32);
    return at;
}

// Text that does not compress.
std::string randomText(size_t size)
{
    std::mt19937 random(7);
    std::string text(size, ' ');
    for (char& c : text)
        c = char(random());
    return text;
}

class HostileArchive : public AdapterTest
{
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        writeText(PathOf("a.txt"), std::string(5000, 'a') + "end");
        Build(R"({"properties": {"name": "Stored"},
                  "tasks": [{"name": "one", "attachments": [{"name": "a.txt", "file": "a.txt"}]}, {"name": "two"}]})");
        ASSERT_EQ(S_OK, Save(PathOf("good.bnp")));
        good = readBytes(PathOf("good.bnp"));
        Clear();
        Build(R"({"properties": {"name": "Current"}, "tasks": [{"name": "current"}]})");
        before = Dump();
    }

    // Writes the bytes as a document and expects the open to fail without a trace in the model, with
    // `reason` in the error information (none when empty).
    void ExpectRefused(const std::vector<char>& bytes, const std::string& what, const std::string& reason = "")
    {
        SCOPED_TRACE(what);
        writeBytes(PathOf("bad.bnp"), bytes);
        EXPECT_EQ(E_FAIL, Open(PathOf("bad.bnp")));
        EXPECT_EQ(before, Dump());
        const std::string text = TakeErrorText();
        if (reason.empty())
            EXPECT_EQ("", text);
        else
            EXPECT_NE(std::string::npos, text.find(reason)) << text;
    }

    // The bytes of the attachment of topic `index` ("one" holds a.txt); -1 when it has none.
    LONG AttachmentSize(LONG index)
    {
        CComPtr<IAttachments> attachments;
        Root(index)->get_Attachments(&attachments);
        CComPtr<IAttachment> attachment;
        if (FAILED(attachments->Item(0, &attachment))) return -1;
        LONG size = -1;
        attachment->FileSize(&size);
        return size;
    }

    std::vector<char> good;
    std::string before;
};

TEST_F(HostileArchive, TheUndamagedFileOpens)
{
    // Entry 0 is the attachment, entry 1 Document.xml.
    ASSERT_EQ(2u, readLayout(good).central.size());
    EXPECT_EQ("Document.xml", readLayout(good).central[1].name);
    ASSERT_EQ(S_OK, Open(PathOf("good.bnp")));
    EXPECT_NE(before, Dump());
}

TEST_F(HostileArchive, TruncatedFiles)
{
    ExpectRefused({}, "cut to nothing", "The file is empty.");
    for (const size_t length : {size_t(4), size_t(30), good.size() / 2, good.size() - 22, good.size() - 1})
        ExpectRefused(std::vector<char>(good.begin(), good.begin() + long(length)),
                      "cut to " + std::to_string(length) + " bytes", "damaged");
}

struct Damage {
    const char* what;
    std::function<void(std::vector<char>&)> apply;
    const char* reason; // part of what the user is told
};

// Claims a size for entry `index` in its central record (which the reader goes by) and its local one.
void claimSize(std::vector<char>& b, size_t index, uint32_t size, bool local = true)
{
    const size_t c = centralRecordOffset(b, index);
    putLe32(b, c + kCentralUncompressed, size);
    if (local) putLe32(b, le32(b, c + kCentralLocalOffset) + kLocalUncompressed, size);
}

TEST_F(HostileArchive, DamagedOrOversizedDocumentIsRefused)
{
    const Damage damages[] = {
        {"wrong CRC of Document.xml",
         [](std::vector<char>& b) {
             const size_t c = centralRecordOffset(b, 1);
             const uint32_t crc = le32(b, c + kCentralCrc) ^ 1;
             putLe32(b, c + kCentralCrc, crc);
             putLe32(b, le32(b, c + kCentralLocalOffset) + kLocalCrc, crc);
         },
         "The archive is damaged: its entry \"Document.xml\" cannot be read"},
        {"scrambled compressed data of Document.xml",
         [](std::vector<char>& b) {
             const ZipLocalRecord local = readLocal(b, le32(b, centralRecordOffset(b, 1) + kCentralLocalOffset));
             for (size_t i = 0; i < 16; ++i)
                 b[local.dataOffset + 8 + i] ^= char(0x5A);
         },
         "damaged"},
        {"understated size of Document.xml (a bomb in disguise)", [](std::vector<char>& b) { claimSize(b, 1, 100); },
         "damaged"},
        {"overstated size of Document.xml", [](std::vector<char>& b) { claimSize(b, 1, 1u << 20); }, "damaged"},
        {"Document.xml claims more than 1 GiB", [](std::vector<char>& b) { claimSize(b, 1, (1u << 30) + 1, false); },
         "larger than 1.0 GB"},
        {"Document.xml claims 4 GiB", [](std::vector<char>& b) { claimSize(b, 1, 0xFFFFFFFFu, false); },
         "larger than 1.0 GB"},
        // A file of a few kilobytes cannot hold that much: refused before a byte is inflated.
        {"Document.xml claims 1 GiB", [](std::vector<char>& b) { claimSize(b, 1, 1u << 30, false); },
         "would unpack to 1.0 GB from"},
        {"central directory points outside the file",
         [](std::vector<char>& b) { putLe32(b, centralRecordOffset(b, 1) + kCentralLocalOffset, 0x7FFFFFF0u); },
         "damaged"},
    };
    for (const Damage& damage : damages) {
        std::vector<char> bytes = good;
        damage.apply(bytes);
        ExpectRefused(bytes, damage.what, damage.reason);
    }
}

TEST_F(HostileArchive, DamagedAttachmentIsLeftWithoutContent)
{
    writeText(PathOf("b.txt"), randomText(20000));
    Clear();
    Build(R"({"tasks": [{"name": "one", "attachments": [{"name": "a.txt", "file": "a.txt", "time": 38718.5}]},
                        {"name": "two", "attachments": [{"name": "b.txt", "file": "b.txt"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("two.bnp")));
    const std::vector<char> saved = readBytes(PathOf("two.bnp"));
    ASSERT_EQ("Document.xml", readLayout(saved).central[2].name);
    const Damage damages[] = {
        {"wrong CRC",
         [](std::vector<char>& b) {
             const size_t c = centralRecordOffset(b, 0);
             const uint32_t crc = le32(b, c + kCentralCrc) ^ 0x80000000u;
             putLe32(b, c + kCentralCrc, crc);
             putLe32(b, le32(b, c + kCentralLocalOffset) + kLocalCrc, crc);
         },
         "\"a.txt\" (damaged)"},
        {"overstated size", [](std::vector<char>& b) { claimSize(b, 0, 5003 + 1000); }, "\"a.txt\" (damaged)"},
        {"local header outside the file",
         [](std::vector<char>& b) { putLe32(b, centralRecordOffset(b, 0) + kCentralLocalOffset, 0x7FFFFFF0u); },
         "\"a.txt\" (damaged)"},
        // Both sides of the limit: the largest size allowed is weighed (and found beyond its packed
        // bytes), one more is not.
        {"claims exactly 200 MiB", [](std::vector<char>& b) { claimSize(b, 0, 209715200u); },
         "\"a.txt\" (would unpack far beyond its packed size)"},
        {"claims 200 MiB and a byte", [](std::vector<char>& b) { claimSize(b, 0, 209715201u); },
         "\"a.txt\" (larger than 200 MB)"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<char> bytes = saved;
        damage.apply(bytes);
        writeBytes(PathOf("damaged.bnp"), bytes);
        Clear();
        ASSERT_EQ(S_FALSE, Open(PathOf("damaged.bnp")));
        const std::string text = TakeErrorText();
        EXPECT_NE(std::string::npos, text.find(damage.reason)) << text;
        EXPECT_EQ(std::string::npos, text.find("b.txt")) << text;
        // The map opens whole; only the damaged attachment is empty, as a missing entry leaves it.
        EXPECT_EQ(0, AttachmentSize(0));
        EXPECT_EQ(20000, AttachmentSize(1));
        CComPtr<IAttachments> attachments;
        Root(0)->get_Attachments(&attachments);
        CComPtr<IAttachment> attachment;
        ASSERT_EQ(S_OK, attachments->Item(0, &attachment));
        CComBSTR name;
        DATE time = 0;
        attachment->get_FileName(&name);
        attachment->get_TimeModified(&time);
        EXPECT_EQ(u"a.txt", name.view());
        EXPECT_EQ(38718.5, time);
    }
}

TEST_F(HostileArchive, AttachmentBombsAreLeftWithoutContent)
{
    // Twenty attachments, each claiming 100 MiB (within its own limit) from a few packed bytes, with
    // an unused entry of random bytes that pads the file: each is judged by its own packed bytes.
    Clear();
    writeText(PathOf("pad.bin"), randomText(20u << 20 >> 4));
    std::string tasks = R"({"name": "pad", "attachments": [{"name": "pad.bin", "file": "pad.bin"}]})";
    for (int i = 0; i < 20; ++i)
        tasks += R"(, {"name": "t", "attachments": [{"name": "a.txt", "file": "a.txt"}]})";
    Build(R"({"tasks": [)" + tasks + "]}");
    ASSERT_EQ(S_OK, Save(PathOf("many.bnp")));
    std::vector<char> bytes = readBytes(PathOf("many.bnp"));
    ASSERT_EQ("Document.xml", readLayout(bytes).central[21].name);
    bytes[centralRecordOffset(bytes, 0) + 46] ^= 1; // nothing names the padding now
    for (size_t i = 1; i <= 20; ++i)
        claimSize(bytes, i, 100u << 20, false);
    writeBytes(PathOf("bomb.bnp"), bytes);
    Clear();
    ASSERT_EQ(S_FALSE, Open(PathOf("bomb.bnp")));
    const std::string text = TakeErrorText();
    EXPECT_NE(std::string::npos, text.find("\"a.txt\" (would unpack far beyond its packed size)")) << text;
    EXPECT_NE(std::string::npos, text.find("and 10 more")) << text;
    for (LONG i = 1; i <= 20; ++i)
        EXPECT_EQ(0, AttachmentSize(i));
    // The padding buys Document.xml no allowance either.
    before = Dump();
    claimSize(bytes, 21, 100u << 20, false);
    ExpectRefused(bytes, "Document.xml claims 100 MiB beside the padding", "would unpack to 100.0 MB from");
}

TEST_F(HostileArchive, ARealAttachmentBombIsNotInflated)
{
    // 80 MiB of zeros packed a thousandfold: beyond the free allowance and the ratio. The writer
    // refuses to make such a file, so it is put together from the good one's document.
    bn::zip::ZipReader reader;
    ASSERT_EQ(bn::zip::Error::None, reader.open(PathOf("good.bnp")));
    std::vector<bn::zip::EntryInfo> entries;
    ASSERT_EQ(bn::zip::Error::None, reader.list(entries));
    std::vector<char> document;
    ASSERT_EQ(bn::zip::Error::None, reader.extract("Document.xml", 1u << 20, document));
    reader.close();
    const std::string blank(80u << 20, '\0');
    const std::u16string path = bn::com::utf8ToUtf16(PathOf("bomb.bnp"));
    HZIP zip = ZipCreateOnHandle(path.c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(nullptr, zip);
    const std::u16string attachment = bn::com::utf8ToUtf16(entries[0].name);
    EXPECT_EQ(ZR_OK, ZipAddEntry(zip, attachment.c_str(), blank.data(), uint32_t(blank.size()), ZIP_MEMORY));
    EXPECT_EQ(ZR_OK, ZipAddEntry(zip, u"Document.xml", document.data(), uint32_t(document.size()), ZIP_MEMORY));
    ASSERT_EQ(ZR_OK, ZipClose(zip));
    ASSERT_LT(readBytes(PathOf("bomb.bnp")).size(), 1u << 20);
    Clear();
    ASSERT_EQ(S_FALSE, Open(PathOf("bomb.bnp")));
    const std::string text = TakeErrorText();
    EXPECT_NE(std::string::npos, text.find("\"a.txt\" (would unpack far beyond its packed size)")) << text;
    EXPECT_EQ(0, AttachmentSize(0));
    EXPECT_EQ(-1, AttachmentSize(1)) << "the other topic has no attachment";
}

// A document whose second and third attachments name the first one's stored entry: the map opens
// with the first attachment whole, and the two others, which would inflate the entry once more each,
// are left out and named.
TEST_F(HostileArchive, AnEntryNamedAgainIsReadOnceAndTheOthersNamingItAreLeftOut)
{
    for (const char* name : {"b.txt", "c.txt"})
        writeText(PathOf(name), name);
    Clear();
    Build(R"({"tasks": [{"name": "one", "attachments": [{"name": "a.txt", "file": "a.txt"}]},
                        {"name": "two", "attachments": [{"name": "b.txt", "file": "b.txt"},
                                                        {"name": "c.txt", "file": "c.txt"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("three.bnp")));
    // Document.xml names the entries in the order they were stored.
    bn::zip::ZipReader reader;
    ASSERT_EQ(bn::zip::Error::None, reader.open(PathOf("three.bnp")));
    std::vector<bn::zip::EntryInfo> entries;
    ASSERT_EQ(bn::zip::Error::None, reader.list(entries));
    ASSERT_EQ(4u, entries.size());
    std::vector<std::vector<char>> contents(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(bn::zip::Error::None, reader.extract(entries[i].name, 1u << 20, contents[i]));
    reader.close();
    std::vector<char>& document = contents.back();
    std::u16string xml(reinterpret_cast<const char16_t*>(document.data()), document.size() / 2);
    const auto storedName = [&](size_t i) { return bn::com::utf8ToUtf16(entries[i].name.substr(15)); };
    for (size_t i : {size_t(1), size_t(2)}) {
        const size_t at = xml.find(storedName(i));
        ASSERT_NE(std::u16string::npos, at);
        xml.replace(at, storedName(i).size(), storedName(0));
    }
    document.assign(reinterpret_cast<const char*>(xml.data()), reinterpret_cast<const char*>(xml.data() + xml.size()));
    const std::u16string target = bn::com::utf8ToUtf16(PathOf("again.bnp"));
    HZIP zip = ZipCreateOnHandle(target.c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(nullptr, zip);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::u16string entry = bn::com::utf8ToUtf16(entries[i].name);
        ASSERT_EQ(ZR_OK, ZipAddEntry(zip, entry.c_str(), contents[i].data(), uint32_t(contents[i].size()), ZIP_MEMORY));
    }
    ASSERT_EQ(ZR_OK, ZipClose(zip));

    Clear();
    ASSERT_EQ(S_FALSE, Open(PathOf("again.bnp")));
    EXPECT_EQ("Some attachments were left out, as they name the stored data of an attachment before them: "
              "\"b.txt\", \"c.txt\".",
              TakeErrorText());
    EXPECT_EQ(5003, AttachmentSize(0));
    EXPECT_EQ(-1, AttachmentSize(1));
}

// A map of the program's own is saved and opens again however far its document deflates: a caption
// of 36 million of one letter makes a document of 72 MB that deflates a thousandfold, which a reader
// takes for a bomb. The save stores that document as it is instead of refusing the map.
TEST_F(HostileArchive, ADocumentThatDeflatesBeyondBeliefIsStoredAndOpensAgain)
{
    Clear();
    const std::string caption(36u << 20, 'x');
    Build(R"({"tasks": [{"name": ")" + caption + R"("}]})");
    ASSERT_EQ(S_OK, Save(PathOf("caption.bnp"))) << TakeErrorText();
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("caption.bnp"))) << TakeErrorText();
    CComBSTR name;
    ASSERT_EQ(S_OK, Root(0)->get_Name(&name));
    EXPECT_EQ(caption.size(), name.Length());
    EXPECT_EQ(std::u16string::npos, std::u16string(name.view()).find_first_not_of(u'x'));
    std::filesystem::remove(PathOf("caption.bnp"));
}

TEST_F(HostileArchive, PackedSizesBeyondTheFileBuyNoAllowance)
{
    // Each attachment claims 100 MiB from 1 MiB of packed bytes, a believable ratio alone, but the
    // file is a few kilobytes: the packed bytes are a lie, and nothing is inflated on their word.
    Clear();
    Build(R"({"tasks": [{"name": "t", "attachments": [{"name": "a.txt", "file": "a.txt"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("liar.bnp")));
    std::vector<char> bytes = readBytes(PathOf("liar.bnp"));
    claimSize(bytes, 0, 100u << 20, false);
    putLe32(bytes, centralRecordOffset(bytes, 0) + 20, 1u << 20);
    writeBytes(PathOf("liar.bnp"), bytes);
    ASSERT_EQ(S_FALSE, Open(PathOf("liar.bnp")));
    const std::string text = TakeErrorText();
    EXPECT_NE(std::string::npos, text.find("\"a.txt\" (would unpack far beyond its packed size)")) << text;
}

TEST_F(HostileArchive, BareFilesAreRefusedWithTheirReason)
{
    namespace fs = std::filesystem;
    fs::create_directory(PathOf("folder.bn"));
    fs::create_directory(PathOf("folder.bnp"));
    writeText(PathOf("empty.bn"), "");
    writeText(PathOf("broken.xml"), "<project><tasks>");
    // A sparse file just beyond the limit: refused before a byte of it is read or allocated.
    for (const char* name : {"huge.bn", "huge.bnp"}) {
        const int fd = ::open(PathOf(name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(0, ::ftruncate(fd, off_t(CDocumentFile::MaxDocumentSize + 1)));
        ::close(fd);
    }
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"folder.bn", "not a file"},   {"folder.bnp", "not a file"},
        {"empty.bn", "The file is empty."}, {"broken.xml", "its XML is not well-formed"},
        {"huge.bn", "larger than 1.0 GB"},  {"huge.bnp", "not a complete zip archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(E_FAIL, Open(PathOf(c.file)));
        EXPECT_EQ(before, Dump());
        const std::string text = TakeErrorText();
        EXPECT_NE(std::string::npos, text.find(c.reason)) << text;
    }
}

TEST_F(HostileArchive, WellCompressedContentStillOpens)
{
    // Megabytes of zeros deflate a thousandfold, like a blank image would: an ordinary document.
    Clear();
    writeText(PathOf("blank.bmp"), std::string(3u << 20, '\0'));
    Build(R"({"tasks": [{"name": "blank", "attachments": [{"name": "blank.bmp", "file": "blank.bmp"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("blank.bnp")));
    ASSERT_LT(readBytes(PathOf("blank.bnp")).size(), 64u << 10);
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("blank.bnp")));
    EXPECT_EQ(LONG(3u << 20), AttachmentSize(0));
}

TEST_F(HostileArchive, ABlankAttachmentBeyondTheFreeAllowanceIsSavedAndOpensAgain)
{
    // Zeros beyond the free allowance would deflate past the ratio a reader accepts: the save keeps
    // them stored instead of refusing the map, and the map opens with every byte.
    Clear();
    const size_t size = size_t(CDocumentFile::FreeInflation) + (16u << 20);
    writeText(PathOf("disk.img"), std::string(size, '\0'));
    Build(R"({"tasks": [{"name": "disk", "attachments": [{"name": "disk.img", "file": "disk.img"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("disk.bnp")));
    Clear();
    ASSERT_EQ(S_OK, Open(PathOf("disk.bnp"))) << TakeErrorText();
    EXPECT_EQ(LONG(size), AttachmentSize(0));
    std::filesystem::remove(PathOf("disk.img"));
    std::filesystem::remove(PathOf("disk.bnp"));
}

TEST_F(HostileArchive, ADamagedMapPointsToTheCopyAnInterruptedSaveKept)
{
    std::vector<char> torn = good;
    torn.resize(good.size() / 2);
    writeBytes(PathOf("torn.bnp"), torn);
    const std::string copy = bn::win::recoveryCopyPath(PathOf("torn.bnp"));
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    writeBytes(copy, good);
    EXPECT_EQ(E_FAIL, Open(PathOf("torn.bnp")));
    const std::string text = TakeErrorText();
    std::filesystem::remove(copy);
    EXPECT_NE(std::string::npos, text.find("damaged")) << text;
    EXPECT_NE(std::string::npos, text.find("kept intact in \"" + copy + "\".")) << text;
    ExpectRefused(torn, "without a copy", "damaged");
    EXPECT_EQ(std::string::npos, TakeErrorText().find("kept intact"));
}

TEST(DocumentInflation, EachEntryIsJudgedByItsOwnPackedBytes)
{
    const uint64_t free = CDocumentFile::FreeInflation, ratio = CDocumentFile::MaxInflationRatio;
    const uint64_t mib = uint64_t(1) << 20;
    auto entry = [](const char* name, uint64_t inflated, uint64_t packed) {
        bn::zip::EntryInfo info;
        info.name = name;
        info.uncompressedSize = inflated;
        info.compressedSize = packed;
        return info;
    };
    const struct {
        std::vector<bn::zip::EntryInfo> entries;
        int excessive; // index of the entry refused, -1 for none
    } cases[] = {
        {{entry("Document.xml", free, 1)}, -1}, // small enough whatever its packed size
        {{entry("Document.xml", free + 1, (free + 1) / ratio)}, 0},
        {{entry("Document.xml", free + 1, (free + 1) / ratio + 1)}, -1},
        {{entry("a", 200 * mib, mib / 5), entry("Document.xml", 1000, 100)}, 0}, // a blank 200 MB file
        {{entry("a", 200 * mib, 200 * mib / ratio), entry("Document.xml", 1000, 100)}, -1},
        // What an open may commit: the document's text counts thrice, attachments once.
        {{entry("Document.xml", 1024 * mib, 1024 * mib), entry("a", 200 * mib, 200 * mib),
          entry("b", 200 * mib, 200 * mib), entry("c", 200 * mib, 200 * mib), entry("d", 200 * mib, 200 * mib),
          entry("e", 200 * mib, 200 * mib), entry("f", 200 * mib, 200 * mib)},
         6},
        {{entry("Document.xml", 1024 * mib, 1024 * mib), entry("a", 200 * mib, 200 * mib)}, -1},
    };
    // Packed bytes claimed beyond the file: entries that lie or share their data.
    EXPECT_NE(nullptr, CDocumentFile::ExcessiveEntry({entry("a", 100 * mib, mib)}, mib - 1));
    for (size_t i = 0; i < std::size(cases); ++i) {
        uint64_t archive = 0;
        for (const bn::zip::EntryInfo& e : cases[i].entries)
            archive += e.compressedSize;
        const bn::zip::EntryInfo* excessive = CDocumentFile::ExcessiveEntry(cases[i].entries, archive);
        EXPECT_EQ(cases[i].excessive, excessive ? int(excessive - cases[i].entries.data()) : -1) << "case " << i;
    }
}

} // namespace
} // namespace bn::test
