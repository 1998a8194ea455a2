// The bytes of a saved ".bnp" are kept from release to release: a map with every topic property,
// notes, ink, a drawing, fonts and attachments is saved, and the archive is compared with the one
// recorded in tests/data/ArchiveBytes.txt: every header field, the order of the entries, every
// entry's size and checksum, and the document's text. Attachment names are fresh GUIDs on every
// save and the entries carry the time of the save, so those are the only parts left out; topic ids
// come from a seeded sequence. The deflated data of each entry must be exactly what deflate at
// level 8 makes of the whole entry.
#include "AdapterFixture.h"
#include "ZipLayout.h"

#include "platform/com/Bstr.h"
#include "platform/win/Rand.h"
#include "support/TempEnv.h"

#include <zlib.h>

#include <map>
#include <regex>
#include <sstream>

namespace bn::test
{
namespace
{

const char* const kMap =
    R"({"properties": {"name": "Plan ü", "description": "The plan\r\nof the year", "subject": "Ωμέγα",
        "author": "Zoë", "manager": "Ådne", "company": "Łódź", "category": "ĉ", "keywords": "𝄞 ♫"},
        "tasks": [
          {"name": "Every value", "priority": 9, "start": 38718.5, "end": 38719.875, "duration": 12.5,
           "durationUnit": 2, "complete": 40, "expanded": false, "penWidth": 3,
           "resources": "Ann, Bob", "categories": "Work", "fillColor": 65535, "transparency": 200,
           "hyperlink": {"link": "https://example.org/ü", "name": "site", "args": "-x"},
           "font": {"name": "Courier New", "height": 14, "back": 16711935, "fore": 255, "bold": true,
                    "italic": true, "underline": true, "alpha": 128},
           "strikeOut": true, "locked": true, "notesLocked": true, "password": "bnlock:pbkdf2-sha256:20000:B8C7HqWQMBAFriD0p+Kn2w==:FZ54UKZ1JF+ccO0WZ1AYrFwtAgsSiWqsNGPlU0rTJb4=",
           "note": {"rtf": "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A note <&> \\u26085?\\par}", "rtfColor": 0,
                    "penWidth": 7, "penColor": 16777215, "fillColor": 123456, "vectorData": "AAECAwQFBgc=",
                    "tabletData": "bm90ZSBpbms="},
           "attributes": [["Owner", "Ann"], ["Alarm", "1"], ["<&>", "\"'"]],
           "attachments": [{"name": "report.txt", "time": 38718.75, "file": "text.txt"},
                           {"name": "data.bin", "time": 45000.5, "file": "binary.bin"},
                           {"name": "archive.zip", "time": 1, "file": "binary.bin"}],
           "subtasks": [{"name": "Ink", "isTablet": true, "tabletData": "aW5rIGRhdGE=",
                         "subtasks": [{"name": "Deep", "note": {"rtf": "{\\rtf1 deep}"}}]},
                        {"name": "Plain"}]},
          {"name": "Second", "font": {"name": "Arial", "height": 10, "alpha": 255},
           "attachments": [{"name": "same.txt", "time": 2, "file": "text.txt"}]}]})";

std::string inflateRaw(const std::vector<char>& bytes, size_t at, size_t size, size_t expected)
{
    std::string out(expected, '\0');
    z_stream z{};
    EXPECT_EQ(Z_OK, inflateInit2(&z, -MAX_WBITS));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(Z_STREAM_END, inflate(&z, Z_FINISH));
    inflateEnd(&z);
    return out;
}

// What deflate at level 8 makes of the whole text in one call.
std::string deflateWhole(const std::string& text)
{
    z_stream z{};
    EXPECT_EQ(Z_OK, deflateInit2(&z, 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY));
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Each GUID becomes "{GUID n}", numbered in the order of first appearance.
std::string numberGuids(const std::string& text, std::map<std::string, int>& numbers)
{
    static const std::regex guid(R"(\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\})");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), guid), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        const auto [found, added] = numbers.emplace(it->str(), int(numbers.size()) + 1);
        out += "{GUID " + std::to_string(found->second) + "}";
        last = (*it)[0].second;
    }
    return out.append(last, text.cend());
}

