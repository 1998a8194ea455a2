// Damaged and hostile ".bnp" files: a damaged or oversized Document.xml and a zip bomb are refused
// as a whole, before the map or the document properties change; a damaged attachment only loses its
// own content, and the user is told which.
#include "AdapterFixture.h"
#include "ZipLayout.h"
#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/ZipArchive.h"
#include "platform/zip/ZipReader.h"

#include <functional>
#include <random>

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
    for (const size_t length : {size_t(0), size_t(4), size_t(30), good.size() / 2, good.size() - 22, good.size() - 1})
        ExpectRefused(std::vector<char>(good.begin(), good.begin() + long(length)),
                      "cut to " + std::to_string(length) + " bytes", "The archive is damaged");
}

struct Damage {
    const char* what;
    std::function<void(std::vector<char>&)> apply;
    const char* reason; // what the user is told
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
        // Both sides of the limit: the largest size allowed is read (and found short), one more is not.
        {"claims exactly 200 MiB", [](std::vector<char>& b) { claimSize(b, 0, 209715200u); }, "\"a.txt\" (damaged)"},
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

TEST_F(HostileArchive, BombsWithinThePerEntryLimitsAreRefused)
{
    // Twenty attachments, each claiming 100 MiB (within its own limit), from a file of a few
    // kilobytes: 2 GB to inflate in all.
    Clear();
    std::string tasks;
    for (int i = 0; i < 20; ++i)
        tasks += std::string(i ? "," : "") + R"({"name": "t", "attachments": [{"name": "a.txt", "file": "a.txt"}]})";
    Build(R"({"tasks": [)" + tasks + "]}");
    ASSERT_EQ(S_OK, Save(PathOf("many.bnp")));
    std::vector<char> bytes = readBytes(PathOf("many.bnp"));
    for (size_t i = 0; i < 20; ++i)
        claimSize(bytes, i, 100u << 20, false);
    Clear();
    Build(R"({"properties": {"name": "Current"}, "tasks": [{"name": "current"}]})");
    ExpectRefused(bytes, "2 GB of attachments from a small file", "would unpack to 2.0 GB from");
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

TEST(DocumentInflation, ABelievableSizeDependsOnTheFile)
{
    const uint64_t free = CDocumentFile::FreeInflation, ratio = CDocumentFile::MaxInflationRatio;
    const uint64_t freeXml = CDocumentFile::FreeDocumentInflation, gib = uint64_t(1) << 30;
    const struct {
        uint64_t document, total, archive;
        bool sane;
    } cases[] = {
        {freeXml, free, 1, true}, // small enough whatever the file
        {freeXml + 1, freeXml + 1, (freeXml + 1) / ratio, false},
        {freeXml + 1, freeXml + 1, (freeXml + 1) / ratio + 1, true},
        {1000, free + 1, (free + 1) / ratio, false},
        {1000, free + 1, (free + 1) / ratio + 1, true},
        {gib, gib, 1u << 20, false},          // 1 MB to a 1 GiB document
        {1000, 2 * gib, 20u << 20, true},     // 2 GiB of attachments in a 20 MB file
        {1000, CDocumentFile::MaxInflatedTotal + 1, CDocumentFile::MaxInflatedTotal, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sane, CDocumentFile::ExcessiveInflation(c.document, c.total, c.archive) == 0)
            << c.document << ", " << c.total << " from " << c.archive;
}

} // namespace
} // namespace bn::test
