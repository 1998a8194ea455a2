// Damaged and hostile ".bnp" files: every one is refused as a whole, before the map or the document
// properties change.
#include "AdapterFixture.h"
#include "ZipLayout.h"
#include "Addapters/xml/ZipArchive.h"
#include "platform/zip/ZipReader.h"

#include <functional>

using bn::com::CComBSTR;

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

    // Writes the bytes as a document and expects the open to fail without a trace in the model.
    void ExpectRefused(const std::vector<char>& bytes, const std::string& what)
    {
        SCOPED_TRACE(what);
        writeBytes(PathOf("bad.bnp"), bytes);
        EXPECT_EQ(E_FAIL, Open(PathOf("bad.bnp")));
        EXPECT_EQ(before, Dump());
        EXPECT_EQ("", TakeErrorText());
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
                      "cut to " + std::to_string(length) + " bytes");
}

TEST_F(HostileArchive, DamagedData)
{
    struct Damage {
        const char* what;
        std::function<void(std::vector<char>&)> apply;
    };
    const Damage damages[] = {
        {"wrong CRC of Document.xml",
         [](std::vector<char>& b) {
             const size_t c = centralRecordOffset(b, 1);
             const uint32_t crc = le32(b, c + kCentralCrc) ^ 1;
             putLe32(b, c + kCentralCrc, crc);
             putLe32(b, le32(b, c + kCentralLocalOffset) + kLocalCrc, crc);
         }},
        {"wrong CRC of an attachment",
         [](std::vector<char>& b) {
             const size_t c = centralRecordOffset(b, 0);
             const uint32_t crc = le32(b, c + kCentralCrc) ^ 0x80000000u;
             putLe32(b, c + kCentralCrc, crc);
             putLe32(b, le32(b, c + kCentralLocalOffset) + kLocalCrc, crc);
         }},
        {"scrambled compressed data of Document.xml",
         [](std::vector<char>& b) {
             const ZipLocalRecord local = readLocal(b, le32(b, centralRecordOffset(b, 1) + kCentralLocalOffset));
             for (size_t i = 0; i < 16; ++i)
                 b[local.dataOffset + 8 + i] ^= char(0x5A);
         }},
        {"understated size of Document.xml (a bomb in disguise)",
         [](std::vector<char>& b) {
             const size_t c = centralRecordOffset(b, 1);
             putLe32(b, c + kCentralUncompressed, 100);
             putLe32(b, le32(b, c + kCentralLocalOffset) + kLocalUncompressed, 100);
         }},
        {"overstated size of an attachment",
         [](std::vector<char>& b) {
             const size_t c = centralRecordOffset(b, 0);
             putLe32(b, c + kCentralUncompressed, le32(b, c + kCentralUncompressed) + 1000);
             putLe32(b, le32(b, c + kCentralLocalOffset) + kLocalUncompressed, le32(b, c + kCentralUncompressed));
         }},
        {"Document.xml claims more than 1 GiB",
         [](std::vector<char>& b) { putLe32(b, centralRecordOffset(b, 1) + kCentralUncompressed, (1u << 30) + 1); }},
        {"Document.xml claims 4 GiB",
         [](std::vector<char>& b) { putLe32(b, centralRecordOffset(b, 1) + kCentralUncompressed, 0xFFFFFFFFu); }},
        {"an attachment claims more than 200 MiB",
         [](std::vector<char>& b) { putLe32(b, centralRecordOffset(b, 0) + kCentralUncompressed, 209715201u); }},
        {"central directory points outside the file",
         [](std::vector<char>& b) { putLe32(b, centralRecordOffset(b, 1) + kCentralLocalOffset, 0x7FFFFFF0u); }},
    };
    for (const Damage& damage : damages) {
        std::vector<char> bytes = good;
        damage.apply(bytes);
        ExpectRefused(bytes, damage.what);
    }
}

TEST_F(HostileArchive, NotAnArchiveAtAll)
{
    const std::string xml(good.begin(), good.end());
    ExpectRefused(std::vector<char>{'<', 'p', '/', '>'}, "XML named .bnp");
    ExpectRefused(std::vector<char>(4096, '\0'), "zeros");
}

TEST_F(HostileArchive, OneStoredAttachmentNamedTwice)
{
    // A second topic pointing at the first topic's stored bytes: each reference would inflate and
    // copy the entry again, so a small file could name one large entry thousands of times.
    writeText(PathOf("b.txt"), "second");
    Clear();
    Build(R"({"tasks": [{"name": "one", "attachments": [{"name": "a.txt", "file": "a.txt"}]},
                        {"name": "two", "attachments": [{"name": "b.txt", "file": "b.txt"}]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("two.bnp")));
    Clear();
    Build(R"({"properties": {"name": "Current"}, "tasks": [{"name": "current"}]})");

    bn::zip::ZipReader reader;
    ASSERT_EQ(bn::zip::Error::None, reader.open(PathOf("two.bnp")));
    std::vector<bn::zip::EntryInfo> entries;
    reader.list(entries);
    std::vector<std::pair<std::string, std::vector<char>>> contents;
    for (const auto& info : entries) {
        std::vector<char> bytes;
        ASSERT_EQ(bn::zip::Error::None, reader.extract(info.name, 1u << 30, bytes));
        contents.emplace_back(info.name, std::move(bytes));
    }
    reader.close();
    std::vector<std::string> stored;
    for (const auto& [name, bytes] : contents)
        if (name.rfind("bn_attachments/", 0) == 0) stored.push_back(name.substr(15));
    ASSERT_EQ(2u, stored.size());

    for (auto& [name, bytes] : contents) {
        if (name != "Document.xml") continue;
        std::u16string xml(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
        const std::u16string from = bn::com::utf8ToUtf16(stored[1]), to = bn::com::utf8ToUtf16(stored[0]);
        const size_t at = xml.find(from);
        ASSERT_NE(std::u16string::npos, at);
        xml.replace(at, from.size(), to);
        bytes.assign(reinterpret_cast<const char*>(xml.data()), reinterpret_cast<const char*>(xml.data() + xml.size()));
    }
    const std::u16string target = bn::com::utf8ToUtf16(PathOf("twice.zip"));
    HZIP zip = ZipCreateOnHandle(target.c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(nullptr, zip);
    for (const auto& [name, bytes] : contents) {
        const std::u16string entry = bn::com::utf8ToUtf16(name);
        ASSERT_EQ(ZR_OK, ZipAddEntry(zip, entry.c_str(), bytes.data(), uint32_t(bytes.size()), ZIP_MEMORY));
    }
    ASSERT_EQ(ZR_OK, ZipClose(zip));
    ExpectRefused(readBytes(PathOf("twice.zip")), "one stored entry named by two topics");
}

} // namespace
} // namespace bn::test
