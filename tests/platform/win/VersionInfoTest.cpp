// The version record read from an ELF file without loading it: both word sizes and byte orders,
// sections or only program headers, and damaged or foreign files refused without harm.
#include "platform/win/VersionInfo.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using bn::win::VersionInfo;
using bn::win::VersionRead;

namespace {

// A small ELF image: header, note area, then either a section table or a program header table
// naming the note area.
struct ElfImage {
    bool wide = true;
    bool big = false;
    bool sections = true;
    uint64_t align = 4;
    std::vector<unsigned char> notes;

    void put(std::vector<unsigned char>& out, size_t at, uint64_t v, size_t width) const
    {
        if (out.size() < at + width) out.resize(at + width);
        for (size_t i = 0; i < width; ++i)
            out[at + (big ? width - 1 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
    }
    // One note: owner, type and description, padded to the area's alignment.
    void addNote(const std::string& owner, uint32_t type, const std::vector<unsigned char>& desc)
    {
        const size_t at = notes.size();
        put(notes, at, owner.size(), 4);
        put(notes, at + 4, desc.size(), 4);
        put(notes, at + 8, type, 4);
        notes.insert(notes.end(), owner.begin(), owner.end());
        notes.resize((notes.size() + align - 1) / align * align);
        notes.insert(notes.end(), desc.begin(), desc.end());
        notes.resize((notes.size() + align - 1) / align * align);
    }
    std::vector<unsigned char> record(const std::vector<std::string>& texts) const
    {
        std::vector<unsigned char> desc;
        for (uint16_t v : {4, 1, 218, 0, 4, 1, 218, 7})
            put(desc, desc.size(), v, 2);
        for (const std::string& t : texts)
            desc.insert(desc.end(), t.c_str(), t.c_str() + t.size() + 1);
        return desc;
    }
    std::vector<unsigned char> build() const
    {
        const size_t noteAt = 128;
        std::vector<unsigned char> out(noteAt);
        std::memcpy(out.data(), "\x7F" "ELF", 4);
        out[4] = wide ? 2 : 1;
        out[5] = big ? 2 : 1;
        out[6] = 1;
        out.insert(out.end(), notes.begin(), notes.end());
        const size_t table = out.size();
        const size_t entry = sections ? (wide ? 64 : 40) : (wide ? 56 : 32);
        out.resize(table + 2 * entry);
        // Entry 0 is empty; entry 1 names the notes.
        const size_t e = table + entry;
        if (sections) {
            put(out, e + 4, 7, 4);
            put(out, e + (wide ? 24 : 16), noteAt, wide ? 8 : 4);
            put(out, e + (wide ? 32 : 20), notes.size(), wide ? 8 : 4);
            put(out, e + (wide ? 48 : 32), align, wide ? 8 : 4);
            put(out, wide ? 40 : 32, table, wide ? 8 : 4);
            put(out, wide ? 58 : 46, entry, 2);
            put(out, wide ? 60 : 48, 2, 2);
        } else {
            put(out, e, 4, 4);
            put(out, e + (wide ? 8 : 4), noteAt, wide ? 8 : 4);
            put(out, e + (wide ? 32 : 16), notes.size(), wide ? 8 : 4);
            put(out, e + (wide ? 48 : 28), align, wide ? 8 : 4);
            put(out, wide ? 32 : 28, table, wide ? 8 : 4);
            put(out, wide ? 54 : 42, entry, 2);
            put(out, wide ? 56 : 44, 2, 2);
        }
        return out;
    }
};

const std::string kOwner("Brennic\0", 8);

VersionRead parse(const std::vector<unsigned char>& image, VersionInfo& info, std::string& error)
{
    const auto read = [&image](uint64_t offset, size_t size, void* out) {
        if (offset > image.size() || size > image.size() - offset) return false;
        std::memcpy(out, image.data() + offset, size);
        return true;
    };
    return bn::win::parseVersionInfo(read, info, error);
}

TEST(VersionInfo, IsFoundInEveryKindOfElfFile)
{
    struct Case {
        bool wide, big, sections;
        uint64_t align;
    };
    const Case cases[] = {{true, false, true, 4}, {false, true, true, 4}, {true, true, false, 8}, {false, false, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wide) + std::to_string(c.big) + std::to_string(c.sections));
        ElfImage elf{c.wide, c.big, c.sections, c.align, {}};
        // Another owner's note, and one of ours of another type, come first.
        elf.addNote(std::string("GNU\0", 4), 3, {1, 2, 3, 4, 5});
        elf.addNote(kOwner, 2, {9, 9, 9, 9});
        elf.addNote(kOwner, 1, elf.record({"ProductName", "Brennic Pro", "OriginalFilename", "X.so", ""}));
        VersionInfo info;
        std::string error;
        ASSERT_EQ(parse(elf.build(), info, error), VersionRead::Found) << error;
        EXPECT_EQ(info.fileVersion, (std::array<uint16_t, 4>{4, 1, 218, 0}));
        EXPECT_EQ(info.productVersion, (std::array<uint16_t, 4>{4, 1, 218, 7}));
        EXPECT_EQ(info.value("ProductName"), "Brennic Pro");
        EXPECT_EQ(info.value("OriginalFilename"), "X.so");
        EXPECT_EQ(info.strings.size(), 2u);
        EXPECT_EQ(info.value("FileDescription"), "");
    }
}

TEST(VersionInfo, ForeignOrDamagedFilesAreRefused)
{
    ElfImage good;
    good.addNote(kOwner, 1, good.record({"ProductName", "Brennic Pro", ""}));
    const std::vector<unsigned char> image = good.build();

    ElfImage unterminated;
    std::vector<unsigned char> desc = unterminated.record({"ProductName"});
    desc.pop_back();  // the key runs to the end of the note
    unterminated.addNote(kOwner, 1, desc);
    ElfImage shortRecord;
    shortRecord.addNote(kOwner, 1, {4, 0, 1, 0});
    ElfImage none;
    none.addNote(std::string("GNU\0", 4), 1, {1, 2, 3, 4});
    ElfImage hugeNote;
    hugeNote.notes = {8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};  // its description claims 4 GiB

    std::vector<unsigned char> badTable = image;
    badTable[40] = 0xF0;  // the section table lies far beyond the end
    badTable[47] = 0x7F;
    std::vector<unsigned char> unknownClass = image;
    unknownClass[4] = 3;

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        VersionRead expected;
    };
    const Case cases[] = {
        {"empty", {}, VersionRead::NotReadable},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, VersionRead::NotReadable},
        {"cut header", std::vector<unsigned char>(image.begin(), image.begin() + 20), VersionRead::NotReadable},
        {"unknown class", unknownClass, VersionRead::NotReadable},
        {"table beyond the end", badTable, VersionRead::NoRecord},
        {"no record", none.build(), VersionRead::NoRecord},
        {"unterminated text", unterminated.build(), VersionRead::NoRecord},
        {"short record", shortRecord.build(), VersionRead::NoRecord},
        {"huge note", hugeNote.build(), VersionRead::NoRecord},
    };
    for (const Case& c : cases) {
        VersionInfo info;
        std::string error;
        EXPECT_EQ(parse(c.bytes, info, error), c.expected) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(VersionInfo, OnlyRegularFilesAreRead)
{
    VersionInfo info;
    std::string error;
    EXPECT_EQ(bn::win::readVersionInfo("/nonexistent/file.so", info, error), VersionRead::NotReadable);
    EXPECT_EQ(bn::win::readVersionInfo("/tmp", info, error), VersionRead::NotReadable);
}

} // namespace