// The archive in words, without its times and GUIDs; the deflated data is checked on the way.
std::string Describe(const std::vector<char>& archive)
{
    const ZipLayout layout = readLayout(archive);
    std::map<std::string, int> guids;
    std::ostringstream text;
    std::string document;
    text << "entries " << layout.end.entries << "\n";
    for (const ZipCentralRecord& c : layout.central) {
        const ZipLocalRecord l = readLocal(archive, c.localHeaderOffset);
        const bool isDocument = c.name == "Document.xml";
        text << numberGuids(c.name, guids) << ": made by " << c.versionMadeBy << ", needs " << c.versionNeeded
             << ", flags " << c.flags << ", method " << c.method << ", internal " << c.internalAttributes
             << ", external " << c.externalAttributes << ", extra " << c.extraLength << "/" << l.extraLength
             << ", size " << c.uncompressedSize;
        // The document names the attachments by their GUIDs: its checksum and deflated size change.
        if (!isDocument) text << ", crc " << c.crc << ", deflated " << c.compressedSize << ", at " << c.localHeaderOffset;
        text << "\n";
        EXPECT_EQ(l.signature, 0x04034B50u);
        EXPECT_EQ(std::tie(l.versionNeeded, l.flags, l.method, l.crc, l.compressedSize, l.uncompressedSize, l.name),
                  std::tie(c.versionNeeded, c.flags, c.method, c.crc, c.compressedSize, c.uncompressedSize, c.name));
        const std::string data(archive.data() + l.dataOffset, c.compressedSize);
        const std::string plain =
            c.method == 8 ? inflateRaw(archive, l.dataOffset, c.compressedSize, c.uncompressedSize) : data;
        if (c.method == 8) {
            EXPECT_TRUE(data == deflateWhole(plain)) << c.name << " is not deflated as a whole";
        }
        EXPECT_EQ(c.crc, crc32(0, reinterpret_cast<const Bytef*>(plain.data()), uInt(plain.size())));
        if (isDocument) document = plain;
    }
    text << "end: central at " << (layout.end.centralOffset > 0 ? "its place" : "0") << "\n";
    const std::u16string utf16(reinterpret_cast<const char16_t*>(document.data()), document.size() / 2);
    text << numberGuids(bn::com::utf16ToUtf8(utf16), guids) << "\n";
    return text.str();
}

class ArchiveBytes : public AdapterTest
{
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        writeText(PathOf("text.txt"), "attached text\r\nwith two lines\n");
        std::vector<char> binary(70000);
        for (size_t i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919) >> 3);
        writeBytes(PathOf("binary.bin"), binary);
    }
};

TEST_F(ArchiveBytes, SavedArchiveIsTheRecordedOne)
{
    bn::win::srand(1);
    Build(kMap);
    ASSERT_EQ(S_OK, Save(PathOf("map.bnp")));
    const std::string described = Describe(readBytes(PathOf("map.bnp")));
    const std::string recorded = readFile(testDataDir() + "/ArchiveBytes.txt");
    if (described != recorded) writeText(PathOf("ArchiveBytes.txt"), described);
    EXPECT_EQ(recorded, described) << "the archive saved now is in " << PathOf("ArchiveBytes.txt");

    // Saved again after an open, the document is the same.
    Clear();
    bn::win::srand(1);
    ASSERT_EQ(S_OK, Open(PathOf("map.bnp")));
    ASSERT_EQ(S_OK, Save(PathOf("again.bnp")));
    EXPECT_EQ(described, Describe(readBytes(PathOf("again.bnp"))));
}

} // namespace
} // namespace bn::test
